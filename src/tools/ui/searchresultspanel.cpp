#include "tools/ui/searchresultspanel.h"

#include "tools/searchenginelist.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTextDocument>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cmath>

namespace {
enum Roles { HtmlRole = Qt::UserRole + 1, FileRole, LineRole };

// Draws a node's rich text (bold hits, red counts).
class THtmlDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const QString html = index.data(HtmlRole).toString();
        opt.text.clear();
        QStyle *style = opt.widget ? opt.widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
        QTextDocument doc;
        layOut(doc, opt.font, html);
        const QRect r = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, opt.widget);
        painter->save();
        painter->translate(r.topLeft());
        painter->setClipRect(r.translated(-r.topLeft()));
        QAbstractTextDocumentLayout::PaintContext ctx;
        if (opt.state & QStyle::State_Selected)
            ctx.palette.setColor(QPalette::Text, opt.palette.color(QPalette::HighlightedText));
        doc.documentLayout()->draw(painter, ctx);
        painter->restore();
    }

    // As high as the rich text: a row of the plain text's height cut off what hangs
    // below the baseline, underscores first.
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const QSize plain = QStyledItemDelegate::sizeHint(option, index);
        QTextDocument doc;
        layOut(doc, option.font, index.data(HtmlRole).toString());
        return QSize(std::max(plain.width(), int(std::ceil(doc.idealWidth()))),
                     std::max(plain.height(), int(std::ceil(doc.size().height()))));
    }

private:
    static void layOut(QTextDocument &doc, const QFont &font, const QString &html)
    {
        doc.setDocumentMargin(1);
        doc.setDefaultFont(font);
        doc.setHtml(html);
    }
};

QString red(int n)
{
    return QStringLiteral("<font color=\"#FF0000\">(%1)</font>").arg(n);
}

// A hit line's row: its texts are made from the panel's copy of the results
// when the view asks for them, so a search with a hundred thousand hit lines
// shows at once; the view asks only for the rows in sight.
class TLineNode : public QTreeWidgetItem
{
public:
    TLineNode(const TSearchEngineFileItem *file, int index)
        : QTreeWidgetItem(UserType)
        , m_file(file)
        , m_index(index)
    {
    }

    QVariant data(int column, int role) const override
    {
        if (column != 0)
            return QTreeWidgetItem::data(column, role);
        const TSearchEngineItem &item = m_file->LineItem(m_index);
        switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            return QStringLiteral("Line %1 (%2): %3        ")
                .arg(item.Line + 1)
                .arg(item.Items.size())
                .arg(m_file->LineText(m_index));
        case HtmlRole: {
            QList<QPair<int, int>> hits;
            hits.reserve(item.Items.size());
            for (const TSearchEngineLineItem &h : item.Items)
                hits.append({h.Pos, h.Len});
            return TfrmSearchResults::LineHtml(item.Line + 1, m_file->LineText(m_index), hits);
        }
        case FileRole:
            return m_file->FileName;
        case LineRole:
            return item.Line + 1;
        default:
            return QTreeWidgetItem::data(column, role);
        }
    }

private:
    const TSearchEngineFileItem *m_file;
    int m_index;
};
} // namespace

TfrmSearchResults::TfrmSearchResults(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmSearchResults"));
    setWindowTitle(QStringLiteral("Search Results"));
    vt = new QTreeWidget(this);
    vt->setObjectName(QStringLiteral("vt"));
    vt->setHeaderHidden(true);
    vt->setAlternatingRowColors(true);
    // Every row is one line of the same font: its height is asked of the first row
    // only, not of thousands of results.
    vt->setUniformRowHeights(true);
    vt->setItemDelegate(new THtmlDelegate(vt));
    vt->setContextMenuPolicy(Qt::CustomContextMenu);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(vt);
    connect(vt, &QTreeWidget::itemActivated, this,
            [this](QTreeWidgetItem *item) { openItem(item); });
    // The root stays open.
    connect(vt, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem *item) {
        if (!item->parent())
            vt->expandItem(item);
    });
    auto *pop = new QMenu(this);
    pop->setObjectName(QStringLiteral("pop"));
    const auto expandFiles = [this](bool expand) {
        if (QTreeWidgetItem *root = vt->topLevelItem(0))
            for (int i = 0; i < root->childCount(); ++i)
                root->child(i)->setExpanded(expand);
    };
    pop->addAction(QStringLiteral("Expand all"), this, [expandFiles] { expandFiles(true); });
    pop->addAction(QStringLiteral("Collapse all"), this, [expandFiles] { expandFiles(false); });
    connect(vt, &QWidget::customContextMenuRequested, this,
            [this, pop](const QPoint &at) { pop->popup(vt->viewport()->mapToGlobal(at)); });
}

