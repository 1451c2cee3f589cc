/*
 * Gives the window's commands their icons from one fixed table that pairs object names with icon
 * names. Apply first lets FollowPalette choose the theme and prefetch the drawings, then walks the
 * window's actions and tool buttons, looks their names up in a hash of the table and marks what it
 * has served. IconNames and IconName read the same table, so a new command needs just a new row.
 * The theme comes first because the icon names are looked up in it.
 */
#include "app/ui/commandicons.h"

#include "platform/ui/commandicon.h"

#include <QAction>
#include <QApplication>
#include <QHash>
#include <QIcon>
#include <QPalette>
#include <QStandardPaths>
#include <QMainWindow>
#include <QToolBar>
#include <QToolButton>

#include <cstring>

namespace {
// One row of the table. Both pointers refer to string literals, which last as long as the program,
// so the hash in Apply and the callers of IconName can keep them without a copy.
struct CommandIconEntry
{
    // Compared with the object name exactly, letter case included: "itemSaveAs" begins with a
    // small letter, "ItemSave" does not.
    const char *command;
    // Several commands may share one icon, as "ItemOpen" and "MenuItemFileOpen" do.
    const char *icon;
};

// Standard names where the freedesktop list has a fitting one, from the icon
// theme; "velmora-" names, the program's own drawings, for the web and PHP
// commands it has nothing for.
constexpr CommandIconEntry kCommandIcons[] = {
    // The menus' standard commands.
    {"MenuItemFileOpen", "document-open"},
    {"MenuItemFileSave", "document-save"},
    {"MenuItemFileSaveAs", "document-save-as"},
    {"MenuItemFileSaveAll", "velmora-document-save-all"},
    {"MenuItemFileRevert", "document-revert"},
    {"MenuItemFileClose", "document-close"},
    {"MenuItemFilePrint", "document-print"},
    {"MenuItemFileExit", "application-exit"},
    {"MenuItemEditUndo", "edit-undo"},
    {"MenuItemEditRedo", "edit-redo"},
    {"MenuItemEditCut", "edit-cut"},
    {"MenuItemEditCopy", "edit-copy"},
    {"MenuItemEditPaste", "edit-paste"},
    {"MenuItemEditSelectAll", "edit-select-all"},
    {"MenuItemEditGoToLine", "go-jump"},
    {"acSearchReplace", "edit-find"},
    {"MenuItemSearchReplace", "edit-find-replace"},
    {"MenuItemOptionsPreferences", "preferences-system"},
    {"MenuItemHelpPHPContents", "help-contents"},
    {"MenuItemHelpAbout", "help-about"},
    // The toolbars' commands.
    {"ItemOpen", "document-open"},
    {"ItemSave", "document-save"},
    {"itemSaveAs", "document-save-as"},
    {"btn_save_all", "velmora-document-save-all"},
    {"btn_print", "document-print"},
    {"btn_toolbar_ftp", "folder-remote"},
    {"ItemUndo", "edit-undo"},
    {"ItemRedo", "edit-redo"},
    {"ItemCut", "edit-cut"},
    {"ItemCopy", "edit-copy"},
    {"ItemPaste", "edit-paste"},
    {"ItemIndent", "format-indent-more"},
    {"ItemUnIndent", "format-indent-less"},
    {"btn_bookmark_toogle", "bookmark-new"},
    {"btn_bookmark_goto", "go-jump"},
    {"btn_bookmark_prev", "go-up"},
    {"btn_bookmark_next", "go-down"},
    {"btn_duplicate", "velmora-document-duplicate"},
    {"btn_searchlist", "edit-find"},
    {"acSearchPrev", "go-previous"},
    {"btn_declaration_previous", "go-previous"},
    {"acSearchNext", "go-next"},
    {"btn_declaration_next", "go-next"},
    {"ItemCB", "velmora-php-beautify"},
    {"ItemPHPInsertPHP", "velmora-php-tag"},
    {"ItemPHPInsertP", "velmora-asp-tag"},
    {"btn_item_php_tags5", "velmora-asp-echo-tag"},
    {"ItemPHPInsertScript", "velmora-php-script-tag"},
    {"btn_item_php_includefile", "velmora-php-include"},
    {"ItemPHPClass", "velmora-php-class"},
    {"ItemPHPFunction", "velmora-php-function"},
    {"btn_item_php_variable", "velmora-php-variable"},
    {"btn_item_php_blockcomment", "velmora-comment-block"},
    {"btn_item_php_linecomment2", "velmora-comment-hash"},
    {"btn_item_php_linecomment", "velmora-comment-line"},
    {"btn_php_uncomment", "velmora-comment-remove"},
    {"btnHyperLink", "insert-link"},
    {"btnImage", "insert-image"},
    {"btnTable", "insert-table"},
    {"btnList", "velmora-html-list"},
    {"btnFlash", "velmora-html-object"},
    {"btnMeta", "velmora-html-meta"},
    {"btnChar", "insert-text"},
    {"SpTBXItem420", "velmora-html-div"},
    {"SpTBXItem419", "velmora-html-span"},
    {"ItemBR", "velmora-html-break"},
    {"btn_item_nonbreakingspace", "velmora-html-nbsp"},
    {"btn_item_horizontalline", "velmora-html-hr"},
    {"btn_item_HtmlComment", "velmora-html-comment"},
    {"ItemFont", "velmora-html-font"},
    {"ItemLayer", "velmora-html-layer"},
    {"btnForm", "velmora-form"},
    {"btnTextbox", "velmora-form-text"},
    {"btnPassword", "velmora-form-password"},
    {"btnTextarea", "velmora-form-textarea"},
    {"btnFileupload", "velmora-form-file"},
    {"btnHidden", "velmora-form-hidden"},
    {"btnButton", "velmora-form-button"},
    {"btnSubmit", "velmora-form-submit"},
    {"btnReset", "velmora-form-reset"},
    {"btnImageButton", "velmora-form-image"},
    {"btnRadio", "velmora-form-radio"},
    {"btnCheckbox", "velmora-form-checkbox"},
    {"btnDropdown", "velmora-form-select"},
    {"ItemBold", "format-text-bold"},
    {"btn_item_strong", "format-text-bold"},
    {"ItemItalic", "format-text-italic"},
    {"btn_item_emphasis", "format-text-italic"},
    {"ItemUnderline", "format-text-underline"},
    {"btn_item_insertion", "format-text-underline"},
    {"btn_item_strikeout", "format-text-strikethrough"},
    {"btn_item_teletype", "velmora-text-teletype"},
    {"btn_item_acronym", "velmora-text-acronym"},
    {"btn_item_textdirection", "format-text-direction-ltr"},
    {"ItemParagraph", "velmora-html-paragraph"},
    {"ItemLeft", "format-justify-left"},
    {"ItemCenter", "format-justify-center"},
    {"ItemRight", "format-justify-right"},
    {"ItemJustify", "format-justify-fill"},
    {"btnListItem", "velmora-html-list-item"},
    {"btnListNumbered", "velmora-list-numbered"},
    {"btnListBulleted", "velmora-list-bulleted"},
    {"btn_declaration_file_all", "velmora-declarations"},
    {"btn_declaration_project_all", "velmora-declarations"},
    {"btn_declaration_file_functions", "velmora-declaration-functions"},
    {"btn_declaration_file_classes", "velmora-declaration-classes"},
    {"btn_declaration_file_constants", "velmora-declaration-constants"},
    {"btn_declaration_file_variables", "velmora-declaration-variables"},
    {"btnJumpHistoryBack", "go-previous"},
    {"btnJumpHistoryForward", "go-next"},
    {"acDebugRun", "media-playback-start"},
    {"acDebugStepInto", "velmora-debug-step-into"},
    {"acDebugStepOver", "velmora-debug-step-over"},
    {"acDebugStepOut", "velmora-debug-step-out"},
    {"acDebugStop", "process-stop"},
    {"acDebugToggleBreakpoint", "velmora-debug-breakpoint"},
    {"acDebugAddWatch", "velmora-debug-watch"},
    {"frmCodeSnippetsInsert", "insert-text"},
    {"frmCodeTemplatesInsert", "insert-text"},
    {"acCTInsert", "insert-text"},
    {"acInsert", "insert-text"},
    {"acCTAddFolder", "folder-new"},
    {"acCTAddItem", "list-add"},
    {"acCTAddItemPanel", "list-add"},
    {"acNew", "list-add"},
    {"actTodoInsert", "list-add"},
    {"actBugInsert", "list-add"},
    {"acCTEdit", "document-properties"},
    {"acCTRemove", "edit-delete"},
    {"acDelete", "edit-delete"},
    {"actTodoDelete", "edit-delete"},
    {"actBugDelete", "edit-delete"},
    {"btnDeleteFileSnapShot", "edit-delete"},
    {"frmCodeSnippetsImportExportItem", "velmora-import-export"},
    {"frmCodeTemplatesImportExportItem", "velmora-import-export"},
    {"acCTImportExport", "velmora-import-export"},
    {"acCTRename", "velmora-rename"},
    {"acReload", "view-refresh"},
    {"btn_filebrowser_refresh", "view-refresh"},
    {"acUpload", "document-import"},
    {"acDownload", "document-export"},
    {"acSplitFileList", "velmora-split"},
    {"btnProjectManager", "velmora-project-manager"},
    {"btnProjectFiles", "velmora-project-files"},
    {"actTodoMoveUp", "go-up"},
    {"actBugMoveUp", "go-up"},
    {"actTodoMoveDown", "go-down"},
    {"actBugMoveDown", "go-down"},
    {"btn_filebrowser_open", "document-open"},
    {"btnFileBrowserCreate", "document-new"},
    {"btnFileBrowserOptions", "preferences-system"},
    {"btnLoadFileSnapShot", "document-open"},
    {"btnSaveFileSnapShot", "document-save"},
};

// Marks what a walk gave its command icon.
constexpr char kGivenIcon[] = "velmoraCommandIcon";

} // namespace

