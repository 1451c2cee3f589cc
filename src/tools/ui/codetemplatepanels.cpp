/*
 * Registers two dock panels with the main window and fills each on demand with a template tree, a
 * toolbar and its commands. The frame pointers stay null until a panel is made, so the insert,
 * save and drop paths test them first, while Load goes through an accessor that has the panel
 * made. Toolbar, menu and tree activation lead to one handler per tree, which passes the selected
 * record and the target editor to TfrmCodeTemplates::InsertTemplate. Snippets go into the active
 * document; templates first open a new one through the language table. An application-wide event
 * filter handles snippets dropped on the active editor.
 */
#include "tools/ui/codetemplatepanels.h"

#include "app/api/documenthost.h"
#include "app/api/mainwindowhost.h"
#include "base/damagedfiles.h"
#include "base/settingsstore.h"
#include "base/userfiles.h"
#include "platform/ui/editorcontrol.h"
#include "tools/codetemplateerror.h"
#include "tools/codetemplatemodel.h"
#include "tools/codetemplatetype.h"
#include "tools/ui/codetemplateprompts.h"
#include "tools/ui/frmcodetemplates.h"

#include <QAction>
#include <QApplication>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QTimer>
#include <QToolBar>
#include <QTreeView>
#include <QVBoxLayout>

namespace {
// A toolbar item of its own caption that runs and follows a frame command.
QAction *mirrorTemplateCommand(QAction *command, const QString &caption, QObject *parent)
{
    auto *item = new QAction(caption, parent);
    item->setObjectName(command->objectName() + QStringLiteral("Panel"));
    // The state is copied once here because the changed signal below reports later changes only.
    item->setEnabled(command->isEnabled());
    QObject::connect(item, &QAction::triggered, command, &QAction::trigger);
    // With item as the context object the connection ends when the toolbar deletes item, so the
    // lambda cannot touch a dead action.
    QObject::connect(command, &QAction::changed, item,
                     [item, command] { item->setEnabled(command->isEnabled()); });
    return item;
}

// Changes the captions on the frame's own actions, so the new wording appears wherever those
// actions are shown, not only in the panel's submenu.
void renameTemplateImportExport(TfrmCodeTemplates *frame)
{
    frame->acCTImport->setText(QStringLiteral("Import to selected..."));
    frame->acCTExport->setText(QStringLiteral("Export selected..."));
    frame->acCTImportAll->setText(QStringLiteral("Load from file..."));
    frame->acCTExportAll->setText(QStringLiteral("Save to file..."));
}

// The panel toolbar's "Import/export" submenu.
QAction *templateImportExportMenu(TfrmCodeTemplates *frame, QObject *parent)
{
    // The menu belongs to the frame and the item that opens it to parent, because setMenu does not
    // take ownership.
    auto *menu = new QMenu(QStringLiteral("Import/export"), frame);
    menu->setObjectName(frame->objectName() + QStringLiteral("ImportExport"));
    menu->addAction(frame->acCTImport);
    menu->addAction(frame->acCTExport);
    menu->addAction(frame->acCTImportAll);
    menu->addAction(frame->acCTExportAll);
    auto *item = new QAction(menu->title(), parent);
    item->setObjectName(menu->objectName() + QStringLiteral("Item"));
    item->setMenu(menu);
    return item;
}
} // namespace

// The two factories capture this and run later, when the host needs the panel's content, so the
// frames do not exist yet when the constructor returns.
TCodeTemplatePanels::TCodeTemplatePanels(IMainWindowHost &host)
    : m_host(host)
{
    // Input set earlier is kept; the frame's own prompts only fill an empty place.
    if (!TCodeTemplateType::Input())
        TCodeTemplateType::SetInput(&TfrmCodeTemplates::Prompts());
    // Each tree is made when its panel first shows, or when its file is there to read.
    m_snippetsDock =
        host.AddDockPanel(QStringLiteral("frmDockCodeSnippets"), QStringLiteral("Code Snippets"),
                          [this] { return makeSnippets(); });
    m_templatesDock =
        host.AddDockPanel(QStringLiteral("frmDockTemplates"), QStringLiteral("Templates"),
                          [this] { return makeTemplates(); });
    // A snippet dragged onto the active document's editor lands at the drop point.
    qApp->installEventFilter(this);
}

