/*
 * Builds the File menu and carries out its commands on the active document. The constructor
 * creates the actions under fixed object names, and the state methods, the forwarded items and
 * other code find them again through Action. Commands pass the work on to the document or to the
 * tab set, asking the user through IFileCommandPrompts where an answer is needed. updateStates
 * sets what can be enabled from the document count and the active document; menuPopup runs it
 * first and then narrows the result.
 */
#include "app/ui/filemenu.h"

#include "app/document/fileinformation.h"
#include "app/document/highlighterchoice.h"
#include "base/frmconstants.h"
#include "app/settings/settingspersistence.h"
#include "base/settingsstore.h"
#include "app/ui/documentlist.h"
#include "app/ui/documenttabs.h"
#include "app/ui/filecommandprompts.h"
#include "app/ui/filedialogcolumns.h"
#include "app/ui/fileformatmenu.h"
#include "app/ui/mainchildform.h"
#include "app/ui/mainform.h"
#include "app/ui/messageboxprompts.h"
#include "app/ui/recentfilesmenu.h"
#include "app/ui/tabpopupmenu.h"
#include "base/safefile.h"
#include "platform/ui/editorcontrol.h"
#include "platform/ui/editorexporter.h"

#include <QAction>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>

#include <tuple>

namespace {
// One entry of the New submenu: object name, visible text, and the template kind handed to
// NewFromTemplate.
struct NewItem
{
    const char *name;
    const char *text;
    TDocumentTabs::NewKind kind;
};
constexpr NewItem kNewItems[] = {
    {"MenuItemFileNewPHP", "PHP", TDocumentTabs::nkPhp},
    {"btn_newfile_html", "HTML", TDocumentTabs::nkHtml},
    {"btn_newfile_css", "CSS", TDocumentTabs::nkCss},
    {"btn_newfile_xml", "XML", TDocumentTabs::nkXml},
    {"btn_newfile_js", "JavaScript", TDocumentTabs::nkJs},
    {"btn_newfile_vb", "VBScript", TDocumentTabs::nkVb},
    {"btn_newfile_sql", "SQL", TDocumentTabs::nkSql},
    {"btn_newfile_perl", "Perl", TDocumentTabs::nkPerl},
    {"btn_newfile_java", "Java", TDocumentTabs::nkJava},
    {"btn_newfile_csharp", "C#", TDocumentTabs::nkCSharp},
    {"MenuItemFileNewPython", "Python", TDocumentTabs::nkPython},
    {"MenuItemFileNewRuby", "Ruby", TDocumentTabs::nkRuby},
    {"btn_newfile_none", "&Text", TDocumentTabs::nkText},
};

// Works without loaded settings or constants too, falling back to default preferences and English
// labels. The order of the entries matters, because openFiles preselects one by its position.
QStringList fileFilters()
{
    // Static because s may refer to it, and so that the defaults are built just once.
    static const TSettingsStore defaults;
    const TSettingsStore &s = AppSettings ? AppSettings->Store : defaults;
    const QString allFormats =
        frmConstants ? frmConstants->lblFilterExtentionAllFormat() : QStringLiteral("All Formats");
    const QString all =
        frmConstants ? frmConstants->lblFilterExtentionAll() : QStringLiteral("All Files (*.*)");
    return HighlighterChoice::ToNameFilters(HighlighterChoice::BuildFileDialogFilter(
        TDocumentTabs::ExtensionPreferences(s), allFormats, all));
}

QString text(TfrmConstants::Label label)
{
    return TfrmConstants::Text(label);
}

// The save dialog offers the same list (read when asked: the extension
// preferences may have changed).
void feedSaveFilters()
{
    TMessageBoxPrompts::SetSaveFilters(fileFilters());
}
} // namespace

