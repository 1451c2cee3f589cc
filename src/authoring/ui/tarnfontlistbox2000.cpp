/*
 * Shows the installed font families, each row painted by a delegate, with a mark before scalable
 * fonts and, on request, each name in its own font. loadNames fills the list and stores the
 * scalable flag with each item; the delegate reads that flag and the list's setting when painting.
 * Both setters reload the list, and a click reports the name through FontClicked.
 */
#include "authoring/ui/tarnfontlistbox2000.h"

#include <QFontDatabase>
#include <QPainter>
#include <QStyledItemDelegate>

namespace {

// Fits the 12-pixel mark with 2 pixels above and below it.
constexpr int kFontItemHeight = 16;

// Draws a name in its own font when the list asks for it, after the mark of a
// scalable font.
class TFontNameDelegate : public QStyledItemDelegate
{
public:
    TFontNameDelegate(TTarnFontListBox2000 *list, std::function<QPixmap(QColor)> mark)
        : QStyledItemDelegate(list)
        , m_list(list)
        , m_mark(std::move(mark))
    {
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        const QString family = index.data().toString();
        const bool selected = option.state & QStyle::State_Selected;
        const QColor background =
            option.palette.color(selected ? QPalette::Highlight : QPalette::Base);
        painter->fillRect(option.rect, background);
        int left = option.rect.left();
        // The flag that loadNames stored, so painting does not query the font database.
        if (index.data(Qt::UserRole).toBool()) {
            // The mark is an opaque picture, so it is made with the row's own background, selected
            // or not.
            painter->drawPixmap(option.rect.left() + 2, option.rect.top() + 2, m_mark(background));
            // 2 pixels before the mark, 12 for it and 2 after.
            left += 16;
        }
        QFont font = option.font;
        if (m_list->UseItemFont()) {
            font = QFont(family);
            // A fixed pixel size, so that names in their own fonts suit the fixed row height.
            font.setPixelSize(12);
        }
        painter->setFont(font);
        painter->setPen(
            option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        painter->drawText(
            QRect(left, option.rect.top(), option.rect.right() - left, option.rect.height()),
            Qt::AlignVCenter | Qt::AlignLeft, family);
    }
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(kFontItemHeight);
        return size;
    }

private:
    TTarnFontListBox2000 *m_list;
    std::function<QPixmap(QColor)> m_mark;
};

} // namespace

TTarnFontListBox2000::TTarnFontListBox2000(QWidget *parent)
    : QListWidget(parent)
{
    setUniformItemSizes(true);
    setItemDelegate(new TFontNameDelegate(this, [this](QColor c) { return markPicture(c); }));
    connect(this, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        setToolTip(item->text());
        emit FontClicked(item->text());
    });
    loadNames();
}

bool TTarnFontListBox2000::IsScalable(const QString &family)
{
    return QFontDatabase::isScalable(family);
}

// Despite the name, the test is for scalable fonts, TrueType or not.
void TTarnFontListBox2000::SetTTonly(bool on)
{
    m_ttOnly = on;
    loadNames();
}

void TTarnFontListBox2000::SetUseItemFont(bool on)
{
    m_useItemFont = on;
    loadNames();
}

// Rebuilds the whole list, so an earlier selection is lost and the first row becomes current.
// FontClicked is not emitted, since it follows clicks only.
void TTarnFontListBox2000::loadNames()
{
    QStringList families = QFontDatabase::families();
    families.removeAll(QStringLiteral("Default"));
    families.sort(Qt::CaseInsensitive);
    clear();
    for (const QString &family : families) {
        const bool scalable = IsScalable(family);
        if (m_ttOnly && !scalable)
            continue;
        // Passing the list as parent appends the item, so the sorted order is kept.
        auto *item = new QListWidgetItem(family, this);
        item->setData(Qt::UserRole, scalable);
    }
    // The hint names the last font loaded until a name is clicked.
    if (count() > 0) {
        setToolTip(item(count() - 1)->text());
        setCurrentRow(0);
    }
}

QPixmap TTarnFontListBox2000::markPicture(const QColor &background) const
{
    // Two letters T, a grey one behind a black one.
    QPixmap mark(12, 12);
    mark.fill(background);
    QPainter p(&mark);
    auto drawT = [&p](int x, int y, const QColor &colour) {
        p.fillRect(x, y, 8, 2, colour);
        p.fillRect(x + 3, y, 2, 9, colour);
    };
    // The grey T covers x 0 to 7 and y 0 to 8, the black one x 4 to 11 and y 3 to 11, so together
    // they just fill the 12 by 12 picture. Black is drawn last to lie on top.
    drawT(0, 0, Qt::gray);
    drawT(4, 3, Qt::black);
    return mark;
}