// Builds the snippets frame with its commands and returns the finished panel to the dock.
// frmCodeSnippets is set on the way, which is how the other methods learn that the tree now
// exists.
QWidget *TCodeTemplatePanels::makeSnippets()
{
    const auto settings = [this](EditorControl *editor) { applyEditorSettings(editor); };
    // Snippets: inserted at the caret of the active document.
    frmCodeSnippets = new TfrmCodeTemplates;
    frmCodeSnippets->setObjectName(QStringLiteral("frmCodeSnippets"));
    frmCodeSnippets->ApplyEditorSettings = settings;
    frmCodeSnippets->acCTAddFolder->setText(QStringLiteral("New folder"));
    frmCodeSnippets->acCTAddItem->setText(QStringLiteral("New snippet"));
    renameTemplateImportExport(frmCodeSnippets);
    frmCodeSnippets->ConfirmImportAll = [] {
        return TfrmCodeTemplates::Prompts().Confirm(
            QStringLiteral("You are about to replace/delete your existing snippet structure. "
                           "Are you sure you want to continue?"));
    };
    // One action serves both the popup menu and the toolbar, and the frame owns it, so it lives as
    // long as the tree it reads from.
    auto *insertSnippet = new QAction(QStringLiteral("Insert"), frmCodeSnippets);
    insertSnippet->setObjectName(QStringLiteral("frmCodeSnippetsInsert"));
    connect(insertSnippet, &QAction::triggered, this,
            &TCodeTemplatePanels::frmCodeSnippetsVSTDblClick);
    // insertAction puts the new entry in front of acCTInsert, which is hidden further down, so it
    // takes over that place in the menu.
    frmCodeSnippets->popCodeTemplates->insertAction(frmCodeSnippets->acCTInsert, insertSnippet);
    connect(frmCodeSnippets, &TfrmCodeTemplates::NodeActivated, this,
            &TCodeTemplatePanels::frmCodeSnippetsVSTDblClick);
    auto *snippetBar = new QToolBar(QStringLiteral("Snippets"));
    snippetBar->setObjectName(QStringLiteral("tbSnippets"));
    snippetBar->addAction(insertSnippet);
    snippetBar->addAction(frmCodeSnippets->acCTAddFolder);
    snippetBar->addAction(frmCodeSnippets->acCTAddItem);
    snippetBar->addAction(frmCodeSnippets->acCTEdit);
    snippetBar->addAction(frmCodeSnippets->acCTRemove);
    snippetBar->addAction(templateImportExportMenu(frmCodeSnippets, snippetBar));
    // The frame's own "Insert" entry and toolbar are not used here.
    frmCodeSnippets->acCTInsert->setVisible(false);
    frmCodeSnippets->ToolBar->hide();
    return makePanel(frmCodeSnippets, snippetBar);
}

// Works as makeSnippets does, but its insert commands lead to the handler that opens a new
// document instead of using the active one.
QWidget *TCodeTemplatePanels::makeTemplates()
{
    const auto settings = [this](EditorControl *editor) { applyEditorSettings(editor); };
    // Templates: each opens a new document of its language.
    frmCodeTemplates = new TfrmCodeTemplates;
    frmCodeTemplates->setObjectName(QStringLiteral("frmCodeTemplates"));
    frmCodeTemplates->ApplyEditorSettings = settings;
    renameTemplateImportExport(frmCodeTemplates);
    frmCodeTemplates->ConfirmImportAll = [] {
        return TfrmCodeTemplates::Prompts().Confirm(
            QStringLiteral("You are about to replace/delete your existing template structure. "
                           "Are you sure you want to continue?"));
    };
    auto *newDocument = new QAction(QStringLiteral("New document"), frmCodeTemplates);
    newDocument->setObjectName(QStringLiteral("frmCodeTemplatesNewDocument"));
    connect(newDocument, &QAction::triggered, this,
            &TCodeTemplatePanels::frmCodeTemplatesVSTDblClick);
    frmCodeTemplates->popCodeTemplates->insertAction(frmCodeTemplates->acCTInsert, newDocument);
    connect(frmCodeTemplates, &TfrmCodeTemplates::NodeActivated, this,
            &TCodeTemplatePanels::frmCodeTemplatesVSTDblClick);
    auto *templateBar = new QToolBar(QStringLiteral("Templates"));
    templateBar->setObjectName(QStringLiteral("tbTemplates"));
    // The toolbar needs a second action because its caption is "Insert" while the popup menu says
    // "New document"; both run the same handler.
    auto *insertTemplate = new QAction(QStringLiteral("Insert"), templateBar);
    insertTemplate->setObjectName(QStringLiteral("frmCodeTemplatesInsert"));
    connect(insertTemplate, &QAction::triggered, this,
            &TCodeTemplatePanels::frmCodeTemplatesVSTDblClick);
    templateBar->addAction(insertTemplate);
    templateBar->addAction(frmCodeTemplates->acCTAddFolder);
    // A mirror is used so the toolbar can say "Add template" while acCTAddItem keeps its own
    // caption in the popup menu.
    templateBar->addAction(mirrorTemplateCommand(frmCodeTemplates->acCTAddItem,
                                                 QStringLiteral("Add template"), templateBar));
    templateBar->addAction(frmCodeTemplates->acCTEdit);
    templateBar->addAction(frmCodeTemplates->acCTRemove);
    templateBar->addAction(templateImportExportMenu(frmCodeTemplates, templateBar));
    frmCodeTemplates->acCTInsert->setVisible(false);
    frmCodeTemplates->ToolBar->hide();
    return makePanel(frmCodeTemplates, templateBar);
}