// Items appear in the order of these calls. The final updateStates looks actions up by name and
// uses some without a null test, so it has to stay behind the calls that add them.
TFileMenu::TFileMenu(TMainForm *form)
    : QObject(form)
    , m_form(form)
{
    m_menu = form->menuBar()->addMenu(QStringLiteral("&File"));
    m_menu->setObjectName(QStringLiteral("MenuItemFile"));
    QMenu *newMenu = m_menu->addMenu(QStringLiteral("&New"));
    newMenu->setObjectName(QStringLiteral("MenuItemFileNew"));
    for (const NewItem &item : kNewItems) {
        QAction *action = newMenu->addAction(QString::fromUtf8(item.text));
        action->setObjectName(QLatin1String(item.name));
        // Copied so that the lambda holds its own value after the loop has moved on.
        const TDocumentTabs::NewKind kind = item.kind;
        connect(action, &QAction::triggered, this,
                [this, kind] { m_form->Documents->NewFromTemplate(kind); });
    }
    add(m_menu, "MenuItemFileOpen", QStringLiteral("&Open..."), &TFileMenu::openFiles,
        QKeySequence(Qt::CTRL | Qt::Key_O));
    // The recent list refers to the settings' own state, so without settings the submenu is left
    // out.
    if (AppSettings) {
        auto *recent = new TRecentFilesMenu(
            AppSettings->State.Recent, [form](const QString &name) { form->OpenFile(name); },
            m_menu);
        m_menu->addMenu(recent->Menu());
    }
    m_menu->addSeparator();
    add(m_menu, "MenuItemFileSave", QStringLiteral("&Save"), &TFileMenu::save,
        QKeySequence(Qt::CTRL | Qt::Key_S));
    add(m_menu, "MenuItemFileSaveAs", QStringLiteral("Save &As..."), &TFileMenu::saveAs,
        QKeySequence(Qt::Key_F12));
    add(m_menu, "MenuItemFileSaveAll", QStringLiteral("Save A&ll"), &TFileMenu::saveAll,
        QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    add(m_menu, "MenuItemFileRevert", QStringLiteral("Re&vert"), &TFileMenu::revert);
    add(m_menu, "MenuItemFileRename", QStringLiteral("Rena&me..."), &TFileMenu::rename);
    m_menu->addSeparator();
    add(m_menu, "MenuItemFileClose", QStringLiteral("&Close"), &TFileMenu::closeDocument,
        QKeySequence(Qt::CTRL | Qt::Key_W));
    add(m_menu, "MenuItemFileCloseAll", QStringLiteral("Close A&ll"), &TFileMenu::closeAll);
    add(m_menu, "MenuItemFileCloseOther", QStringLiteral("Close &Other"), &TFileMenu::closeOther);
    m_menu->addSeparator();
    // No pointer is kept: the object is a child of form, which deletes it.
    new TFileFormatMenu(form, m_menu);
    m_menu->addSeparator();
    QMenu *exports = m_menu->addMenu(QStringLiteral("&Export"));
    exports->setObjectName(QStringLiteral("MenuItemFileExport"));
    const std::tuple<const char *, const char *, ExportKind> kinds[] = {
        {"HTML...", "MenuItemFileExportHTML", ExportKind::Html},
        {"RTF...", "MenuItemFileExportRTF", ExportKind::Rtf},
        {"LaTeX...", "MenuItemFileExportLATEX", ExportKind::Latex}};
    for (const auto &[text, name, kind] : kinds) {
        QAction *action = exports->addAction(QLatin1String(text));
        action->setObjectName(QLatin1String(name));
        // A plain copy, since C++17 does not let a lambda capture a structured binding.
        const ExportKind k = kind;
        connect(action, &QAction::triggered, this, [this, k] { exportAs(k); });
    }
    add(m_menu, "btnFileInfo", QStringLiteral("File &Information..."), &TFileMenu::fileInformation);
    m_menu->addSeparator();
    m_documentList = new TDocumentList(form->Documents, m_menu);
    m_menu->addAction(m_documentList->ShowFilesAction());
    m_menu->addMenu(m_documentList->FilesMenu());
    // Takes the document list as an argument, so it has to come after the list's creation.
    new TTabPopupMenu(form->Documents, this, m_documentList);
    m_menu->addSeparator();
    QAction *exit = m_menu->addAction(QStringLiteral("E&xit"));
    exit->setObjectName(QStringLiteral("MenuItemFileExit"));
    // Ctrl+Q as on the rest of the desktop, and Alt+F4 where the window manager
    // leaves that key to the program.
    exit->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Q), QKeySequence(Qt::ALT | Qt::Key_F4)});
    connect(exit, &QAction::triggered, form, &QWidget::close);
    // The parts add their File items before the window is created; Exit then goes
    // back to the end, behind a separator.
    form->AddStepHandler(TMainFormStep::CreateEnd, [this, exit] {
        // Removing an action from a menu does not delete it, so the same object can be added again
        // with its shortcuts and connection intact. If no part added an item, the separator before
        // Exit is now last and is reused; if one did, that item is last and gets a new separator
        // behind it.
        m_menu->removeAction(exit);
        const QList<QAction *> items = m_menu->actions();
        if (!items.isEmpty() && !items.last()->isSeparator())
            m_menu->addSeparator();
        m_menu->addAction(exit);
    });
    connect(m_menu, &QMenu::aboutToShow, this, &TFileMenu::menuPopup);
    // Gives the form's own state updates the same narrowed result as opening the menu does.
    form->AddCommandStateHandler([this] { menuPopup(); });
    connect(form->Documents, &TDocumentTabs::DocumentCountChanged, this, &TFileMenu::updateStates);
    connect(form->Documents, &QTabWidget::currentChanged, this, &TFileMenu::updateStates);
    updateStates();
}

