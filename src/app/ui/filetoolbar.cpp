/*
 * Fills a toolbar from a constant table, handing each row to the File menu's AddForwarded, so the
 * buttons hold no command logic here and appear in the table's order.
 */
#include "app/ui/filetoolbar.h"

#include "app/ui/filemenu.h"

namespace {
constexpr TFileMenu::TForwardedCommand kButtons[] = {
    {"ItemOpen", "Open", "MenuItemFileOpen"},
    {"ItemSave", "Save", "MenuItemFileSave"},
    {"itemSaveAs", "Save As", "MenuItemFileSaveAs"},
    {"btn_save_all", "Save All", "MenuItemFileSaveAll"},
};
} // namespace

TFileToolbar::TFileToolbar(TFileMenu *fileMenu, QWidget *parent)
    : QToolBar(QStringLiteral("File"), parent)
{
    setObjectName(QStringLiteral("ToolbarStandard"));
    for (const TFileMenu::TForwardedCommand &button : kButtons)
        fileMenu->AddForwarded(this, button);
}