namespace CommandIcons {

// Can be called repeatedly. The search paths and the desktop's theme name are taken once, on the
// first call; the palette test, the Breeze names and the prefetch run each time. The desktop's
// name has to be kept in the static, because after setThemeName below the icon class would report
// Breeze as the current theme and a later call would take that for the desktop's choice.
void FollowPalette()
{
    // The theme the desktop chose, before this program changed it; the themes'
    // folders of the XDG data folders, where a platform (the offscreen one) names none.
    static const QString desktop = [] {
        // The platform's own paths stay in front, and the XDG folders are added behind them only
        // when they are not listed yet.
        QStringList paths = QIcon::themeSearchPaths();
        for (const QString &folder : QStandardPaths::locateAll(
                 QStandardPaths::GenericDataLocation, QStringLiteral("icons"),
                 QStandardPaths::LocateDirectory))
            if (!paths.contains(folder))
                paths << folder;
        QIcon::setThemeSearchPaths(paths);
        return QIcon::themeName();
    }();
    // Lightness runs from 0 to 255. A window colour of #202020 has 32 and selects the dark
    // variant, #f0f0f0 has 240 and selects the light one; 128 itself counts as light.
    const bool dark = QApplication::palette().color(QPalette::Window).lightness() < 128;
    const QString breeze = dark ? QStringLiteral("breeze-dark") : QStringLiteral("breeze");
    // "hicolor" is the base theme that the freedesktop specification makes others fall back to,
    // not a chosen look, so it is treated like no name. A real desktop theme is left in place.
    if (desktop.isEmpty() || desktop == QLatin1String("hicolor"))
        QIcon::setThemeName(breeze);
    // Set in both cases. Where the desktop's own theme stays, this is the only theme setting that
    // changes with the palette.
    QIcon::setFallbackThemeName(breeze);
    // Read and drawn for the toolbars while the window is built.
    PrefetchCommandIcons(IconNames(), ToolbarIconSize(), qApp->devicePixelRatio());
}

QStringList IconNames()
{
    // Built on the first call and kept. Names stay in table order, each at its first use:
    // "document-open" enters with "MenuItemFileOpen" and is passed over at "ItemOpen". Returning
    // the list by value is cheap, since Qt's lists share their data until one is changed.
    static const QStringList names = [] {
        QStringList list;
        for (const CommandIconEntry &entry : kCommandIcons)
            if (!list.contains(QLatin1String(entry.icon)))
                list << QLatin1String(entry.icon);
        return list;
    }();
    return names;
}

QSize ToolbarIconSize()
{
    // Logical pixels: at a device pixel ratio of 2 the icon covers 32 by 32 on the screen, which
    // is why FollowPalette passes the ratio along with this size. Apply sizes the panels' toolbars
    // from the window's icon size and not from here, so a change of size has to reach both.
    return {16, 16};
}

const char *IconName(const char *command)
{
    // The scan stops at the first match, the same rule Apply follows for a name listed twice. The
    // command must not be null, as strcmp reads it; an unknown one gives an empty string and not a
    // null pointer, so the result can be used without a test.
    for (const CommandIconEntry &entry : kCommandIcons)
        if (std::strcmp(entry.command, command) == 0)
            return entry.icon;
    return "";
}

// Can be called again on the same window: objects served before are skipped by their mark, and
// those created since then get their icons. The window must exist, since its children and its icon
// size are read without a test.
void Apply(QMainWindow *window)
{
    FollowPalette();
    // One walk over the window's objects, each looked up by its name: a walk per
    // command was a noticeable part of the start.
    QHash<QString, const char *> icons;
    // Without the test a later row would replace an earlier one in the hash, and Apply would
    // disagree with IconName.
    for (const CommandIconEntry &entry : kCommandIcons)
        if (!icons.contains(QLatin1String(entry.command))) // the first entry counts
            icons.insert(QLatin1String(entry.command), entry.icon);
    // What has its icon from an earlier walk is passed over: asking a command icon
    // whether it is null reads it, which waits for its first drawing otherwise.
    const auto wants = [](QObject *object, const QIcon &icon) {
        // The mark is tested first and the && stops there, so the icon is questioned only for
        // objects not served yet. An icon that came from elsewhere is not null and stays.
        return !object->property(kGivenIcon).toBool() && icon.isNull();
    };
    // The search goes through all levels below the window, so commands inside panels are reached
    // too, and two actions with the same name both get the icon.
    for (QAction *action : window->findChildren<QAction *>()) {
        const auto found = icons.constFind(action->objectName());
        if (found == icons.cend() || !wants(action, action->icon()))
            continue;
        action->setIcon(CommandIcon(QLatin1String(*found)));
        action->setProperty(kGivenIcon, true);
    }
    // Drop-down buttons a panel puts on its toolbar by hand.
    for (QToolButton *button : window->findChildren<QToolButton *>()) {
        // Only a button that bears a table name itself matches here; one that a toolbar made for
        // an action shows that action's icon already.
        const auto found = icons.constFind(button->objectName());
        if (found == icons.cend() || !wants(button, button->icon()))
            continue;
        button->setIcon(CommandIcon(QLatin1String(*found)));
        button->setProperty(kGivenIcon, true);
        // By default a tool button with an icon no longer shows its text, so the text moves to the
        // tooltip unless the panel has set one. Actions need no such step, because a QAction
        // without a tooltip offers its text as one.
        if (button->toolTip().isEmpty())
            button->setToolTip(button->text());
    }
    // The panels' toolbars take the main toolbars' small icons, so that their
    // commands fit the panels' default width.
    for (QToolBar *toolbar : window->findChildren<QToolBar *>())
        toolbar->setIconSize(window->iconSize());
}

} // namespace CommandIcons