// An empty sequence leaves the action without a shortcut. The object name is what Action searches
// for, so it must be unique within the menu.
QAction *TFileMenu::add(QMenu *menu, const char *name, const QString &text,
                        void (TFileMenu::*slot)(), const QKeySequence &shortcut)
{
    QAction *action = menu->addAction(text);
    action->setObjectName(QLatin1String(name));
    action->setShortcut(shortcut);
    connect(action, &QAction::triggered, this, slot);
    return action;
}

// Makes a second action, owned by another widget, that stands for a File command. A click triggers
// the real action, so there is one implementation and a disabled command stays without effect.
QAction *TFileMenu::AddForwarded(QWidget *owner, const TForwardedCommand &command)
{
    QAction *item = new QAction(QString::fromUtf8(command.text), owner);
    item->setObjectName(QLatin1String(command.name));
    owner->addAction(item);
    const QString name = QLatin1String(command.command);
    // The target is looked up at the click, so a command added to the menu later is still reached.
    connect(item, &QAction::triggered, this, [this, name] {
        if (QAction *target = Action(name))
            target->trigger();
    });
    // The enabled state is mirrored just for a target that exists now; an item made before its
    // command stays enabled.
    if (QAction *target = Action(name)) {
        const auto follow = [item, target] { item->setEnabled(target->isEnabled()); };
        // item is the connection's context, so Qt drops the connection when the item is deleted
        // and the lambda does not touch a dead object.
        connect(target, &QAction::changed, item, follow);
        // changed reports later changes, so the present state is copied once by hand.
        follow();
    }
    return item;
}

QAction *TFileMenu::Action(const QString &name) const
{
    // findChild also searches the submenus, so entries of New and Export are found by name as
    // well.
    if (QAction *own = m_menu->findChild<QAction *>(name))
        return own;
    // Commands other parts put into the menu stay their owners' children.
    for (QAction *action : m_menu->actions())
        if (action->objectName() == name)
            return action;
    return nullptr;
}

