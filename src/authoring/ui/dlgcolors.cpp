/*
 * Lets the user choose a colour with a picker, a typed value, a screen pixel or the system dialog,
 * and returns it through ExecuteColorDialog(). The current choice is one colour shared by the
 * whole process, not a member of the dialog, so it lasts from one dialog to the next. The picker,
 * screen and custom routes meet in takeColour(), which stores the colour and updates the widgets;
 * typed text has a handler of its own. Picking from the screen goes through the desktop portal on
 * Wayland and uses a still picture of the screen on X11.
 */
#include "authoring/ui/dlgcolors.h"

#include "authoring/fontelement.h"
#include "authoring/ui/hslcolorpicker.h"
#include "authoring/ui/portalcolorpicker.h"
#include "platform/ui/messagebox.h"

#include <QColorDialog>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QFormLayout>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {

// A static inside a function is built at its first use, so the colour is ready whatever the order
// in which other statics are initialised.
QColor &sharedColour()
{
    static QColor colour = Qt::black;
    return colour;
}

// The whole screen as it was, shown full size: a click takes the pixel under
// the mouse, Escape gives up.
class TScreenGrabWindow : public QWidget
{
public:
    explicit TScreenGrabWindow(const QPixmap &shot)
        : m_shot(shot)
    {
        setObjectName(QStringLiteral("ScreenColourPick"));
        setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool);
        setCursor(Qt::CrossCursor);
        // Without tracking, move events would arrive only while a button is held, and the tooltip
        // and the moving hint depend on them.
        setMouseTracking(true);
        // The screen stands still as a picture: the user is told why and how out.
        m_hint = new QLabel(QStringLiteral("Click a colour on the screen to pick it, or press "
                                           "Escape to cancel."),
                            this);
        m_hint->setObjectName(QStringLiteral("ScreenColourPickHint"));
        m_hint->setAutoFillBackground(true);
        m_hint->setMargin(8);
        m_hint->setFrameShape(QFrame::Box);
        // Mouse events pass through the label to the window, so a click on the hint picks the
        // pixel of the picture beneath it.
        m_hint->setAttribute(Qt::WA_TransparentForMouseEvents);
        QPalette palette = m_hint->palette();
        palette.setColor(QPalette::Window, QColor(0xFF, 0xFF, 0xE1));
        palette.setColor(QPalette::WindowText, Qt::black);
        m_hint->setPalette(palette);
        m_hint->adjustSize();
    }
    // The caller runs Loop and then reads Picked. A click sets Colour and Picked before quitting;
    // Escape or closing the window quits with Picked still false, and Colour then has no meaning.
    bool Picked = false;
    QColor Colour;
    QEventLoop Loop;

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).drawPixmap(0, 0, m_shot); }
    void resizeEvent(QResizeEvent *) override { m_hint->move((width() - m_hint->width()) / 2, 24); }
    void mouseMoveEvent(QMouseEvent *event) override
    {
        // The hint makes way for the pixels the mouse comes to.
        if (m_hint->geometry().adjusted(-40, -40, 40, 40).contains(event->position().toPoint())) {
            // The hint jumps to the opposite edge, 24 pixels in, as soon as the mouse is within 40
            // pixels of it. In a window 1080 high, a hint 40 high moves from y 24 to 1016.
            const int top = m_hint->y() < height() / 2 ? height() - m_hint->height() - 24 : 24;
            m_hint->move(m_hint->x(), top);
        }
        const QColor c = colourAt(event->position().toPoint());
        setToolTip(QStringLiteral("RGB(%1, %2, %3)\nHex: %4")
                       .arg(c.red())
                       .arg(c.green())
                       .arg(c.blue())
                       .arg(c.name().mid(1).toUpper()));
    }
    void mousePressEvent(QMouseEvent *event) override
    {
        Colour = colourAt(event->position().toPoint());
        Picked = true;
        Loop.quit();
    }
    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->key() == Qt::Key_Escape)
            Loop.quit();
    }
    void closeEvent(QCloseEvent *) override { Loop.quit(); }

