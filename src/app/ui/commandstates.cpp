#include "app/ui/commandstates.h"

#include "app/ui/documenttabs.h"
#include "app/ui/mainform.h"

#include <QAction>
#include <QMenu>

TCommandStates::TCommandStates(TMainForm *form)
    : QObject(form)
    , m_form(form)
{
    connect(m_form->Action(QStringLiteral("UpdateCommandStates")), &QAction::triggered, this,
            [this] { UpdateCommandStates(-1); });
    connect(m_form->Documents, &TDocumentTabs::DocumentCountChanged, this,
            &TCommandStates::UpdateCommandStates);
    // The commands exist once every part has registered its own.
    form->AddStepHandler(TMainFormStep::ShowPanels, [this] { UpdateCommandStates(-1); });
}

const QStringList &TCommandStates::DocumentCommands()
{
    static const QStringList names = {"itemSaveAs",
                                      "MenuItemFileRename",
                                      "ItemCB",
                                      "btn_tile_h_document",
                                      "btn_tile_v_document",
                                      "btn_cascade_document",
                                      "btn_arrange_document",
                                      "btnSyntax",
                                      "btnGit",
                                      "btnPhpDocTags",
                                      "Menu_Smarty",
                                      "Menu_JS",
                                      "btnHtmlITidy",
                                      "btn_toolbar_declaration_next",
                                      "btn_toolbar_declaration_previous",
                                      "btn_toolbar_declaration_file",
                                      "btnGotoDeclaration",
                                      "btnWebSearch",
                                      "btn_bookmark_toogle",
                                      "btn_bookmark_goto",
                                      "btn_bookmark_prev",
                                      "btn_bookmark_next",
                                      "btnCode",
                                      "btnDebug",
                                      "btnRun",
                                      "btnLocal",
                                      "btnHighlighters",
                                      "ItemIndent",
                                      "ItemUnIndent",
                                      "ClassList",
                                      "FunctionList",
                                      "tbRun",
                                      "tbRun2",
                                      "btn_xdebug_debug_with_parameters",
                                      "btn_xdebug_run_to_cursor",
                                      "btn_xdebug_run_to_cursor2",
                                      "btn_xdebug_toogle_breakpoint",
                                      "btn_xdebug_toogle_breakpoint2",
                                      "btn_xdebug_add_watch",
                                      "btn_xdebug_add_watch2",
                                      "btn_xdebug_proffiling",
                                      "btn_xdebug_proffiling2",
                                      "btn_SyntaxCheck",
                                      "btn_SyntaxCheck2",
                                      "ItemPrint",
                                      "acSearchNext",
                                      "acSearchPrev",
                                      "MenuItemFileSaveAs",
                                      "MenuItemFileClose",
                                      "MenuItemFileCloseAll",
                                      "MenuItemFilePrint",
                                      "MenuItemFilePrinterSetup",
                                      "MenuItemFileExportHTML",
                                      "MenuItemFileExportRTF",
                                      "MenuItemFileExportLATEX",
                                      "MenuItemFileRevert",
                                      "MenuItemFileFileFormat",
                                      "MenuItemFileFileEncoding",
                                      "Menu_Edit",
                                      "Menu_PHP",
                                      "MenuItemRunDebug",
                                      "MenuItemRunDebugParameters",
                                      "btnCase",
                                      "MenuItemEditSelectBrace",
                                      "MenuItemEditJumpBrace",
                                      "MenuItemEditRemoveEmptyLines",
                                      "btn_dateandtime",
                                      "Menu_Window",
                                      "Menu_CSS",
                                      "ItemPHPStructure",
                                      "ItemPHPphpDoc",
                                      "ItemPHPInsert",
                                      "ItemPHPVar",
                                      "ItemHTMLPHP",
                                      "ItemHTMLPHPCommentAll",
                                      "ItemLink",
                                      "ItemImage",
                                      "ItemTable",
                                      "ItemList",
                                      "ItemLayer",
                                      "FormatOptions",
                                      "FontBox",
                                      "ItemBold",
                                      "ItemItalic",
                                      "ItemUnderline",
                                      "ItemLeft",
                                      "ItemCenter",
                                      "ItemRight",
                                      "ItemJustify",
                                      "ItemParagraph",
                                      "ItemFont",
                                      "bColorButton",
                                      "ItemForm",
                                      "ItemTextbox",
                                      "ItemTextarea",
                                      "ItemPassword",
                                      "ItemButton",
                                      "ItemSubmit",
                                      "ItemReset",
                                      "ItemImageButton",
                                      "ItemRadiobutton",
                                      "ItemCheckbox",
                                      "ItemCombobox",
                                      "ItemFileUpload",
                                      "ItemHidden",
                                      "Menu_Format",
                                      "Menu_HTML",
                                      "SearchList"};
    return names;
}

const QStringList &TCommandStates::EditingCommands()
{
    static const QStringList names = {"ItemSave", "MenuItemFileSave", "ItemUndo", "ItemRedo",
                                      "ItemCut",  "ItemCopy",         "ItemPaste"};
    return names;
}

void TCommandStates::setEnabled(const QString &name, bool enabled)
{
    for (QAction *action : m_form->findChildren<QAction *>(name))
        action->setEnabled(enabled);
    for (QMenu *menu : m_form->findChildren<QMenu *>(name))
        menu->menuAction()->setEnabled(enabled);
    for (QWidget *widget : m_form->findChildren<QWidget *>(name))
        if (!qobject_cast<QMenu *>(widget))
            widget->setEnabled(enabled);
}

void TCommandStates::UpdateCommandStates(int childCount)
{
    const int count = childCount >= 0 ? childCount : int(m_form->Documents->Documents().size());
    for (const char *name : {"btn_save_all", "MenuItemFileSaveAll"})
        setEnabled(QLatin1String(name), count >= 2);
    for (const char *name : {"btn_menu_ftp_upload_file", "btn_menu_ftp_copy_file"})
        setEnabled(QLatin1String(name), true);
    for (const QString &name : DocumentCommands())
        setEnabled(name, count > 0);
    if (count == 0) {
        for (const QString &name : EditingCommands())
            setEnabled(name, false);
        m_form->setWindowTitle(m_form->Core().Caption());
    }
}
