/*
 * Feeds the list view straight from the provider's filtered entries without keeping a copy of
 * them. Because rows are looked up at the moment of drawing, a change of filter must be followed
 * by Reset, and the provider must be detached with SetInsight(nullptr) before it goes away. The
 * model does not own it.
 */
#include "codeinsight/ui/codecompletionmodel.h"

#include "codeinsight/codeinsight.h"
#include "codeinsight/ui/codecompletionimages.h"

void TCodeCompletionModel::SetInsight(TCodeInsight *insight)
{
    beginResetModel();
    m_insight = insight;
    endResetModel();
}

void TCodeCompletionModel::Reset()
{
    beginResetModel();
    endResetModel();
}

int TCodeCompletionModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid() || !m_insight)
        return 0;
    return m_insight->FilteredCount();
}

// Splits at the first ESC and drops the others: "var", ESC, ESC, "$a" becomes "var $a". A blank
// label leaves the text alone, without a leading space.
QString TCodeCompletionModel::PlainDisplay(const QString &display)
{
    const QChar esc(27);
    const qsizetype first = display.indexOf(esc);
    if (first < 0)
        return display;
    QString label = display.left(first).trimmed();
    QString text = display.mid(first + 1);
    if (text.startsWith(esc))
        text.remove(0, 1);
    text.remove(esc);
    return label.isEmpty() ? text : label + QLatin1Char(' ') + text;
}

QVariant TCodeCompletionModel::data(const QModelIndex &index, int role) const
{
    // An index taken before the filter shrank may now lie past the end.
    if (!m_insight || !index.isValid() || index.row() >= m_insight->FilteredCount())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return PlainDisplay(m_insight->FilteredItemDisplay(index.row()));
    case Qt::UserRole:
        return m_insight->FilteredItemText(index.row());
    case Qt::UserRole + 1:
        return ImageIndex ? ImageIndex(m_insight->FilteredItemImage(index.row())) : -1;
    case Qt::DecorationRole: {
        const int image = ImageIndex ? ImageIndex(m_insight->FilteredItemImage(index.row())) : -1;
        const QIcon icon = TCodeCompletionImages::Icon(image);
        return icon.isNull() ? QVariant() : QVariant(icon);
    }
    default:
        return {};
    }
}
