/*
 * Serves a result list to Qt's views as a tree of three levels, working out each row when it is
 * asked for. SetResults and Clear exchange the shared list inside a model reset and prepare or
 * drop the root's two texts, the only texts kept here. index() packs a row's level, and for a hit
 * line also its file's row, into the internal id; parent(), rowCount(), flags() and data() decode
 * it again, so all of them depend on the same scheme. data() then passes the request on to
 * rootData, fileData or lineData by level.
 */
#include "tools/searchresultsmodel.h"

namespace {
// What an index's internal id says of its row: the root, a file, or a hit line
// of the file whose row is the id less kFirstLineId.
constexpr quintptr kRootId = 0;
constexpr quintptr kFileId = 1;
// A hit line under file row 3 carries the id 2 + 3 = 5, and parent() gets the 3 back by
// subtracting. This must stay the largest of the three ids, or the line ids would run into the
// fixed ones.
constexpr quintptr kFirstLineId = 2;

QString red(int n)
{
    return QStringLiteral("<font color=\"#FF0000\">(%1)</font>").arg(n);
}
} // namespace

TSearchResultsModel::TSearchResultsModel(QObject *parent)
    : QAbstractItemModel(parent)
{
}

TSearchResultsModel::~TSearchResultsModel() = default;

// A null list is allowed: the total is then 0 and the model has no rows, not even the root.
// replaceText is used only when replace is set.
void TSearchResultsModel::SetResults(std::shared_ptr<const TSearchEngineList> list,
                                     const QString &searchText, const QString &replaceText,
                                     bool replace)
{
    beginResetModel();
    // The list changes only after the reset has begun, because rowCount() and data() read it
    // directly and a view's old indexes would otherwise be looked up in the new list.
    m_list = std::move(list);
    // A replace counts what it replaced; the files it left as they were say so below.
    const int total = !m_list ? 0 : replace ? m_list->ReplacedCount() : m_list->TotalCount();
    if (replace) {
        // One arg call takes all the strings, so a "%2" typed into the search text stays as it is;
        // chained calls would take it for a place marker.
        m_rootText = QStringLiteral("\"%1\" -> \"%2\" (%3)        ")
                         .arg(searchText, replaceText, QString::number(total));
        m_rootHtml = QStringLiteral("<b>\"%1\"</b> -&gt; <b>\"%2\"</b> %3")
                         .arg(HtmlEscapeText(searchText), HtmlEscapeText(replaceText), red(total));
    } else {
        m_rootText = QStringLiteral("\"%1\"  (%2)").arg(searchText, QString::number(total));
        m_rootHtml =
            QStringLiteral("<b>\"%1\"</b>  %2").arg(HtmlEscapeText(searchText), red(total));
    }
    endResetModel();
}

// Gives up the model's share of the list, so afterwards Results() is nullptr and RootIndex() is
// invalid.
void TSearchResultsModel::Clear()
{
    beginResetModel();
    m_list.reset();
    m_rootText.clear();
    m_rootHtml.clear();
    endResetModel();
}

QModelIndex TSearchResultsModel::RootIndex() const
{
    return index(0, 0);
}

// A file number out of range gives an invalid index, and so does any number while no list is set,
// since index() checks the row against rowCount().
QModelIndex TSearchResultsModel::FileIndex(int file) const
{
    return index(file, 0, RootIndex());
}

QString TSearchResultsModel::HtmlEscapeText(const QString &text)
{
    QString out = text;
    // The ampersand has to go first: done later, it would turn a fresh "&lt;" into "&amp;lt;".
    out.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    out.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    out.replace(QLatin1Char('>'), QLatin1String("&gt;"));
    return out;
}

// Walks the hits from left to right, with done marking the end of what has been copied. The hits
// must come in ascending order, each as a 1-based position and a length.
QString TSearchResultsModel::LineHtml(int line, const QString &text,
                                      const QList<QPair<int, int>> &hits)
{
    QString body;
    int done = 0;
    for (const auto &hit : hits) {
        // The bounds keep both ends inside the text and never behind done. On "abcdef" a hit at 5
        // of length 4 starts at 4 and would end at 8, but is cut to 6, so "ef" becomes bold.
        const int start = qBound(done, hit.first - 1, int(text.size()));
        const int end = qBound(start, start + hit.second, int(text.size()));
        body += HtmlEscapeText(text.mid(done, start - done));
        body += QLatin1String("<b>") + HtmlEscapeText(text.mid(start, end - start)) +
                QLatin1String("</b>");
        done = end;
    }
    body += HtmlEscapeText(text.mid(done));
    // Blanks as the line holds them.
    body.replace(QLatin1Char(' '), QLatin1String("&nbsp;"));
    body.replace(QLatin1Char('\t'), QLatin1String("&nbsp;&nbsp;&nbsp;&nbsp;"));
    // The red count joins only now because its font tag contains a blank, which the replacement
    // above would have spoilt; the bold tags contain none.
    return QStringLiteral("Line %1 %2: %3").arg(line).arg(red(int(hits.size())), body);
}