// Works from the counts alone where it can: with no document these commands are off, with one
// Close is on and Save All off, with two Save All comes on. Save needs a modified active document
// as well.
void TFileMenu::updateStates()
{
    const bool any = m_form->Documents->count() > 0;
    for (const char *name : {"MenuItemFileSaveAs", "MenuItemFileRevert", "MenuItemFileClose",
                             "MenuItemFileCloseAll", "MenuItemFileCloseOther"})
        if (QAction *action = Action(QLatin1String(name)))
            action->setEnabled(any);
    // One document is saved by Save; "Save All" is for two or more.
    if (QAction *saveAll = Action(QStringLiteral("MenuItemFileSaveAll")))
        saveAll->setEnabled(m_form->Documents->count() >= 2);
    // Save follows the active document's modified state.
    const TMainChildForm *active = m_form->ActiveDocument();
    if (QAction *save = Action(QStringLiteral("MenuItemFileSave")))
        save->setEnabled(active && active->Modified());
    if (QMenu *exports = m_menu->findChild<QMenu *>(QStringLiteral("MenuItemFileExport")))
        exports->setEnabled(any);
    // Used without a null test because the constructor adds both actions before its first call
    // here; their names must stay the same in both places.
    Action(QStringLiteral("MenuItemFileRename"))->setEnabled(any);
    Action(QStringLiteral("btnFileInfo"))
        ->setEnabled(active && QFileInfo(active->GetDocumentPath()).isFile());
}

// Has to run updateStates first, as that enables Revert, Rename, Close All and Close Other for a
// single document. With one new document that has no file, the lines below turn these four off
// again and leave Close on.
void TFileMenu::menuPopup()
{
    updateStates();
    const int count = m_form->Documents->count();
    // Nothing is left to narrow, and the next line needs an active document.
    if (count == 0)
        return;
    const bool withFile = m_form->ActiveDocument()->GetFileLocation() != TMainChildForm::flNone;
    Action(QStringLiteral("MenuItemFileRevert"))->setEnabled(withFile);
    Action(QStringLiteral("MenuItemFileRename"))->setEnabled(withFile);
    Action(QStringLiteral("MenuItemFileCloseAll"))->setEnabled(count > 1);
    Action(QStringLiteral("MenuItemFileSaveAll"))->setEnabled(count > 1);
    // The others are needed to close them.
    Action(QStringLiteral("MenuItemFileCloseOther"))->setEnabled(count > 1);
}

// The file browser setting wins even when its list is empty; value(0) then gives an empty string
// instead of failing. The file path setting needs a local file that exists on disk:
// "/srv/www/index.php" gives "/srv/www". Other cases return an empty string, meaning no particular
// folder.
QString TFileMenu::OpenDialogFolder(const TSettingsStore &settings, const QStringList &fileBrowser,
                                    TMainChildForm *active)
{
    if (settings.value(Settings::rb_filedialog_filebrowser_Checked))
        return fileBrowser.value(0);
    if (settings.value(Settings::rb_filedialog_filepath_Checked) && active &&
        active->GetFileLocation() == TMainChildForm::flLocal &&
        QFileInfo(active->GetFileName()).isFile())
        return QFileInfo(active->GetFileName()).path();
    return {};
}

void TFileMenu::openFiles()
{
    const QString start = OpenDialogFolder(
        m_form->Documents->Settings(), AppSettings ? AppSettings->State.FileBrowser : QStringList(),
        m_form->ActiveDocument());
    QFileDialog dialog(m_form);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setDirectory(start);
    FileDialogColumns::ShowWhole(dialog);
    const QStringList filters = fileFilters();
    // Index 13 needs at least 14 entries, hence the size test below; with a shorter list no filter
    // is selected here.
    dialog.setNameFilters(filters);
    // Entry 14 is "All Formats".
    if (filters.size() >= 14)
        dialog.selectNameFilter(filters.at(13));
    if (dialog.exec() != QDialog::Accepted)
        return;
    // LastUsedFolder is written before each opening, so after several files it holds the folder of
    // the last one.
    for (const QString &name : dialog.selectedFiles()) {
        TMainChildForm::LastUsedFolder = QFileInfo(name).path();
        m_form->OpenFile(name);
    }
}

// The filters are handed over before a plain Save too, in case it leads to a save dialog.
void TFileMenu::save()
{
    feedSaveFilters();
    if (TMainChildForm *doc = m_form->ActiveDocument())
        doc->actSave();
}

