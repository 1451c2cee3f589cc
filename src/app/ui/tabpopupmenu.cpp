#include "app/ui/tabpopupmenu.h"

#include "app/ui/documenttabs.h"
#include "app/ui/filemenu.h"

#include <QAction>
#include <QTabBar>

namespace {
constexpr TFileMenu::TForwardedCommand kItems[] = {
    {"ItemTabSave", "&Save", "MenuItemFileSave"},
    {"ItemTabSaveAll", "Save All", "MenuItemFileSaveAll"},
    {"ItemTabClose", "&Close", "MenuItemFileClose"},
    {"ItemTabCloseAll", "C&lose All", "MenuItemFileCloseAll"},
    {"ItemTabCloseOther", "Close Other", "MenuItemFileCloseOther"},
    {"ItemTabCloneFile", "Duplicate...", "btn_duplicate"},
};
} // namespace

TTabPopupMenu::TTabPopupMenu(TDocumentTabs *documents, TFileMenu *fileMenu, QAction *selectFile)
    : QMenu(documents)
    , m_documents(documents)
    , m_fileMenu(fileMenu)
{
    setObjectName(QStringLiteral("PopupTabs"));
    for (const TFileMenu::TForwardedCommand &item : kItems) {
        fileMenu->AddForwarded(this, item);
        if (qstrcmp(item.name, "ItemTabClose") == 0)
            addSeparator();
    }
    if (selectFile) {
        addSeparator();
        QAction *action = addAction(QStringLiteral("Select File..."));
        action->setObjectName(QStringLiteral("btnTabSelectFile"));
        connect(action, &QAction::triggered, selectFile, &QAction::trigger);
    }
    QTabBar *bar = documents->tabBar();
    bar->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(bar, &QWidget::customContextMenuRequested, this, [this, bar](const QPoint &at) {
        const int index = bar->tabAt(at);
        if (index < 0)
            return;
        m_documents->setCurrentIndex(index);
        PopupTabsPopup();
        popup(bar->mapToGlobal(at));
    });
}

void TTabPopupMenu::PopupTabsPopup()
{
    const bool several = m_documents->count() >= 2;
    for (const char *name : {"ItemTabSaveAll", "ItemTabCloseAll", "ItemTabCloseOther"})
        if (QAction *action = findChild<QAction *>(QLatin1String(name)))
            action->setEnabled(several);
    // Save and Duplicate follow the File menu's commands.
    for (const auto &[own, command] : {std::pair{"ItemTabSave", "MenuItemFileSave"},
                                       std::pair{"ItemTabCloneFile", "btn_duplicate"}}) {
        QAction *action = findChild<QAction *>(QLatin1String(own));
        QAction *target = m_fileMenu->Action(QLatin1String(command));
        action->setVisible(target);
        if (target)
            action->setEnabled(target->isEnabled());
    }
}
