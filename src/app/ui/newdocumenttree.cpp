/*
 * Fills a tree with the kinds of document that can be created and reports the chosen one through
 * CreateDocument. The image number stored with each node also serves as its type: only nodes with
 * EntryImage can be created, so the folder is refused both by the popup and by the command.
 * Double-click and popup both end in actNewDocumentTreeRun, which works on the current node.
 */
#include "app/ui/newdocumenttree.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>

namespace {
constexpr int kImageRole = Qt::UserRole;

// With a parent the node goes below it, otherwise to the top level; either way it is appended, so
// the order of the calls is the order shown.
QTreeWidgetItem *entry(QTreeWidget *tree, QTreeWidgetItem *parent, const QString &text, int image)
{
    auto *item = parent ? new QTreeWidgetItem(parent, {text}) : new QTreeWidgetItem(tree, {text});
    item->setData(0, kImageRole, image);
    return item;
}
} // namespace

TNewDocumentTree::TNewDocumentTree(QWidget *parent)
    : QTreeWidget(parent)
{
    setObjectName(QStringLiteral("NewDocumentTreeview"));
    setHeaderHidden(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setContextMenuPolicy(Qt::CustomContextMenu);
    for (const char *text : {"PHP", "HTML", "CSS", "Smarty", "XML", "JavaScript", "VBScript"})
        entry(this, nullptr, QLatin1String(text), EntryImage);
    QTreeWidgetItem *sql = entry(this, nullptr, QStringLiteral("SQL"), FolderImage);
    for (const char *text :
         {"Standard", "MySQL", "MSSQL 2K", "MSSQL 7", "Ingres", "Interbase 6", "Oracle", "Sybase"})
        entry(this, sql, QLatin1String(text), EntryImage);
    for (const char *text : {"Perl", "Java", "C#", "Python", "Ruby", "No syntax"})
        entry(this, nullptr, QLatin1String(text), EntryImage);
    // Expanding works on nodes that exist, so it follows the filling.
    expandAll();

    m_popup = new QMenu(this);
    m_popup->setObjectName(QStringLiteral("PopupNewDocument"));
    m_create = m_popup->addAction(QStringLiteral("Create a new file"));
    m_create->setObjectName(QStringLiteral("actNewDocumentTreeRun"));
    connect(m_create, &QAction::triggered, this, &TNewDocumentTree::actNewDocumentTreeRun);
    // The caption and state are renewed just before the popup opens, since the current node may
    // have changed since the last time.
    connect(m_popup, &QMenu::aboutToShow, this, &TNewDocumentTree::PopupNewDocumentPopup);
    connect(this, &QTreeWidget::itemDoubleClicked, this, &TNewDocumentTree::actNewDocumentTreeRun);
    // A scroll area reports the position in its viewport's coordinates, hence the mapping through
    // viewport() and not through the tree.
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { m_popup->popup(viewport()->mapToGlobal(pos)); });
}

void TNewDocumentTree::PopupNewDocumentPopup()
{
    QTreeWidgetItem *item = currentItem();
    // A missing current node and the SQL folder both give false, which disables the command and
    // restores the general caption. For the CSS node it reads "Create a New CSS File".
    const bool isEntry = item && item->data(0, kImageRole).toInt() == EntryImage;
    m_create->setEnabled(isEntry);
    m_create->setText(isEntry ? QStringLiteral("Create a New ") + item->text(0) +
                                    QStringLiteral(" File")
                              : QStringLiteral("Create a New File"));
}

void TNewDocumentTree::actNewDocumentTreeRun()
{
    QTreeWidgetItem *item = currentItem();
    if (!item || item->data(0, kImageRole).toInt() != EntryImage)
        return;
    // A node below a folder sends the folder's text first: Oracle gives ("SQL", "Oracle"), while
    // PHP gives ("PHP", "").
    if (QTreeWidgetItem *folder = item->parent())
        emit CreateDocument(folder->text(0), item->text(0));
    else
        emit CreateDocument(item->text(0), QString());
}