private:
    // Mouse positions are in logical pixels, the picture in device pixels: at a ratio of 2, the
    // point (100, 50) reads the image at (200, 100). A point outside the image gives black.
    QColor colourAt(const QPoint &p) const
    {
        const QImage image = m_shot.toImage();
        const QPoint at(int(p.x() * m_shot.devicePixelRatio()),
                        int(p.y() * m_shot.devicePixelRatio()));
        return image.valid(at) ? image.pixelColor(at) : QColor(Qt::black);
    }
    QPixmap m_shot;
    QLabel *m_hint;
};

// Puts a window away (minimised) for a pick, and back as it was when the pick ends.
class TPutAway
{
public:
    explicit TPutAway(QWidget *window)
        : m_window(window)
    {
        // A null window is allowed and makes the object do nothing; the destructor tests for it
        // too. Otherwise the state must be saved before minimising, since it is what the
        // destructor puts back.
        if (!window)
            return;
        m_state = window->windowState();
        window->showMinimized();
    }
    ~TPutAway()
    {
        if (m_window)
            m_window->setWindowState(m_state);
    }

private:
    QWidget *m_window;
    Qt::WindowStates m_state;
};

// The result tells whether a colour was picked. A false result with a message gives the caller
// something to show; with an empty message, as after Escape in the grab window, the caller stays
// silent.
bool pickFromScreenDefault(QWidget *away, QColor &colour, QString &message)
{
    // Only an X11 desktop lets a program read the screen's pixels directly;
    // Wayland hands the pick to the desktop portal, which shows the screen live.
    const QString platform = QGuiApplication::platformName();
    if (platform.startsWith(QLatin1String("wayland"))) {
        // The object lives until Pick() has returned, so the window comes back whether or not a
        // colour was picked.
        const TPutAway putAway(away);
        return TPortalColorPicker::Pick(colour, message);
    }
    if (platform != QLatin1String("xcb")) {
        message = QStringLiteral("This desktop does not let programs read colours from the "
                                 "screen. Use \"Custom...\" or the picker instead.");
        return false;
    }
    QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return false;
    // The screen as the user saw it when asking: taken once the menu that asked has
    // gone and the windows under it are drawn again, and before the window goes away,
    // which may leave nothing but an empty desktop to pick from.
    QGuiApplication::sync();
    // Pending repaints are handled while user input is held back, so a click or key press cannot
    // start another command before the picture is taken.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    TScreenGrabWindow grab(screen->grabWindow(0));
    const TPutAway putAway(away);
    grab.setGeometry(screen->geometry());
    grab.show();
    grab.activateWindow();
    // The grab brings Escape to this window even if activating it did not give it the focus. It
    // has to be released once the loop ends, or other windows would get no keys.
    grab.grabKeyboard();
    grab.Loop.exec();
    grab.releaseKeyboard();
    if (grab.Picked)
        colour = grab.Colour;
    return grab.Picked;
}

bool pickCustomDefault(QWidget *parent, QColor &colour)
{
    // getColor() returns an invalid colour when cancelled; the caller's colour is then left as it
    // was.
    const QColor chosen = QColorDialog::getColor(colour, parent);
    if (!chosen.isValid())
        return false;
    colour = chosen;
    return true;
}

} // namespace

std::function<bool(QWidget *, QColor &, QString &)> Tdlg_colors::PickFromScreen =
    pickFromScreenDefault;
std::function<bool(QWidget *, QColor &)> Tdlg_colors::PickCustom = pickCustomDefault;

QColor Tdlg_colors::CurrentColour()
{
    return sharedColour();
}

void Tdlg_colors::SetCurrentColour(const QColor &colour)
{
    // Converted so that readers get the RGB form whatever colour model the caller used.
    sharedColour() = colour.toRgb();
}