QModelIndex TSearchResultsModel::index(int row, int column, const QModelIndex &parent) const
{
    // Hit lines have a row count of 0, so this test also stops anyone from making an index below
    // them.
    if (row < 0 || column != 0 || row >= rowCount(parent))
        return {};
    if (!parent.isValid())
        return createIndex(row, 0, kRootId);
    if (parent.internalId() == kRootId)
        return createIndex(row, 0, kFileId);
    return createIndex(row, 0, kFirstLineId + quintptr(parent.row()));
}

QModelIndex TSearchResultsModel::parent(const QModelIndex &child) const
{
    if (!child.isValid() || child.internalId() == kRootId)
        return {};
    if (child.internalId() == kFileId)
        return createIndex(0, 0, kRootId);
    return createIndex(int(child.internalId() - kFirstLineId), 0, kFileId);
}

int TSearchResultsModel::rowCount(const QModelIndex &parent) const
{
    if (!m_list)
        return 0;
    // A list without any files still shows its root row.
    if (!parent.isValid())
        return 1;
    if (parent.column() != 0)
        return 0;
    if (parent.internalId() == kRootId)
        return m_list->GetCount();
    if (parent.internalId() == kFileId)
        return m_list->Items(parent.row())->LineCount();
    return 0;
}

int TSearchResultsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() && parent.column() != 0 ? 0 : 1;
}

bool TSearchResultsModel::hasChildren(const QModelIndex &parent) const
{
    // A file without hit lines counts as a leaf, so a view has nothing to expand there.
    return rowCount(parent) > 0;
}

Qt::ItemFlags TSearchResultsModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // The root can be neither selected nor opened.
    if (index.internalId() == kRootId)
        return Qt::ItemIsEnabled;
    if (index.internalId() == kFileId)
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Saves the view asking every hit line for children while it lays them out.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

QVariant TSearchResultsModel::data(const QModelIndex &index, int role) const
{
    // The list is tested before the id is decoded, because both calls to Items below dereference
    // it.
    if (!m_list || !index.isValid() || index.column() != 0)
        return {};
    const quintptr id = index.internalId();
    if (id == kRootId)
        return rootData(role);
    if (id == kFileId)
        return fileData(*m_list->Items(index.row()), role);
    // Here the index's row is the hit line within the file, while the file's own row comes out of
    // the id.
    return lineData(*m_list->Items(int(id - kFirstLineId)), index.row(), role);
}

QVariant TSearchResultsModel::rootData(int role) const
{
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return m_rootText;
    case HtmlRole:
        return m_rootHtml;
    default:
        return {};
    }
}

QVariant TSearchResultsModel::fileData(const TSearchEngineFileItem &file, int role) const
{
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        if (!file.NotReplaced.isEmpty())
            return QStringLiteral("%1 (%2) not replaced: %3        ")
                .arg(file.FileName, QString::number(file.HitCount), file.NotReplaced);
        return QStringLiteral("%1 (%2)        ").arg(file.FileName, QString::number(file.HitCount));
    case HtmlRole:
        // File names on Linux may hold "<" or "&".
        if (!file.NotReplaced.isEmpty())
            return QStringLiteral("%1 %2 <font color=\"#FF0000\">not replaced: %3</font>")
                .arg(HtmlEscapeText(file.FileName), red(file.HitCount),
                     HtmlEscapeText(file.NotReplaced));
        return QStringLiteral("%1 %2").arg(HtmlEscapeText(file.FileName), red(file.HitCount));
    case Qt::ToolTipRole:
        if (!file.NotReplaced.isEmpty())
            return QStringLiteral("Not replaced: %1").arg(file.NotReplaced);
        return {};
    case FileRole:
        return file.FileName;
    case LineRole:
        return file.LineCount() ? file.LineItem(0).Line + 1 : 1;
    default:
        return {};
    }
}

QVariant TSearchResultsModel::lineData(const TSearchEngineFileItem &file, int line, int role) const
{
    const TSearchEngineItem &item = file.LineItem(line);
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        // The line's own text goes in last, so that a "%1" within it is not filled in by a later
        // arg call.
        return QStringLiteral("Line %1 (%2): %3        ")
            .arg(item.Line + 1)
            .arg(item.Items.size())
            .arg(file.LineText(line));
    case HtmlRole: {
        // LineHtml takes plain pairs and knows nothing of the list's types, so the hits are copied
        // over in their stored order.
        QList<QPair<int, int>> hits;
        hits.reserve(item.Items.size());
        for (const TSearchEngineLineItem &h : item.Items)
            hits.append({h.Pos, h.Len});
        return LineHtml(item.Line + 1, file.LineText(line), hits);
    }
    case FileRole:
        return file.FileName;
    case LineRole:
        return item.Line + 1;
    default:
        return {};
    }
}
