/*
 * Builds the context menu of the document tab bar and keeps its check marks and enabled states in
 * step with the settings and the File menu. The constructor makes the items once, under object
 * names by which the other methods find them again. A right click on a tab makes that document
 * current, refreshes the item states and only then shows the menu. A choice under "File Tabs" is
 * first written to the settings and then read back by ApplyTabSettings, which also runs at
 * construction and when the settings are restored.
 */
#include "app/ui/tabpopupmenu.h"

#include "app/mainformcore.h"
#include "base/settingsstore.h"
#include "app/ui/documentlist.h"
#include "app/ui/documenttabs.h"
#include "app/ui/filemenu.h"

#include <QAction>
#include <QActionGroup>
#include <QTabBar>

namespace {
// The rows stand in menu order. The constructor and PopupTabsPopup look for items by the first
// string, so an item renamed here must be renamed there too.
constexpr TFileMenu::TForwardedCommand kItems[] = {
    {"ItemTabSave", "&Save", "MenuItemFileSave"},
    {"ItemTabSaveAll", "Save All", "MenuItemFileSaveAll"},
    {"ItemTabClose", "&Close", "MenuItemFileClose"},
    {"ItemTabCloseAll", "C&lose All", "MenuItemFileCloseAll"},
    {"ItemTabCloseOther", "Close Other", "MenuItemFileCloseOther"},
    {"ItemTabCloneFile", "Duplicate...", "btn_duplicate"},
};
} // namespace

TTabPopupMenu::TTabPopupMenu(TDocumentTabs *documents, TFileMenu *fileMenu,
                             TDocumentList *documentList)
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
    if (documentList) {
        addSeparator();
        QAction *action = addAction(QStringLiteral("Select File..."));
        action->setObjectName(QStringLiteral("btnTabSelectFile"));
        connect(action, &QAction::triggered, documentList->ShowFilesAction(), &QAction::trigger);
        QMenu *files = addMenu(QStringLiteral("Files"));
        files->setObjectName(QStringLiteral("btnWindows"));
        connect(files, &QMenu::aboutToShow, documentList,
                [documentList, files] { documentList->FillDocumentsMenu(files); });
    }
    addSeparator();
    QMenu *tabs = addMenu(QStringLiteral("File Tabs"));
    tabs->setObjectName(QStringLiteral("btnFileTabs"));
    // The group is exclusive, so checking one style clears the other; the tab order item below
    // stays outside it and toggles on its own.
    auto *style = new QActionGroup(this);
    for (const auto &[name, text] :
         {std::pair{"btn_filetab_default", "None"}, std::pair{"btn_filetab_theme", "Theme"}}) {
        QAction *item = tabs->addAction(QLatin1String(text));
        item->setObjectName(QLatin1String(name));
        item->setCheckable(true);
        style->addAction(item);
    }
    tabs->addSeparator();
    QAction *order = tabs->addAction(QStringLiteral("1-2-3 File Tab Order"));
    order->setObjectName(QStringLiteral("btnFileTab"));
    order->setCheckable(true);
    // One handler serves all three items. Qt has already moved the check marks when triggered
    // arrives, so they can be stored as they stand. ApplyTabSettings only calls setChecked, which
    // does not emit triggered, so it cannot start this handler again.
    connect(tabs, &QMenu::triggered, this, [this](QAction *) {
        TSettingsStore &settings = m_documents->Settings();
        const auto checked = [this](const char *name) {
            return findChild<QAction *>(QLatin1String(name))->isChecked();
        };
        settings.setValue(Settings::btn_filetab_default_Checked, checked("btn_filetab_default"));
        settings.setValue(Settings::btn_filetab_theme_Checked, checked("btn_filetab_theme"));
        settings.setValue(Settings::btnFileTab_Checked, checked("btnFileTab"));
        ApplyTabSettings();
    });
    ApplyTabSettings();
    if (MainFormCore)
        MainFormCore->AddStepHandler(TMainFormStep::RestoreSettings,
                                     [this] { ApplyTabSettings(); });

    QTabBar *bar = documents->tabBar();
    bar->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(bar, &QWidget::customContextMenuRequested, this, [this, bar](const QPoint &at) {
        const int index = bar->tabAt(at);
        // tabAt gives -1 beside the tabs; no menu opens there.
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
        // A command the File menu does not have gives a null target, which hides the item.
        action->setVisible(target);
        if (target)
            action->setEnabled(target->isEnabled());
    }
}

void TTabPopupMenu::ApplyTabSettings()
{
    const TSettingsStore &settings = m_documents->Settings();
    // Only "None" on with "Theme" off gives plain tabs. Both on, or both off, count as "Theme", so
    // exactly one of the two items ends up checked.
    const bool plain = settings.value(Settings::btn_filetab_default_Checked) &&
                       !settings.value(Settings::btn_filetab_theme_Checked);
    findChild<QAction *>(QStringLiteral("btn_filetab_default"))->setChecked(plain);
    findChild<QAction *>(QStringLiteral("btn_filetab_theme"))->setChecked(!plain);
    // "Theme" draws the tabs in the window's style; "None" as plain framed tabs.
    m_documents->setDocumentMode(!plain);
    const bool tabOrder = settings.value(Settings::btnFileTab_Checked);
    findChild<QAction *>(QStringLiteral("btnFileTab"))->setChecked(tabOrder);
    // The flag is the opposite of the setting: with tab order on, window order is off.
    if (MainFormCore)
        MainFormCore->WindowOrderNavigation = !tabOrder;
}
