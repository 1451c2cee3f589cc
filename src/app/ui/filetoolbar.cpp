#include "app/ui/filetoolbar.h"

#include "app/ui/filemenu.h"

#include <QAction>

namespace {
struct Button
{
    const char *name;
    const char *text;
    const char *command; // the File menu's action
};
constexpr Button kButtons[] = {
    {"ItemOpen", "Open", "MenuItemFileOpen"},
    {"ItemSave", "Save", "MenuItemFileSave"},
    {"itemSaveAs", "Save As", "MenuItemFileSaveAs"},
    {"btn_save_all", "Save All", "MenuItemFileSaveAll"},
};
} // namespace

TFileToolbar::TFileToolbar(TFileMenu *fileMenu, QWidget *parent)
    : QToolBar(QStringLiteral("File"), parent)
{
    setObjectName(QStringLiteral("ToolbarFile"));
    for (const Button &b : kButtons) {
        QAction *target = fileMenu->Action(QLatin1String(b.command));
        if (!target)
            continue;
        QAction *button = addAction(QLatin1String(b.text));
        button->setObjectName(QLatin1String(b.name));
        button->setToolTip(target->text().remove(QLatin1Char('&')));
        connect(button, &QAction::triggered, target, &QAction::trigger);
        const auto follow = [button, target] { button->setEnabled(target->isEnabled()); };
        connect(target, &QAction::changed, button, follow);
        follow();
    }
}
