#include "tools/ui/searchresultspanel.h"

#include "tools/searchenginelist.h"
#include "tools/searchresultsmodel.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QMenu>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTextDocument>
#include <QTreeView>
#include <QVBoxLayout>

#include <cmath>

namespace {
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
        const QString html = index.data(TSearchResultsModel::HtmlRole).toString();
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
        layOut(doc, option.font, index.data(TSearchResultsModel::HtmlRole).toString());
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
} // namespace

TfrmSearchResults::TfrmSearchResults(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmSearchResults"));
    setWindowTitle(QStringLiteral("Search Results"));
    m_model = new TSearchResultsModel(this);
    vt = new QTreeView(this);
    vt->setObjectName(QStringLiteral("vt"));
    vt->setHeaderHidden(true);
    vt->setAlternatingRowColors(true);
    // Every row is one line of the same font: its height is asked of the first row
    // only, not of thousands of results.
    vt->setUniformRowHeights(true);
    vt->setEditTriggers(QAbstractItemView::NoEditTriggers);
    vt->setItemDelegate(new THtmlDelegate(vt));
    vt->setModel(m_model);
    vt->setContextMenuPolicy(Qt::CustomContextMenu);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(vt);
    connect(vt, &QTreeView::activated, this, [this](const QModelIndex &i) { openIndex(i); });
    // The root stays open.
    connect(vt, &QTreeView::collapsed, this, [this](const QModelIndex &i) {
        if (!i.parent().isValid())
            vt->expand(i);
    });
    auto *pop = new QMenu(this);
    pop->setObjectName(QStringLiteral("pop"));
    pop->addAction(QStringLiteral("Expand all"), this, [this] { ExpandFiles(true); });
    pop->addAction(QStringLiteral("Collapse all"), this, [this] { ExpandFiles(false); });
    connect(vt, &QWidget::customContextMenuRequested, this,
            [this, pop](const QPoint &at) { pop->popup(vt->viewport()->mapToGlobal(at)); });
}

TfrmSearchResults::~TfrmSearchResults() = default;

void TfrmSearchResults::Clear()
{
    m_model->Clear();
}

void TfrmSearchResults::ShowResults(const TSearchEngineList &list, const QString &searchText,
                                    const QString &replaceText, bool replace)
{
    vt->setUpdatesEnabled(false);
    m_model->SetResults(list.Snapshot(), searchText, replaceText, replace);
    // Only the root and the files have children: the view lays every row out
    // once, not once per file.
    vt->expandAll();
    vt->setUpdatesEnabled(true);
}

void TfrmSearchResults::ExpandFiles(bool expand)
{
    const QModelIndex root = m_model->RootIndex();
    if (!root.isValid())
        return;
    // In one layout of the rows: expanding or collapsing file by file moves the
    // rows below each.
    vt->setUpdatesEnabled(false);
    if (expand) {
        vt->expandAll();
    } else {
        vt->collapseAll();
        vt->expand(root);
    }
    vt->setUpdatesEnabled(true);
}

void TfrmSearchResults::openIndex(const QModelIndex &index)
{
    if (!index.isValid() || !index.parent().isValid() || !OnOpen)
        return;
    OnOpen(index.data(TSearchResultsModel::FileRole).toString(),
           index.data(TSearchResultsModel::LineRole).toInt());
}