TCodeTemplatePanels::~TCodeTemplatePanels()
{
    // The table's commands belong to the window that goes with this part.
    TCodeTemplateType::ClearLanguages();
}

// Asking the host to make the dock's content runs makeSnippets, which sets frmCodeSnippets. The
// result is null if the dock is gone or the tree has been deleted and not made again, so callers
// have to test it.
TfrmCodeTemplates *TCodeTemplatePanels::Snippets()
{
    if (!frmCodeSnippets && m_snippetsDock)
        m_host.MakeDockPanel(m_snippetsDock);
    return frmCodeSnippets;
}

// The same on-demand creation as in Snippets(), through makeTemplates.
TfrmCodeTemplates *TCodeTemplatePanels::Templates()
{
    if (!frmCodeTemplates && m_templatesDock)
        m_host.MakeDockPanel(m_templatesDock);
    return frmCodeTemplates;
}

// Stacks the toolbar over the frame and returns a panel without a parent, which the dock factory
// hands on to the host. Toolbar and frame become children of the panel and are deleted with it.
QWidget *TCodeTemplatePanels::makePanel(TfrmCodeTemplates *frame, QToolBar *toolbar)
{
    auto *panel = new QWidget;
    panel->setObjectName(frame->objectName() + QStringLiteral("Panel"));
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    toolbar->setParent(panel);
    toolbar->setIconSize(QSize(16, 16));
    layout->addWidget(toolbar);
    frame->setParent(panel);
    // The stretch of 1 gives the tree all the spare height, so the toolbar keeps its natural size.
    layout->addWidget(frame, 1);
    return panel;
}

// Reads the settings at the moment of the call, so an editor set up later gets the values that
// hold then. The frames reach it through their ApplyEditorSettings callback.
void TCodeTemplatePanels::applyEditorSettings(EditorControl *editor)
{
    const TSettingsStore &s = m_host.Settings();
    editor->setWantTabs(s.value(Settings::chkEditorWantTabs_Checked));
    editor->setTabWidth(s.value(Settings::intEditorTabWidthUpDownSmall_Position));
    editor->setTabsToSpaces(s.value(Settings::chkTabsToSpaces_Checked));
}

// Null when no document is active; every caller tests for that before using the editor.
EditorControl *TCodeTemplatePanels::activeEditor() const
{
    IHostDocument *doc = m_host.DocumentHost().ActiveDocument();
    return doc ? doc->Editor() : nullptr;
}

void TCodeTemplatePanels::Load(Tree tree, const QString &fileName)
{
    QString reason;
    // The check comes before the tree is asked for, so a missing file returns without having a
    // panel made for it.
    const TFileRead found = TUserFiles::Check(fileName, &reason);
    if (found == TFileRead::Missing)
        return;
    TfrmCodeTemplates *frame = tree == Tree::Snippets ? Snippets() : Templates();
    if (!frame)
        return;
    // Only a file read whole is parsed. Any other state skips to the end with the reason that
    // Check gave, and a parse failure joins it there with the exception's message as the reason.
    if (found == TFileRead::Whole) {
        try {
            frame->LoadFromFile(fileName);
            return;
        } catch (const ECodeTemplateError &e) {
            reason = e.Message();
        }
    }
    // The file goes aside whole, so the tree saved at exit never replaces it; where
    // it cannot be moved it is not written over at all. The user hears of it with the
    // other damaged files of the start.
    StartupDamagedFiles().keep(fileName, reason);
}