Tdlg_colors::Tdlg_colors(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("Tdlg_colors"));
    setWindowTitle(QStringLiteral("Colors"));
    // ExecuteColorDialog() keeps the dialog on the stack, where deletion on close would destroy an
    // object that was not created with new.
    setAttribute(Qt::WA_DeleteOnClose, false);

    ColorPicker = new THslColorPicker(this);
    ColorPicker->setObjectName(QStringLiteral("ColorPicker"));
    edtValue = new QLineEdit(QStringLiteral("#000000"), this);
    edtValue->setObjectName(QStringLiteral("edtValue"));
    selColorPanel = new QFrame(this);
    selColorPanel->setObjectName(QStringLiteral("selColorPanel"));
    selColorPanel->setFrameShape(QFrame::Box);
    selColorPanel->setMinimumSize(60, 24);
    selColorPanel->setAutoFillBackground(true);

    auto *select = new QPushButton(QStringLiteral("&Select..."), this);
    select->setObjectName(QStringLiteral("btnSelect"));
    auto *custom = new QPushButton(QStringLiteral("Custom..."), this);
    custom->setObjectName(QStringLiteral("btnCustom"));
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(QStringLiteral("Ok"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("btnOk"));
    ok->setDefault(true);
    QPushButton *cancel =
        buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("btnCancel"));

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Value:"), edtValue);
    form->addRow(QStringLiteral("Selected:"), selColorPanel);
    auto *side = new QVBoxLayout;
    side->addLayout(form);
    side->addWidget(select);
    side->addWidget(custom);
    side->addStretch();
    auto *top = new QHBoxLayout;
    top->addWidget(ColorPicker, 1);
    top->addLayout(side);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(buttons);

    // The colour comes from the picker itself, so false keeps takeColour() from setting it there
    // again.
    connect(ColorPicker, &THslColorPicker::ColourChanged, this,
            [this](const QColor &c) { takeColour(c, false); });
    // A colour typed in full is taken as the choice as well.
    connect(edtValue, &QLineEdit::textEdited, this, [this](const QString &text) {
        // textEdited reports typing and not setText(), so takeColour() does not come back here.
        // The "#" test keeps out colour names, which fromString() also accepts. Short forms count:
        // while "#ff8000" is typed, "#ff8" is already taken as #ffff88, "#ff80" changes nothing,
        // and the full text sets the final colour. The field itself is not rewritten, so typing is
        // not disturbed.
        const QColor typed = QColor::fromString(text.trimmed());
        if (text.trimmed().startsWith(QLatin1Char('#')) && typed.isValid()) {
            SetCurrentColour(typed);
            ColorPicker->SetColour(typed);
            QPalette palette = selColorPanel->palette();
            palette.setColor(QPalette::Window, typed);
            selColorPanel->setPalette(palette);
        }
    });
    connect(select, &QPushButton::clicked, this, &Tdlg_colors::selectClick);
    connect(custom, &QPushButton::clicked, this, &Tdlg_colors::customClick);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Brings the widgets into line with the shared colour, replacing the black value the field was
    // created with.
    Refresh();
    edtValue->setFocus();
}

QString Tdlg_colors::ValueText() const
{
    return edtValue->text();
}

void Tdlg_colors::Refresh()
{
    takeColour(CurrentColour(), true);
}

void Tdlg_colors::takeColour(const QColor &colour, bool setPicker)
{
    SetCurrentColour(colour);
    if (setPicker)
        ColorPicker->SetColour(colour);
    QPalette palette = selColorPanel->palette();
    palette.setColor(QPalette::Window, colour);
    selColorPanel->setPalette(palette);
    // rgb() carries the alpha in its top byte, and the mask removes it: opaque orange 0xFFFF8000
    // becomes 0xFF8000, which also fits a positive int.
    edtValue->setText(TFontElement::ColourText(int(colour.rgb() & 0xFFFFFF)));
}

void Tdlg_colors::selectClick()
{
    QColor colour = CurrentColour();
    QString message;
    // Null means that no window is minimised for the pick. A failure is shown only if it came with
    // a message, so a plain cancel changes nothing and says nothing.
    if (PickFromScreen(nullptr, colour, message))
        takeColour(colour, true);
    else if (!message.isEmpty())
        MessageBox::Information(message, this);
}

void Tdlg_colors::customClick()
{
    QColor colour = CurrentColour();
    if (PickCustom(this, colour))
        takeColour(colour, true);
}

// The caller's colour seeds the shared one, and is overwritten only on Ok. After a cancel the
// caller's value is unchanged, while the shared colour keeps what was last tried in the dialog.
bool Tdlg_colors::ExecuteColorDialog(QWidget *parent, QColor &colour)
{
    SetCurrentColour(colour);
    Tdlg_colors dialog(parent);
    dialog.Refresh();
    if (dialog.exec() != QDialog::Accepted)
        return false;
    colour = CurrentColour();
    return true;
}
