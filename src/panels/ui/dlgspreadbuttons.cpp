/*
 * Shows a choice of drawn badge pictures beside radio buttons and passes the code of the chosen
 * one to a callback. One index ties the parts together: the loop counter that builds a row is also
 * its place in m_radios, the picture's "badgeIndex" property and the number given to TBadgeCode. A
 * click on a picture goes through the event filter to its radio button. "Ok" ends in accept(),
 * which reads the checked button and calls back before the dialog closes; "Cancel" closes it
 * without the callback.
 */
#include "panels/ui/dlgspreadbuttons.h"

#include "panels/badgecode.h"

#include <QDialogButtonBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TdlgSpreadButtons::TdlgSpreadButtons(std::function<void(const QString &)> insert, QWidget *parent)
    : QDialog(parent)
    , m_insert(std::move(insert))
{
    setObjectName(QStringLiteral("dlgSpreadButtons"));
    setWindowTitle(QStringLiteral("Velmora 8"));
    auto *layout = new QVBoxLayout(this);
    auto *heading = new QLabel(QStringLiteral("Help spread the Velmora 8"), this);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    layout->addWidget(heading);
    auto *text =
        new QLabel(QStringLiteral("Select your button, press ok to get the code for your button "
                                  "and paste it anywhere on your website or blog and link back to "
                                  "Velmora!"),
                   this);
    text->setWordWrap(true);
    layout->addWidget(text);
    auto *grid = new QGridLayout;
    for (int i = 0; i < TBadgeCode::Count; ++i) {
        auto *radio = new QRadioButton(this);
        radio->setObjectName(QStringLiteral("rbButton%1").arg(i + 1));
        auto *picture = new QLabel(this);
        picture->setObjectName(QStringLiteral("imgButton%1").arg(i + 1));
        picture->setPixmap(BadgePicture(i));
        picture->setToolTip(TBadgeCode::FileName(i));
        picture->installEventFilter(this);
        // The event filter reads this back to find the radio button, so it must equal the button's
        // place in m_radios.
        picture->setProperty("badgeIndex", i);
        // Six badges go below each other, then a new pair of columns starts: badge 7 gets row 1,
        // its radio button column 2 and its picture column 3.
        const int row = i % 6;
        const int column = (i / 6) * 2;
        grid->addWidget(radio, row, column);
        grid->addWidget(picture, row, column + 1);
        m_radios << radio;
    }
    // The radio buttons share one parent, so Qt keeps at most one checked. Checking the first
    // gives "Ok" a choice from the start; the list must not be empty here.
    m_radios.first()->setChecked(true);
    layout->addLayout(grid);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Ok"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

int TdlgSpreadButtons::CheckedIndex() const
{
    for (int i = 0; i < m_radios.size(); ++i)
        if (m_radios[i]->isChecked())
            return i;
    return 0;
}

void TdlgSpreadButtons::accept()
{
    // An empty std::function throws when called, hence the test; the dialog then just closes.
    if (m_insert)
        m_insert(TBadgeCode::Code(CheckedIndex()));
    QDialog::accept();
}

bool TdlgSpreadButtons::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        const QVariant index = watched->property("badgeIndex");
        // Only the pictures carry the property. The event is still passed on below, so the label
        // handles its click as usual.
        if (index.isValid())
            m_radios.value(index.toInt())->setChecked(true);
    }
    return QDialog::eventFilter(watched, event);
}

QPixmap TdlgSpreadButtons::BadgePicture(int index)
{
    const QString file = TBadgeCode::FileName(index);
    const struct
    {
        const char *name;
        QColor colour;
    } colours[] = {{"blue", QColor(0x2b, 0x6c, 0xc4)},   {"black", QColor(0x2a, 0x2a, 0x2a)},
                   {"green", QColor(0x3a, 0x8f, 0x3e)},  {"purple", QColor(0x6d, 0x3f, 0xa0)},
                   {"orange", QColor(0xe0, 0x7a, 0x1f)}, {"pink", QColor(0xd9, 0x4f, 0x8c)}};
    // The colour comes from the end of the file name: one ending in "_pink.png" gets the pink
    // entry, and a name that matches no entry keeps the blue set here.
    QColor base = colours[0].colour;
    for (const auto &c : colours)
        if (file.endsWith(QLatin1Char('_') + QLatin1String(c.name) + QLatin1String(".png")))
            base = c.colour;
    const bool reflective = file.contains(QLatin1String("_rfl_"));

    QPixmap picture(88, 31);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // The half-pixel inset puts the one-pixel outline on pixel centres, from 0.5 to 87.5 across,
    // so its straight edges stay sharp and inside the 88 by 31 picture.
    shape.addRoundedRect(QRectF(0.5, 0.5, 87, 30), 5, 5);
    QLinearGradient fill(0, 0, 0, 31);
    fill.setColorAt(0, base.lighter(130));
    fill.setColorAt(1, base.darker(120));
    p.fillPath(shape, fill);
    if (reflective) {
        // A glossy upper half.
        QPainterPath gloss;
        gloss.addRoundedRect(QRectF(1.5, 1.5, 85, 13), 4, 4);
        p.fillPath(gloss, QColor(255, 255, 255, 70));
    }
    p.setPen(base.darker(160));
    p.drawPath(shape);
    p.setPen(Qt::white);
    QFont font = p.font();
    font.setBold(true);
    font.setPixelSize(13);
    p.setFont(font);
    p.drawText(QRect(0, 1, 88, 18), Qt::AlignCenter, QStringLiteral("Velmora"));
    font.setBold(false);
    font.setPixelSize(8);
    p.setFont(font);
    p.drawText(QRect(0, 17, 88, 12), Qt::AlignCenter, QStringLiteral("PHP IDE"));
    return picture;
}