void TFileMenu::saveAs()
{
    feedSaveFilters();
    if (TMainChildForm *doc = m_form->ActiveDocument())
        doc->actSaveAs();
}

void TFileMenu::saveAll()
{
    feedSaveFilters();
    m_form->Documents->SaveAll();
}

void TFileMenu::revert()
{
    TMainChildForm *doc = m_form->ActiveDocument();
    // A document without a file has nothing to go back to. The test is needed here because
    // updateStates enables Revert for whatever document is open, and menuPopup takes that back
    // only when it runs.
    if (!doc || doc->GetFileLocation() == TMainChildForm::flNone)
        return;
    const QString question = text(TfrmConstants::Label::lblRevertFile) + QStringLiteral(": \"") +
                             doc->GetDocumentPath() + QLatin1Char('"');
    if (IFileCommandPrompts::Get().Confirm(question))
        m_form->Documents->Revert(doc);
}

void TFileMenu::rename()
{
    TMainChildForm *doc = m_form->ActiveDocument();
    if (!doc)
        return;
    const std::optional<QString> name = IFileCommandPrompts::Get().AskText(
        text(TfrmConstants::Label::lblRenameFileCaption), text(TfrmConstants::Label::lblRenameFile),
        doc->GetShortFileName());
    // Nothing happens on a cancel, but an accepted empty line is still a value and reaches
    // RenameDocument as an empty name.
    if (name)
        doc->RenameDocument(*name);
}

// updateStates enables this command just while the document's path is an existing file.
void TFileMenu::fileInformation()
{
    if (TMainChildForm *doc = m_form->ActiveDocument())
        IFileCommandPrompts::Get().ShowInformation(
            TFileInformation::Read(doc->GetDocumentPath()).Text());
}

void TFileMenu::closeDocument()
{
    if (TMainChildForm *doc = m_form->ActiveDocument())
        m_form->Documents->CloseDocument(doc);
}

void TFileMenu::closeAll()
{
    m_form->Documents->CloseAll();
}

void TFileMenu::closeOther()
{
    m_form->Documents->CloseOther(m_form->ActiveDocument());
}

// Asks the user nothing, so it can run without exportAs. The whole output is built in memory
// before the file is written; on failure the result is false and the reason goes into error.
bool TFileMenu::ExportDocument(TMainChildForm *form, ExportKind kind, const QString &fileName,
                               QString *error)
{
    QByteArray bytes;
    switch (kind) {
    case ExportKind::Html:
        bytes = EditorExporter::ToHtml(form->EditMemo, form->GetShortFileName());
        break;
    case ExportKind::Rtf:
        bytes = EditorExporter::ToRtf(form->EditMemo);
        break;
    case ExportKind::Latex:
        bytes = EditorExporter::ToLatex(form->EditMemo);
        break;
    }
    return TSafeFile::write(fileName, bytes, TSafeFile::Access::Normal, error);
}

// The enum value is the index into both tables, so ExportKind has to count Html, Rtf and Latex
// from 0 in that order, and a new kind needs an entry in each table.
void TFileMenu::exportAs(ExportKind kind)
{
    TMainChildForm *doc = m_form->ActiveDocument();
    if (!doc)
        return;
    static const char *const filters[] = {"HTML (*.html *.htm)", "RTF (*.rtf)", "LaTeX (*.tex)"};
    static const char *const suffixes[] = {".html", ".rtf", ".tex"};
    const int i = int(kind);
    // Just the last suffix is dropped: "archive.tar.php" gives "archive.tar", and an HTML export
    // suggests "archive.tar.html".
    const QString base = QFileInfo(doc->GetShortFileName()).completeBaseName();
    const QString name = QFileDialog::getSaveFileName(
        m_form, QString(), base + QLatin1String(suffixes[i]), QLatin1String(filters[i]));
    // An empty name means the dialog was cancelled.
    if (name.isEmpty())
        return;
    QString error;
    if (!ExportDocument(doc, kind, name, &error))
        TMainChildForm::Prompts().ShowError(error);
}