void TCodeTemplatePanels::Save(Tree tree, const QString &fileName)
{
    // An untouched tree, or one never made, leaves its file as it is, byte for byte.
    TfrmCodeTemplates *frame = tree == Tree::Snippets ? frmCodeSnippets : frmCodeTemplates;
    // The members are tested directly, not through Snippets() or Templates(), since those would
    // have a panel made merely to save it.
    if (!frame || !frame->IsModified())
        return;
    try {
        frame->SaveToFile(fileName);
    } catch (const ECodeTemplateError &e) {
        // The window is going; the old file stays whole, and the user hears why the
        // tree was not kept.
        TfrmCodeTemplates::Prompts().ShowWarning(e.Message());
    }
}

void TCodeTemplatePanels::frmCodeSnippetsVSTDblClick()
{
    if (!frmCodeSnippets)
        return;
    // The focus goes back to the editor even when a folder or nothing is selected; only the
    // insertion depends on the record.
    if (EditorControl *editor = activeEditor()) {
        const TCTNodeData *record = frmCodeSnippets->GetSelectedTemplate();
        if (record && !record->IsFolder)
            TfrmCodeTemplates::InsertTemplate(record, editor);
        // After the tree has finished with the click.
        QTimer::singleShot(0, this, [this] {
            // The editor is looked up again because the active document may have changed or closed
            // before the timer fires. Having this as context drops the call if the object is
            // deleted first.
            if (EditorControl *e = activeEditor())
                e->setFocus();
        });
    }
}

void TCodeTemplatePanels::frmCodeTemplatesVSTDblClick()
{
    if (!frmCodeTemplates)
        return;
    const TCTNodeData *record = frmCodeTemplates->GetSelectedTemplate();
    if (!record || record->IsFolder)
        return;
    // The language is looked up before anything is opened, so a template whose type has no command
    // in the table leaves the documents alone.
    const std::function<void()> newDocument = TCodeTemplateType::FindLanguage(record->HlType);
    if (!newDocument)
        return;
    // The record points into the tree's data, and newDocument() runs other code before it is used,
    // so the insertion works from a copy.
    const TCTNodeData templ = *record;
    newDocument();
    // The command has to leave its new document active, since the editor emptied and filled below
    // is whichever one is active at this point.
    EditorControl *editor = activeEditor();
    if (!editor)
        return;
    // Only the template: no new-file text, marks or history.
    editor->SendScintilla(QsciScintillaBase::SCI_MARKERDELETEALL, -1L);
    editor->setAllText(QString());
    TfrmCodeTemplates::InsertTemplate(&templ, editor);
}

// Differs from the double click in that the caller chooses the editor and the focus is left where
// it is.
void TCodeTemplatePanels::InsertSnippet(EditorControl *editor)
{
    if (!frmCodeSnippets || !editor)
        return;
    const TCTNodeData *record = frmCodeSnippets->GetSelectedTemplate();
    if (record && !record->IsFolder)
        TfrmCodeTemplates::InsertTemplate(record, editor);
}

// Returning false lets an event go on to its target, and true ends it here. As the filter sits on
// the application it sees events of all kinds, so the cheap type test comes first.
bool TCodeTemplatePanels::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
        return false;
    // Drag enter and drag move events derive from QDropEvent, so this cast holds for all three
    // types let through above.
    auto *drop = static_cast<QDropEvent *>(event);
    if (!frmCodeSnippets || !drop->mimeData() ||
        !drop->mimeData()->hasFormat(TCodeTemplateModel::MimeType))
        return false;
    EditorControl *editor = activeEditor();
    if (!editor || (watched != editor->viewport() && watched != editor))
        return false;
    // Only a snippet item of the snippets tree; templates and folders are refused.
    const TCodeTemplateNode *node = frmCodeSnippets->Model()->DraggedNode(drop->mimeData());
    // A refused drag is also consumed; otherwise the editor would get the event and could handle
    // the data itself.
    if (!node || node->Data.IsFolder) {
        drop->ignore();
        return true;
    }
    // The copy action tells the drag source that its item stays; with a move the source could
    // remove the snippet from the tree. Enter and move events must be accepted too, or no drop
    // would follow.
    drop->setDropAction(Qt::CopyAction);
    drop->accept();
    if (type == QEvent::Drop) {
        const QPoint at = drop->position().toPoint();
        const long position = editor->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMPOINT,
                                                    long(at.x()), long(at.y()));
        // Moves the caret to the text position nearest the drop point and clears the selection,
        // because InsertTemplate is given no position of its own.
        editor->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, position);
        const TCTNodeData record = node->Data;
        TfrmCodeTemplates::InsertTemplate(&record, editor);
    }
    return true;
}
