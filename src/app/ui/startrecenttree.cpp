/*
 * Shows the recent files on the start page and opens the selected ones through a callback. The
 * recent list is the only source: actLoadMRU rebuilds the nodes from it at construction, whenever
 * the list reports a change and each time the tree is shown. Double click, Enter and the popup's
 * action all end in actOpenRecent, which passes the selected names to m_openFile. The tree keeps a
 * reference to the list, which must therefore outlive it.
 */
#include "app/ui/startrecenttree.h"

#include "base/idocumentfile.h"
#include "app/settings/recentfiles.h"
#include "app/ui/recentfilesmenu.h"
#include "app/ui/settreenodebold.h"

#include <QAction>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QVBoxLayout>

TStartRecentTree::TStartRecentTree(TRecentFiles &recent,
                                   std::function<void(const QString &)> openFile, QWidget *parent)
    : QTreeWidget(parent)
    , m_recent(recent)
    , m_openFile(std::move(openFile))
{
    setObjectName(QStringLiteral("StartRecent"));
    setHeaderHidden(true);
    setRootIsDecorated(false);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setContextMenuPolicy(Qt::CustomContextMenu);

    // One popup is made and used for every request; the tree owns it.
    auto *popup = new QMenu(this);
    popup->setObjectName(QStringLiteral("popup_recentfiles"));
    m_openSelected = popup->addAction(QStringLiteral("&Open..."));
    m_openSelected->setObjectName(QStringLiteral("btn_open_selected_files"));
    connect(m_openSelected, &QAction::triggered, this, &TStartRecentTree::actOpenRecent);
    QAction *clear = popup->addAction(QStringLiteral("Clear recent files"));
    clear->setObjectName(QStringLiteral("MenuItemFileReopenClearList2"));
    connect(clear, &QAction::triggered, this, [this] {
        TRecentFilesMenu::ClearList(m_recent);
        actLoadMRU(); // existing files may have gone meanwhile
    });
    connect(this, &QWidget::customContextMenuRequested, this, [this, popup](const QPoint &at) {
        // The action is brought up to date just before the popup opens, so no selection signal is
        // needed. The position comes in viewport coordinates, as for every scroll area, and is
        // mapped from there.
        m_openSelected->setEnabled(!selectedItems().isEmpty());
        popup->popup(viewport()->mapToGlobal(at));
    });
    connect(this, &QTreeWidget::itemDoubleClicked, this, [this] { actOpenRecent(); });
    // Either node can be null, for example the previous one at the first selection;
    // SetTreeNodeBold accepts that.
    connect(this, &QTreeWidget::currentItemChanged, this,
            [](QTreeWidgetItem *current, QTreeWidgetItem *previous) {
                SetTreeNodeBold(previous, false);
                SetTreeNodeBold(current, true);
            });
    connect(&m_recent, &TRecentFiles::changed, this, &TStartRecentTree::actLoadMRU);
    actLoadMRU();
}

TStartRecentTree *TStartRecentTree::AddToPage(QWidget *page, TRecentFiles &recent,
                                              std::function<void(const QString &)> openFile)
{
    if (!page)
        return nullptr;
    // Beside whatever else the start page shows.
    auto *layout = qobject_cast<QBoxLayout *>(page->layout());
    // The cast also gives null for a layout that is not a box layout. A new one is made only if
    // the page has none at all, because a widget cannot take a second layout.
    if (!layout && !page->layout())
        layout = new QHBoxLayout(page);
    auto *column = new QWidget(page);
    auto *columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(0, 0, 0, 0);
    auto *tree = new TStartRecentTree(recent, std::move(openFile), column);
    columnLayout->addWidget(new QLabel(QStringLiteral("Recent files"), column));
    columnLayout->addWidget(tree);
    if (layout)
        layout->addWidget(column);
    return tree;
}

void TStartRecentTree::actLoadMRU()
{
    // The nodes are deleted, and the selection and the current node are lost with them.
    clear();
    // Remote names are accepted before the disk is asked, since QFileInfo could not find them.
    const QStringList names = m_recent.existingItems([](const QString &name) {
        return DocumentFiles::IsRemoteName(name) || QFileInfo::exists(name);
    });
    for (const QString &name : names)
        new QTreeWidgetItem(this, QStringList{name});
}

void TStartRecentTree::actOpenRecent()
{
    // Tree order, whatever order the nodes were selected in.
    QStringList names;
    // The names are copied before anything is opened. If opening a file changes the recent list,
    // the tree is refilled and its nodes are deleted, so a loop that opened files directly could
    // run over nodes that are gone.
    for (int i = 0; i < topLevelItemCount(); ++i)
        if (topLevelItem(i)->isSelected())
            names << topLevelItem(i)->text(0);
    for (const QString &name : names)
        m_openFile(name);
}

void TStartRecentTree::keyPressEvent(QKeyEvent *event)
{
    // Key_Enter is the key of the number pad. The event is consumed even when nothing is selected.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        actOpenRecent();
        event->accept();
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

void TStartRecentTree::showEvent(QShowEvent *event)
{
    // A file deleted while the page was hidden does not make the list report a change, so the
    // names are checked again here.
    actLoadMRU();
    QTreeWidget::showEvent(event);
}
