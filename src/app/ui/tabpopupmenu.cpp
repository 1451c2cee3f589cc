#include "app/ui/tabpopupmenu.h"

#include "app/ui/documenttabs.h"
#include "app/ui/filemenu.h"

#include <QAction>
#include <QTabBar>

namespace {
struct Item
{
    const char *name;
    const char *text;
    const char *command; // the File menu's action
};
constexpr Item kItems[] = {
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
    for (const Item &item : kItems) {
        QAction *action = addAction(QString::fromLatin1(item.text));
        action->setObjectName(QLatin1String(item.name));
        const QString command = QLatin1String(item.command);
        connect(action, &QAction::triggered, this, [this, command] {
            if (QAction *target = m_fileMenu->Action(command))
                target->trigger();
        });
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
