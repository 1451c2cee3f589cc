#pragma once

// What a user cannot read whole: texts measured with the widget's own font against the
// room the widget gives them as shown. Each returns the texts that are cut, with where;
// an empty list when every one reads whole.

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QStringList>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTextDocument>
#include <QToolButton>

namespace testsupport {

// The program's font at the size a desktop gives, while it lives: 11 points is common,
// and texts sized for a smaller one are cut first.
class DesktopFontSize
{
public:
    explicit DesktopFontSize(int points = 11)
        : m_before(QApplication::font())
    {
        QFont font = m_before;
        font.setPointSize(points);
        QApplication::setFont(font);
    }
    ~DesktopFontSize() { QApplication::setFont(m_before); }
    DesktopFontSize(const DesktopFontSize &) = delete;
    DesktopFontSize &operator=(const DesktopFontSize &) = delete;

private:
    QFont m_before;
};

// The tabs of tabs: a tab narrower than its text and the style's padding, or one out of
// the bar's sight (behind its scroll buttons).
inline QStringList CutTabs(const QTabWidget *tabs)
{
    QStringList cut;
    const QTabBar *bar = tabs->tabBar();
    const QFontMetrics metrics(bar->font());
    const int padding = bar->style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, bar);
    // The bar shows its tabs up to its scroll buttons, and as far as the pages go.
    int shownRight = qMin(bar->width(), tabs->width() - bar->x());
    for (const QToolButton *arrow : bar->findChildren<QToolButton *>())
        if (arrow->isVisible())
            shownRight = qMin(shownRight, arrow->x());
    for (int i = 0; i < bar->count(); ++i) {
        const QRect tab = bar->tabRect(i);
        const QString text = bar->tabText(i);
        const int needed = metrics.size(Qt::TextShowMnemonic, text).width() + padding;
        const int shown = qMax(0, qMin(tab.right() + 1, shownRight) - qMax(tab.left(), 0));
        if (needed > shown)
            cut << QStringLiteral("tab \"%1\" (%2 px shown of %3)")
                       .arg(text)
                       .arg(shown)
                       .arg(needed);
    }
    return cut;
}

// The section texts of header that its sections cut.
inline QStringList CutHeaderTexts(const QHeaderView *header)
{
    QStringList cut;
    const QAbstractItemModel *model = header->model();
    for (int section = 0; section < header->count(); ++section) {
        if (header->isSectionHidden(section))
            continue;
        if (header->sectionSizeHint(section) > header->sectionSize(section))
            cut << QStringLiteral("header \"%1\" (%2 px of %3)")
                       .arg(model->headerData(section, header->orientation()).toString())
                       .arg(header->sectionSize(section))
                       .arg(header->sectionSizeHint(section));
    }
    return cut;
}

// The cells of view's columns, over the rows under root, whose text the cell cuts: the
// delegate asks more room than the cell has, as it does before it elides.
inline QStringList CutCells(const QAbstractItemView *view, const QList<int> &columns,
                            const QModelIndex &root = {})
{
    QStringList cut;
    const QAbstractItemModel *model = view->model();
    for (int row = 0; row < model->rowCount(root); ++row)
        for (int column : columns) {
            const QModelIndex index = model->index(row, column, root);
            const int needed = view->sizeHintForIndex(index).width();
            const int room = view->visualRect(index).width();
            if (needed > room)
                cut << QStringLiteral("cell \"%1\" (%2 px of %3)")
                           .arg(index.data().toString())
                           .arg(room)
                           .arg(needed);
        }
    return cut;
}

// How much of w's width its parents show, up to its window: a scrolling area or the
// window cuts what lies beyond its sides. (What lies below is scrolled to.)
inline int ShownWidth(const QWidget *w)
{
    int left = 0;
    int right = w->width();
    for (const QWidget *p = w; p && !p->isWindow() && p->parentWidget(); p = p->parentWidget()) {
        const QWidget *parent = p->parentWidget();
        const int x = w->mapTo(parent, QPoint(0, 0)).x();
        left = qMax(left, -x);
        right = qMin(right, parent->width() - x);
    }
    return qMax(0, right - left);
}

// The labels and buttons under root, as shown, that are narrower (or, wrapping, lower)
// than their text asks or whose sides a scrolling area or the window cuts.
inline QStringList CutCaptions(const QWidget *root)
{
    QStringList cut;
    const auto check = [&cut](const QWidget *w, const QString &text, int needed) {
        if (!w->isVisible() || text.isEmpty())
            return;
        const int shown = ShownWidth(w);
        // A caption that wraps needs its lines' height instead.
        const bool narrow = w->hasHeightForWidth() ? w->heightForWidth(w->width()) > w->height()
                                                   : needed > w->width();
        if (narrow || shown < w->width())
            cut << QStringLiteral("\"%1\" (%2 px shown of %3)").arg(text).arg(shown).arg(needed);
    };
    for (const QLabel *label : root->findChildren<QLabel *>())
        check(label, label->text(), label->wordWrap() ? 0 : label->minimumSizeHint().width());
    for (const QAbstractButton *button : root->findChildren<QAbstractButton *>())
        if (!qobject_cast<const QToolButton *>(button))
            check(button, button->text(), button->sizeHint().width());
    return cut;
}

// The labels under root that show their text as other than it is written: left to guess,
// Qt takes a text with a tag in it ("a block of content \"<div>\"") for markup and drops
// the tag. A label that shows markup says so (Qt::RichText).
inline QStringList MarkupLabels(const QWidget *root)
{
    QStringList found;
    for (const QLabel *label : root->findChildren<QLabel *>())
        if (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()))
            found << QStringLiteral("\"%1\" shown as markup").arg(label->text());
    return found;
}

} // namespace testsupport