QString TfrmSearchResults::HtmlEscapeText(const QString &text)
{
    QString out = text;
    out.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    out.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    out.replace(QLatin1Char('>'), QLatin1String("&gt;"));
    return out;
}

QString TfrmSearchResults::LineHtml(int line, const QString &text,
                                    const QList<QPair<int, int>> &hits)
{
    QString body;
    int done = 0;
    for (const auto &hit : hits) {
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
    return QStringLiteral("Line %1 %2: %3").arg(line).arg(red(int(hits.size())), body);
}

TfrmSearchResults::~TfrmSearchResults()
{
    // The rows look into the copy of the results: they go first.
    vt->clear();
}

void TfrmSearchResults::Clear()
{
    vt->clear();
    m_list.reset();
}

void TfrmSearchResults::ShowResults(const TSearchEngineList &list, const QString &searchText,
                                    const QString &replaceText, bool replace)
{
    vt->setUpdatesEnabled(false);
    vt->clear();
    m_list = list.Snapshot();
    // The tree is built apart from the view and handed to it whole: the view
    // takes in one insertion instead of one per row.
    auto *root = new QTreeWidgetItem;
    const int total = m_list->TotalCount();
    if (replace) {
        root->setText(0, QStringLiteral("\"%1\" -> \"%2\" (%3)        ")
                             .arg(searchText, replaceText)
                             .arg(total));
        root->setData(
            0, HtmlRole,
            QStringLiteral("<b>\"%1\"</b> -&gt; <b>\"%2\"</b> %3")
                .arg(HtmlEscapeText(searchText), HtmlEscapeText(replaceText), red(total)));
    } else {
        root->setText(0, QStringLiteral("\"%1\"  (%2)").arg(searchText).arg(total));
        root->setData(
            0, HtmlRole,
            QStringLiteral("<b>\"%1\"</b>  %2").arg(HtmlEscapeText(searchText), red(total)));
    }
    root->setFlags(Qt::ItemIsEnabled);
    QList<QTreeWidgetItem *> fileNodes;
    fileNodes.reserve(m_list->GetCount());
    for (int f = 0; f < m_list->GetCount(); ++f) {
        const TSearchEngineFileItem *file = m_list->Items(f);
        auto *fileNode = new QTreeWidgetItem;
        fileNode->setText(
            0, QStringLiteral("%1 (%2)        ").arg(file->FileName).arg(file->HitCount));
        // File names on Linux may hold "<" or "&".
        fileNode->setData(
            0, HtmlRole,
            QStringLiteral("%1 %2").arg(HtmlEscapeText(file->FileName), red(file->HitCount)));
        fileNode->setData(0, FileRole, file->FileName);
        fileNode->setData(0, LineRole, file->LineCount() ? file->LineItem(0).Line + 1 : 1);
        QList<QTreeWidgetItem *> lineNodes;
        lineNodes.reserve(file->LineCount());
        for (int l = 0; l < file->LineCount(); ++l)
            lineNodes.append(new TLineNode(file, l));
        fileNode->addChildren(lineNodes);
        fileNodes.append(fileNode);
    }
    root->addChildren(fileNodes);
    vt->addTopLevelItem(root);
    for (QTreeWidgetItem *fileNode : std::as_const(fileNodes))
        fileNode->setExpanded(true);
    root->setExpanded(true);
    vt->setUpdatesEnabled(true);
}

void TfrmSearchResults::openItem(QTreeWidgetItem *item)
{
    if (!item || !item->parent() || !OnOpen)
        return;
    OnOpen(item->data(0, FileRole).toString(), item->data(0, LineRole).toInt());
}
