/*
 * Runs one open document: its editor, its file, its encoding and line breaks, and its share of the
 * main window. Loading decodes bytes into the editor, or into a read-only view when a line is too
 * long, and records the size and format a later save is checked against. Saving encodes the text
 * and hands it to a file item whose result arrives in a callback; PendingSaves and
 * m_closeAfterSave tie that result to the modified mark and to closing. The main window's status
 * labels are written only while this document is the current tab.
 */
#include "app/ui/mainchildform.h"

#include "app/document/localdocumentfile.h"

#include "app/document/autocompletelist.h"
#include "app/document/backuppath.h"
#include "base/codepages.h"
#include "base/documenttext.h"
#include "base/frmconstants.h"
#include "app/mainformcore.h"
#include "base/programfolders.h"
#include "codeinsight/api/icodeinsightservices.h"
#include "debugger/api/idebuggerservices.h"
#include "panels/api/ipanelservices.h"
#include "projects/api/iprojectservices.h"
#include "weblang/api/iweblanguageservices.h"
#include "app/services/services.h"
#include "app/settings/settingspersistence.h"
#include "base/settingsstore.h"
#include "app/ui/autocomplete.h"
#include "app/ui/autocorrect.h"
#include "app/ui/delayedprogress.h"
#include "app/ui/editorpreferences.h"
#include "app/ui/editcommands.h"
#include "app/ui/editorevents.h"
#include "app/ui/errorhint.h"
#include "app/ui/linecolours.h"
#include "app/ui/editortoolbar.h"
#include "app/ui/highlightermenu.h"
#include "app/ui/longlineview.h"
#include "app/ui/mainform.h"
#include "app/ui/mainstatusbar.h"
#include "app/ui/messageboxprompts.h"
#include "base/safefile.h"
#include "platform/ui/editorcontrol.h"
#include "platform/ui/statuslabel.h"

#include <QAction>
#include <QActionGroup>
#include <QClipboard>
#include <QCloseEvent>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTabWidget>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// Null until SetPrompts is called; Prompts() then falls back to message boxes. An object set here
// has to outlive its use, as only its address is kept.
IDocumentPrompts *g_prompts = nullptr;

QString caption(TfrmConstants::Label label)
{
    return TfrmConstants::Text(label);
}

using L = TfrmConstants::Label;

const QString kBackupFailed =
    QStringLiteral("Backup cannot be created. Set a valid path to your backup folder.");

// "The file <name> could not be saved." and why, in words: a system's bare reason
// ("No such file or directory") names neither the file nor what is missing.
QString saveFailedText(const QString &name, bool local, const QString &error)
{
    // A remote failure names the file, the host and the reason already.
    if (!local && !error.isEmpty())
        return error;
    // For a local file the tests run from the outermost cause inwards: missing folder, folder that
    // is no folder, read-only file, unwritable folder, and the system's own words last. The first
    // that holds gives the reason, so a missing folder is not reported as an unwritable one.
    QString why = error;
    if (local) {
        const QFileInfo file(name);
        const QFileInfo folder(file.absolutePath());
        if (!folder.exists())
            why = QStringLiteral("The folder \"%1\" does not exist.").arg(folder.filePath());
        else if (!folder.isDir())
            why = QStringLiteral("\"%1\" is not a folder.").arg(folder.filePath());
        else if (file.exists() && !file.isWritable())
            why = caption(L::lblFileReadOnly);
        else if (!file.exists() && !folder.isWritable())
            why = QStringLiteral("The folder \"%1\" cannot be written to.").arg(folder.filePath());
        else if (!error.isEmpty())
            why = QStringLiteral("The system says: %1").arg(error);
    }
    // With no reason known the sentence stands alone, without the blank line and an empty
    // paragraph after it.
    return caption(L::lblFileSaveError1) + QLatin1Char(' ') + name + QLatin1Char(' ') +
           caption(L::lblFileSaveError2) +
           (why.isEmpty() ? QString() : QStringLiteral("\r\n\r\n") + why);
}

// Null when the code insight services are absent, so each caller tests the result before using it.
ICodeManager *codeManager()
{
    return Services().CodeInsight ? Services().CodeInsight->CodeManager() : nullptr;
}

// The auto-corrections of the settings folder; empty without one.
QString settingsAutoCorrectFile()
{
    return SettingsFolder.isEmpty()
               ? QString()
               : QDir(SettingsFolder).filePath(QStringLiteral("AutoCorrect.dat"));
}

// A missing file gives an invalid time, which compares unequal to the time of a file that exists.
QDateTime fileTime(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() ? info.lastModified() : QDateTime();
}

// Filter position of the save dialog and default suffix by highlighter.
struct SaveFilter
{
    const char *highlighter;
    int filter;
    const char *suffix;
};
// Searched by highlighter name and also by suffix, the first match winning. "php" appears twice,
// but both rows carry filter 8, so the order of those two does not matter.
constexpr SaveFilter kSaveFilters[] = {
    {"HTML", 3, "html"},     {"C#", 2, "cs"},       {"CSS", 1, "css"},
    {"JavaScript", 5, "js"}, {"PHP", 8, "php"},     {"Intelligent highlighting", 8, "php"},
    {"Python", 9, "py"},     {"Ruby", 10, "rb"},    {"SQL", 12, "sql"},
    {"XML", 13, "xml"},      {"Java", 4, "java"},   {"VBScript", 6, "vbs"},
    {"Perl", 7, "pl"},       {"Smarty", 11, "tpl"},
};
} // namespace

// May be left empty; actSaveAs then skips its test for a target that is already open in another
// window.
std::function<bool(const QString &)> TMainChildForm::IsDocumentOpen;
// Shared by all document windows. A successful Save As to a local file sets it, and
// newDocumentFolder offers it when the project has no usable folder.
QString TMainChildForm::LastUsedFolder;

void TMainChildForm::SetPrompts(IDocumentPrompts *prompts)
{
    g_prompts = prompts;
}

IDocumentPrompts &TMainChildForm::Prompts()
{
    static TMessageBoxPrompts boxes;
    return g_prompts ? *g_prompts : boxes;
}

TMainChildForm::TMainChildForm(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("MainChildForm"));
    // An accepted close also deletes this object, so a pointer kept beyond the Closed signal soon
    // dangles.
    setAttribute(Qt::WA_DeleteOnClose);
    EditMemo = new EditorControl(this);
    EditMemo->setObjectName(QStringLiteral("EditMemo"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(EditMemo);
    StoredName = caption(L::lblDefaultFilename);
    connect(EditMemo, &QsciScintilla::modificationChanged, this,
            &TMainChildForm::EditMemoStatusChange);
    connect(EditMemo, &QsciScintilla::cursorPositionChanged, this,
            &TMainChildForm::EditMemoStatusChange);
    // Typing and selecting never read the clipboard: Paste follows its own signal.
    connect(EditMemo, &QsciScintilla::selectionChanged, this,
            &TMainChildForm::updateSelectionCommands);
    connect(EditMemo, &QsciScintilla::textChanged, this, &TMainChildForm::updateSelectionCommands);
    connect(EditMemo, &EditorControl::updatesResumed, this, [this] {
        // The flag is set when updateSelectionCommands was called while the editor held its
        // updates back; the skipped refresh is made up for here, once.
        if (m_selectionCommandsDue)
            updateSelectionCommands();
    });
    // Every edit restarts the code manager's pause before its parse and its checks.
    connect(EditMemo, &QsciScintilla::textChanged, this, [this] {
        // CodeChanged is raised by EditMemoStatusChange and RegisterWithCodeManager; until then
        // edits are not passed on to the code manager.
        if (CodeChanged)
            if (ICodeManager *manager = codeManager())
                manager->EditorChanged(EditMemo);
    });
    // The breaks of a mixed file move with the lines they end.
    connect(EditMemo, &QsciScintillaBase::SCN_MODIFIED, this,
            [this](int position, int type, const char *, int, int linesAdded, int, int, int, int,
                   int) {
                // The notification also comes for styling and marker changes. Only inserted or
                // deleted text that changes the number of lines can shift the recorded breaks, and
                // with none recorded there is nothing to shift.
                constexpr int kTextChange =
                    QsciScintillaBase::SC_MOD_INSERTTEXT | QsciScintillaBase::SC_MOD_DELETETEXT;
                if (linesAdded == 0 || OtherLineBreaks.IsEmpty() || !(type & kTextChange))
                    return;
                const long line = EditMemo->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION,
                                                          long(position));
                // The count is signed: deleting three line breaks arrives as -3 and is passed on
                // as 3 lines removed.
                if (linesAdded > 0)
                    OtherLineBreaks.LinesInserted(line, linesAdded);
                else
                    OtherLineBreaks.LinesRemoved(line, -linesAdded);
            });
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, [this] {
        // Each open document receives the clipboard's signal, but the Paste commands are shared,
        // so only the one in front answers it.
        if (IsActiveDocument())
            UpdateEditCommands();
    });

    connect(EditMemo, &EditorControl::lineBreakTyped, this, [this] {
        if (Settings().value(Settings::chkEditorAutoIndentBracket_Checked))
            TEditorPreferences::IndentBracket(*EditMemo);
    });
    actFirstTimeSettings();
    acrAutoCorrect = new TAutoCorrect(EditMemo);
    // Must follow the creation of acrAutoCorrect, which loadAutoCorrections uses without a test.
    loadAutoCorrections(settingsAutoCorrectFile());
    AutoComplete = new TAutoComplete(EditMemo);
    // The main window's lines as they stand; actUpdate reads the file again.
    AutoComplete->SetAutoCompleteList(MainForm ? MainForm->AutoCompleteLoad
                                               : TAutoCompleteList::LoadLines(SettingsFolder));
    // The main window's auto-completion action names the key.
    if (MainForm)
        if (auto *action = MainForm->findChild<QAction *>(QStringLiteral("aAutoCompletion")))
            AutoComplete->SetShortcut(action->shortcut());
    if (IWebLanguageServices *web = Services().WebLanguage) {
        // One marker for each mode from 0 to 3. The loop stops at the first one the service does
        // not supply, so WordMarkers may hold fewer than four, and an index into it has to be
        // checked against its size.
        for (int mode = 0; mode < 4; ++mode) {
            std::unique_ptr<IWebWordMarker> marker = web->CreateWordMarker(EditMemo);
            if (!marker)
                break;
            marker->SetMarkMode(mode);
            // Mode 0 keeps the marker's own background; the others are set to yellow.
            if (mode > 0)
                marker->SetBGColor(0xFFFF00); // yellow
            WordMarkers.push_back(std::move(marker));
        }
    }
    auto caretChanged = [this] {
        // The two markers that follow the caret's word obey the "Marker" switch.
        const bool follow = Settings().value(Settings::chkEditorMarker_Checked);
        for (size_t i = 0; i < WordMarkers.size(); ++i) {
            // Modes 0 and 1 follow the switch, read again at every caret move so that a changed
            // preference works at once. The later markers keep their own enabled state, and all
            // are told about the move.
            if (i < 2)
                WordMarkers[i]->SetEnabled(follow);
            WordMarkers[i]->CaretChanged();
        }
    };
    connect(EditMemo, &QsciScintilla::selectionChanged, this, caretChanged);
    connect(EditMemo, &QsciScintilla::cursorPositionChanged, this, caretChanged);
    watchSettings();
    EditorToolbar = TEditorToolbar::Install(this);
    // Install can return null, so later uses of EditorToolbar test it as well.
    if (EditorToolbar)
        connect(EditorToolbar, &TEditorToolbar::ProjectFilesRequested, this, [] {
            if (IPanelServices *panels = Services().Panels)
                panels->ShowProjectFiles();
        });
    TEditCommands::Install(this);
    TEditorEvents::Install(this);
    TErrorHint::Install(this);
    TLineColours::Install(this);
    // Comes after the settings are in use, because the new document's encoding, line breaks and
    // byte order mark are read from them.
    ApplyDefaultFileFormat();
    UpdateCaption();
}

TMainChildForm::~TMainChildForm() = default;

TSettingsStore &TMainChildForm::Settings() const
{
    return SettingsOrDefaults(m_settings);
}

// The new store has to be in place before watchSettings, which connects to whatever Settings()
// returns. Only the editor options, gutter and word wrap are applied here; other preferences reach
// the editor through actUpdate.
void TMainChildForm::SetSettings(TSettingsStore *settings)
{
    m_settings = settings;
    watchSettings();
    EditorCommandOptions();
    const TSettingsStore &s = Settings();
    EditMemo->setGutterVisible(s.value(Settings::chkEditorShowGutter_Checked));
    EditMemo->setWordWrap(s.value(Settings::chkEditorWordWrap_Checked));
}

void TMainChildForm::watchSettings()
{
    // Every change of an editor preference reaches the editor; a burst of changes
    // (the preferences dialog's OK) is applied once.
    disconnect(m_settingsWatch);
    // The first relevant change sets the flag and posts a zero timer; later ones return early, so
    // twenty changes in a row lead to one actUpdate. Dropping the old connection first keeps a
    // replaced store from driving this editor.
    m_settingsWatch = connect(&Settings(), &TSettingsStore::changed, this, [this](int index) {
        if (m_updateQueued || !TEditorPreferences::Affects(index))
            return;
        m_updateQueued = true;
        QTimer::singleShot(0, this, [this] {
            // Cleared before the update runs, so that a preference changed during actUpdate queues
            // another round instead of being lost.
            m_updateQueued = false;
            actUpdate();
        });
    });
}

void TMainChildForm::EditorCommandOptions()
{
    TEditorPreferences::ApplyOptions(*EditMemo, Settings());
}

void TMainChildForm::RefreshCaret()
{
    EditMemo->refreshCaret();
}

// Prepares the empty editor before any document is in it. The modified flag is cleared after the
// options are set, so the window starts out unmodified with its caret at the top.
void TMainChildForm::actFirstTimeSettings()
{
    const TSettingsStore &s = Settings();
    EditorCommandOptions();
    EditMemo->setShowSpecialChars(s.value(Settings::chkEditorShowSpecialChars_Checked));
    EditMemo->setGutterVisible(s.value(Settings::chkEditorShowGutter_Checked));
    EditMemo->setWordWrap(s.value(Settings::chkEditorWordWrap_Checked));
    EditMemo->setModifiedFlag(false);
    EditMemo->setSelectionPositions(0, 0);
    RefreshCaret();
}

// Applies all preferences again to a window in use. It needs the helpers made in the constructor,
// and it reads the auto-completion and auto-correction files again, so it is costlier than
// SetSettings and is best run once for a burst of changes.
void TMainChildForm::actUpdate()
{
    const TSettingsStore &s = Settings();
    EditorCommandOptions();
    TEditorPreferences::ApplyView(*EditMemo, s);
    AutoComplete->SetAutoCompleteList(AutoCompleteLoadLines());
    loadAutoCorrections(settingsAutoCorrectFile());
    acrAutoCorrect->SetEnabled(s.value(Settings::chkEditorAutoCorrectEnabled_Checked));
    acrAutoCorrect->SetOptions({s.value(Settings::chkEditorAutoCorrectIgnoreCase_Checked),
                                s.value(Settings::chkEditorAutoCorrectMaintainCase_Checked)});
    acrAutoCorrect->SetCorrectOnMouseDown(
        s.value(Settings::chkEditorAutoCorrectCorrectOnMouseDown_Checked));
    if (EditorToolbar) {
        // A new font or background reset the highlighter's styles: the scheme again.
        EditorToolbar->PopupEditorHighlighters->actSetSyntax();
        EditorToolbar->PopupEditorHighlighters->LoadHighlighterScheme();
    }
    EditMemo->viewport()->update();
}

// Returns the window to the state of a new, unnamed document under the current preferences. The
// modified flag and caret are reset last, after every step that could touch the editor.
void TMainChildForm::actLoadSettings()
{
    StoredName = caption(L::lblDefaultFilename);
    EditorCommandOptions();
    EditMemo->setWordWrap(Settings().value(Settings::chkEditorWordWrap_Checked));
    actUpdate();
    UpdateMainWindow();
    if (!ProgramFolder.isEmpty())
        // The portable edition's settings folder.
        loadAutoCorrections(QDir(ProgramFolder).filePath(QStringLiteral("User/AutoCorrect.dat")));
    EditMemo->setModifiedFlag(false);
    EditMemo->setSelectionPositions(0, 0);
    RefreshCaret();
}

// With an empty path or a missing file nothing is loaded and the corrections already held stay in
// force.
void TMainChildForm::loadAutoCorrections(const QString &path)
{
    if (QFile::exists(path))
        acrAutoCorrect->LoadFromFile(path);
}

void TMainChildForm::actAutoCorrectAll()
{
    if (!acrAutoCorrect->CorrectAll() && MainForm)
        MainForm->ShowStatusText(QStringLiteral("There is nothing to correct in the document."));
}

// With a main window this refreshes its list first, so the other users of AutoCompleteLoad see the
// new lines too; without one the settings folder is read directly.
QStringList TMainChildForm::AutoCompleteLoadLines()
{
    if (MainForm) {
        MainForm->actLoadAutoComplete();
        return MainForm->AutoCompleteLoad;
    }
    return TAutoCompleteList::LoadLines(SettingsFolder);
}

// A document without a file item has never been given a file; GetFileName then answers with
// StoredName, and Save turns into Save As.
int TMainChildForm::GetFileLocation() const
{
    if (!FileItem)
        return flNone;
    return FileItem->IsLocal() ? flLocal : flRemote;
}

QString TMainChildForm::GetFileName() const
{
    return FileItem ? FileItem->Path() : StoredName;
}

QString TMainChildForm::GetShortFileName() const
{
    if (FileItem)
        return FileItem->Name();
    // Without a separator both searches give -1, so the cut starts at 0 and the whole name is
    // kept; "a/b.php" has its slash at 1 and gives "b.php".
    const qsizetype cut = std::max(StoredName.lastIndexOf(QLatin1Char('/')),
                                   StoredName.lastIndexOf(QLatin1Char(':')));
    return StoredName.mid(cut + 1);
}

QString TMainChildForm::GetFileDir() const
{
    return FileItem ? FileItem->ParentPath() : QString();
}

QString TMainChildForm::GetDocumentPath(bool DirOnly) const
{
    if (!FileItem)
        return DirOnly ? QString() : StoredName;
    return DocumentPathOf(*FileItem, DirOnly);
}

// A remote path carries user, host and port, so equal paths on two servers stay different. The
// result serves as the document's identity for the code manager, the debugger, the projects and
// the recent files.
QString TMainChildForm::DocumentPathOf(const IDocumentFile &file, bool DirOnly)
{
    const QString path = DirOnly ? file.ParentPath() : file.Path();
    if (file.IsLocal())
        return path;
    return QStringLiteral("ftp://%1@%2:%3%4")
        .arg(file.UserName(), file.Host())
        .arg(file.Port())
        .arg(path);
}

QString TMainChildForm::GetDebuggerFileName() const
{
    return m_debuggerFileName.isEmpty() ? GetFileName() : m_debuggerFileName;
}

// An empty override means "same as the file". Storing the document's own name as empty lets
// GetDebuggerFileName follow a later rename instead of sticking to the old name.
void TMainChildForm::SetDebuggerFileName(const QString &Name)
{
    // Local names compare case-sensitively on this system.
    if (Name == GetFileName())
        m_debuggerFileName.clear();
    else
        m_debuggerFileName = Name;
}

bool TMainChildForm::Modified() const
{
    return EditMemo->modified();
}

namespace {
// The preferences' line-break style, encoding (left as it is when none is
// checked) and mark for documents.
void defaultDocumentFormat(const TSettingsStore &s, int *lineBreak, int *encoding, bool *withBom)
{
    // Windows wins whenever it is checked, even beside another style, and also when none is
    // checked; Unix comes before Mac.
    if (s.value(Settings::rbFileFormatUnix_Checked) && !s.value(Settings::rbFileFormatWin_Checked))
        *lineBreak = lbUnix;
    else if (s.value(Settings::rbFileFormatMac_Checked) &&
             !s.value(Settings::rbFileFormatWin_Checked))
        *lineBreak = lbMac;
    else
        *lineBreak = lbWindows;
    // The first checked encoding wins. With none checked *encoding is not written, so the caller
    // has to give it a value beforehand.
    if (s.value(Settings::rb_encoding_ansi_Checked))
        *encoding = encAnsi;
    else if (s.value(Settings::rb_encoding_utf8_Checked))
        *encoding = encUtf8;
    else if (s.value(Settings::rb_encoding_utf16le_Checked))
        *encoding = encUtf16LE;
    else if (s.value(Settings::rb_encoding_utf16be_Checked))
        *encoding = encUtf16BE;
    *withBom = s.value(Settings::chk_utf_bom_Checked);
}
} // namespace

void TMainChildForm::ApplyDefaultFileFormat()
{
    defaultDocumentFormat(Settings(), &LineBreak, &Encoding, &WithBOM);
    ShowFileFormat();
}

// The defaults are the document's present format, not the preferences'. LoadFromStream therefore
// calls ApplyDefaultFileFormat first; otherwise a reload would fall back on what the previous load
// had found.
TTextLoadOptions TMainChildForm::LoadOptions() const
{
    const TSettingsStore &s = Settings();
    TTextLoadOptions options;
    options.detectEncoding = s.value(Settings::chk_fileencoding_Checked);
    options.defaultEncoding = Encoding;
    options.defaultLineBreak = LineBreak;
    options.defaultWithBom = WithBOM;
    options.forceUtf8 = s.value(Settings::chkForceUTF_Checked);
    return options;
}

// The same options for a caller that has no window yet; the format comes straight from the
// preferences.
TTextLoadOptions TMainChildForm::DefaultLoadOptions(const TSettingsStore &s)
{
    TTextLoadOptions options;
    options.detectEncoding = s.value(Settings::chk_fileencoding_Checked);
    options.defaultEncoding = encAnsi; // a new window's, when no default is checked
    defaultDocumentFormat(s, &options.defaultLineBreak, &options.defaultEncoding,
                          &options.defaultWithBom);
    options.forceUtf8 = s.value(Settings::chkForceUTF_Checked);
    return options;
}

// True means go on loading. Text passes without a question; only data the decoder flagged as
// binary is put to the user.
bool TMainChildForm::ConfirmBinaryLoad(const QString &name, const TDecodedText &decoded)
{
    if (!decoded.binary)
        return true;
    return Prompts().AskOpenBinary(
        name + QStringLiteral("\r\n\r\nThis file does not look like a text file (it holds NUL "
                              "or control bytes). Open it anyway?"));
}

void TMainChildForm::LoadFromStream(const QByteArray &data)
{
    ApplyDefaultFileFormat();
    LoadDecoded(DocumentText::Decode(data, LoadOptions()), data.size(), data);
}

// Takes over the decoded format before the text, since showLongLines reads LineBreak, and clears
// the modified flag after it, since filling the editor counts as an edit. The sizes and format
// recorded here are what SaveToStream compares a later save with.
void TMainChildForm::LoadDecoded(const TDecodedText &decoded, qsizetype byteCount,
                                 const QByteArray &bytes)
{
    Encoding = decoded.encoding;
    WithBOM = decoded.withBom;
    LineBreak = decoded.lineBreak;
    // Emptied before the text is replaced: the editor's change notification would otherwise shift
    // the old document's breaks. The new breaks are set only once the new text is in place.
    OtherLineBreaks.Reset();
    // A line of exactly 1,048,576 characters still opens in the editor; one more sends the whole
    // document to the read-only view.
    if (TLongLineView::LongestLine(decoded.text) > TLongLineView::kLineBound) {
        EditMemo->setAllText(QString());
        showLongLines(decoded.text, bytes);
    } else {
        closeLongLines();
        EditMemo->setAllText(decoded.text);
    }
    OtherLineBreaks.Reset(decoded.otherBreaks);
    m_loadedBytes = byteCount;
    // Counted in bytes of the editor's text, not in characters. It is 0 for a document in the
    // long-line view, whose editor is empty.
    m_loadedTextBytes = EditMemo->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
    m_loadedEncoding = Encoding;
    m_loadedWithBom = WithBOM;
    m_lineBreaksChosen = false;
    ShowFileFormat();
    if (CodeChanged)
        if (ICodeManager *manager = codeManager())
            manager->EditorChanged(EditMemo);
    EditMemo->setModifiedFlag(false);
    // The file's time is noted at loading, so that CheckChangedOnDisk reports only what happens to
    // the file afterwards.
    if (GetFileLocation() == flLocal)
        FileAge = fileTime(GetFileName());
    UpdateCaption();
}

// Turns the document into the bytes to write, or nullopt when the user declines or the size check
// stops the save; a caller must then write nothing. It can change the document on the way:
// timestamps and trimming edit lines, and accepting UTF-8 changes Encoding for good.
std::optional<QByteArray> TMainChildForm::SaveToStream()
{
    const TSettingsStore &s = Settings();
    // The long-line view changes nothing: its text is written as it was read.
    const bool asShown = m_longLineView != nullptr;
    // The original bytes go out only while encoding, mark and line breaks are those they were read
    // with. Any choice of another format makes the view's text go through the encoder below.
    if (asShown && !m_longLineBytes.isNull() && Encoding == m_loadedEncoding
        && WithBOM == m_loadedWithBom && LineBreak == m_longLineBreak && !m_lineBreaksChosen)
        return m_longLineBytes;
    const bool timestamps = !asShown && s.value(Settings::btnTimestampOn_Checked);
    const bool trim = !asShown && s.value(Settings::chk_trim_save_Checked);
    if (timestamps || trim) {
        // Left wins over right if both are checked, and with neither checked both ends are
        // trimmed.
        const int mode = s.value(Settings::rb_trim_left_Checked)    ? trimLeft
                         : s.value(Settings::rb_trim_right_Checked) ? trimRight
                                                                    : trimBoth;
        // Taken once, so that every timestamp in the file shows the same moment.
        const QString now = DocumentText::TimestampText(QDateTime::currentDateTime());
        // The block makes all line changes a single undo step.
        EditMemo->beginUndoBlock();
        for (int i = 0; i < EditMemo->lineCount(); ++i) {
            const QString line = EditMemo->lineText(i);
            QString changed = line;
            if (timestamps)
                changed = DocumentText::RefreshTimestamps(changed, now);
            if (trim)
                changed = DocumentText::TrimLine(changed, mode);
            // Lines that come out the same are not written back, so a document with nothing to
            // refresh or trim gets no edits.
            if (changed != line)
                EditMemo->setLineText(i, changed);
        }
        EditMemo->endUndoBlock();
    }
    const bool detect = s.value(Settings::chk_fileencoding_Checked);
    const QString text = asShown ? m_longLineView->Text() : EditMemo->allText();
    const TLineBreaks &others = OtherLineBreaks.Breaks();
    TEncodedText encoded =
        DocumentText::Encode(text, Encoding, WithBOM, LineBreak, detect, 0, others);
    if (!encoded.lossless) {
        // Dropping characters the code page lacks would lose text without a word.
        const QChar bad = encoded.firstBad >= 0 ? text.at(encoded.firstBad) : QChar();
        // The character is shown with its code in at least four hex digits, for example U+20AC for
        // the euro sign, so that one without a visible shape can still be identified.
        const QString question =
            caption(L::lblCheckAge1) + QLatin1Char(' ') + GetFileName() + QStringLiteral("\r\n") +
            QStringLiteral("contains characters that the ANSI code page cannot hold "
                           "(first: \"%1\", U+%2). Save it as UTF-8 instead?")
                .arg(bad)
                .arg(bad.unicode(), 4, 16, QLatin1Char('0'));
        // Declining cancels the whole save rather than writing a file with characters missing.
        if (!Prompts().AskSaveAsUtf8(question))
            return std::nullopt;
        Encoding = encUtf8;
        encoded = DocumentText::Encode(text, Encoding, WithBOM, LineBreak, true, 0, others);
        UpdateMainWindow();
    }
    // The last guard against losing a file: in the format it was loaded in, text from
    // which nothing was removed cannot give fewer bytes than the file held.
    const long textBytes = EditMemo->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
    // Example: a file of 1000 bytes was loaded and no text was removed, yet only 700 bytes come
    // out, so the save is refused. If the editor's text has become shorter, by editing or by the
    // trimming above, or the format has changed, fewer bytes are normal and the check does not
    // apply.
    if (!asShown && detect && m_loadedBytes >= 0 && encoded.bytes.size() < m_loadedBytes
        && textBytes >= m_loadedTextBytes && Encoding == m_loadedEncoding
        && WithBOM == m_loadedWithBom && !m_lineBreaksChosen) {
        Prompts().ShowError(
            caption(L::lblFileSaveError1) + QLatin1Char(' ') + GetFileName() + QLatin1Char(' ')
            + caption(L::lblFileSaveError2)
            + QStringLiteral("\r\n\r\nIts text would be written as %1 bytes over a file of %2 "
                             "bytes although no text was removed.")
                  .arg(encoded.bytes.size())
                  .arg(m_loadedBytes));
        return std::nullopt;
    }
    return encoded.bytes;
}

// Writes at once and changes neither the file item, the modified flag nor the recorded sizes, so
// it suits a copy of the text.
bool TMainChildForm::SaveToFile(const QString &FileName)
{
    const std::optional<QByteArray> bytes = SaveToStream();
    return bytes && TSafeFile::write(FileName, *bytes);
}

// False means that nothing was started and the handler will not be called; true means only that
// the write has been handed over. Callers raise PendingSaves before this call and take it back
// themselves on false.
bool TMainChildForm::SaveToFSItem(const TDocumentFilePtr &item, IDocumentFile::Handler handler)
{
    const std::optional<QByteArray> bytes = SaveToStream();
    if (!bytes)
        return false;
    // Once written, the saved file is what a later save is measured against.
    const qsizetype size = bytes->size();
    // Captured now because the text or the format may change before the result arrives; the
    // records must describe the bytes that were sent.
    const long textBytes = EditMemo->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
    const int encoding = Encoding;
    const bool withBom = WithBOM;
    const int lineBreak = LineBreak;
    auto saved = [this, size, textBytes, encoding, withBom, lineBreak, written = *bytes,
                  handler = std::move(handler)](const TDocumentFileResult &result) {
        // After a failure the records stay as they were, since the file they describe was not
        // replaced.
        if (result.done) {
            if (m_longLineView) {
                m_longLineBytes = written;
                m_longLineBreak = lineBreak;
            }
            m_loadedBytes = size;
            m_loadedTextBytes = textBytes;
            m_loadedEncoding = encoding;
            m_loadedWithBom = withBom;
            m_lineBreaksChosen = false;
        }
        // A copy elsewhere (Copy to FTP) has nothing more to do.
        if (handler)
            handler(result);
    };
    // The wrapper receives the item as well as the handler, which runs through it when the save
    // ends.
    item->Save(*bytes, this,
               TDelayedProgress::Around(this, DocumentPathOf(*item), item, std::move(saved)));
    return true;
}

// Chooses between writing to the known file and asking for a name. A document without a file, a
// local file that has vanished and a read-only one all go to Save As; remote files are written
// without a check beforehand, and a failure is reported by the callback.
void TMainChildForm::actSave()
{
    switch (GetFileLocation()) {
    case flNone:
        actSaveAs();
        break;
    case flLocal: {
        const QFileInfo info(GetFileName());
        if (!info.exists()) {
            actSaveAs();
        } else if (!info.isWritable()) {
            Prompts().ShowError(caption(L::lblFileSaveError1) + QLatin1Char(' ') + GetFileName() +
                                QLatin1Char(' ') + caption(L::lblFileSaveError2) +
                                QStringLiteral("\r\n\r\n") + caption(L::lblFileSaveError3));
            actSaveAs();
        } else {
            SaveDocument();
        }
        break;
    }
    default:
        SaveDocument();
    }
    actCheckChanges();
}

void TMainChildForm::SaveDocument()
{
    if (!FileItem)
        return;
    // Kept locally because FileItem can be replaced once the save has started, while the backup
    // below still needs the item that was saved.
    const TDocumentFilePtr item = FileItem;
    // Raised before the call: the callback lowers it and may run before SaveToFSItem returns.
    ++PendingSaves;
    if (!SaveToFSItem(item, [this](const TDocumentFileResult &r) { DocumentSaved(r); })) {
        // No callback will come, so the count is taken back here, and a close that was waiting for
        // this save is given up.
        --PendingSaves;
        m_closeAfterSave = false;
        return;
    }
    const TSettingsStore &s = Settings();
    const QString root = s.value(Settings::edtFtpBackup_Text);
    // Only remote files get a backup copy, and only into a root folder that exists.
    if (item->IsLocal() || !s.value(Settings::chkFtpBackup_Checked) || root.isEmpty() ||
        !QFileInfo(root).isDir())
        return;
    const QString folder =
        BackupPath::MakeFolder(root, item->Host(), item->UserName(), item->ParentPath());
    const QString file = BackupPath::FileIn(folder, item->Name());
    // An empty name means the backup folder could not be made. The upload itself goes on
    // regardless.
    if (file.isEmpty()) {
        Prompts().ShowError(kBackupFailed);
        return;
    }
    const std::optional<QByteArray> bytes = SaveToStream();
    QString error;
    if (bytes && !TSafeFile::write(file, *bytes, TSafeFile::Access::Normal, &error))
        Prompts().ShowError(error + QStringLiteral("\r\n") + kBackupFailed);
}

void TMainChildForm::DocumentSaved(const TDocumentFileResult &result)
{
    // Lowered first, because the tests below and in finishSave ask whether any other save is still
    // running.
    --PendingSaves;
    if (result.done) {
        if (GetFileLocation() == flLocal)
            FileAge = fileTime(GetFileName());
        if (PendingSaves == 0) {
            // Has to precede UpdateBreakpointList, which does nothing while the document is
            // modified. With two saves under way only the last to finish gets here.
            EditMemo->setModifiedFlag(false);
            // The saved lines are where the breakpoints now belong.
            UpdateBreakpointList();
        }
        UpdateMainWindow();
        // The file's parent is told to reload, so that size and time shown there match the saved
        // file.
        if (FileItem)
            FileItem->ReloadParent();
    } else {
        Prompts().ShowError(
            saveFailedText(GetDocumentPath(), GetFileLocation() == flLocal, result.error));
    }
    // Comes last because it may close the window; nothing after it should count on the document
    // still being open.
    finishSave(result.done);
}

// Collects a start folder, a name, a filter and a suffix for the dialog, then checks the answer
// before anything is written. Each way out without a save clears m_closeAfterSave, because
// FormCloseQuery refuses every close while it is set.
void TMainChildForm::actSaveAs()
{
    const QString initial = GetFileName();
    QString startFolder;
    if (GetFileLocation() == flLocal && QFileInfo::exists(initial))
        startFolder = QFileInfo(initial).path();
    else if (GetFileLocation() == flNone)
        startFolder = newDocumentFolder();
    // Used when the highlighter is not in the table; the suffix is then empty and none is added to
    // the name.
    int filter = 8;
    QString suffix;
    for (const SaveFilter &f : kSaveFilters) {
        if (Highlighter == QLatin1String(f.highlighter)) {
            filter = f.filter;
            suffix = QLatin1String(f.suffix);
            break;
        }
    }
    // A document made from a template is of its kind, whatever highlights it (an HTML
    // page under the intelligent highlighter is still a page).
    QString shortName = GetShortFileName();
    const QString kind = property("NewDocumentKind").toString();
    if (GetFileLocation() == flNone && !kind.isEmpty()) {
        // The kind doubles as the suffix except for "c", which becomes "cs". A kind missing from
        // the table keeps its suffix but leaves the filter chosen by the highlighter.
        suffix = kind == QLatin1String("c") ? QStringLiteral("cs") : kind;
        for (const SaveFilter &f : kSaveFilters)
            if (suffix == QLatin1String(f.suffix)) {
                filter = f.filter;
                break;
            }
    }
    // Only a new document's bare name is completed: "page" with the suffix "php" is offered as
    // "page.php", while "page.inc" stays as it is.
    if (GetFileLocation() == flNone && !suffix.isEmpty() && QFileInfo(shortName).suffix().isEmpty())
        shortName += QLatin1Char('.') + suffix;
    const QString chosen = Prompts().AskSaveAsName(startFolder, shortName, filter, suffix);
    if (chosen.isEmpty()) {
        m_closeAfterSave = false;
        return;
    }
    // Cleaned before the comparison, so that another spelling of the same path still matches an
    // open document.
    const QString target = DocumentFiles::CleanLocalPath(chosen);
    // The document's own path is exempt, as saving over itself is allowed.
    if (IsDocumentOpen && target != GetDocumentPath() && IsDocumentOpen(target)) {
        Prompts().ShowError(caption(L::lblFileSaveError1) + QLatin1Char(' ') + GetFileName() +
                            QLatin1Char(' ') + caption(L::lblFileSaveError2) +
                            QStringLiteral("\r\n\r\n") + caption(L::lblFileSaveError1) +
                            QLatin1Char(' ') + chosen + QLatin1Char(' ') +
                            caption(L::lblFileSaveError4));
        m_closeAfterSave = false;
        return;
    }
    const QFileInfo info(target);
    if (info.exists() && !info.isWritable()) {
        Prompts().ShowError(caption(L::lblFileReadOnly));
        m_closeAfterSave = false;
        return;
    }
    // The item becomes FileItem only in FileItemChanged, after the write has succeeded; until
    // then, and after a failure, the document still belongs to its old file.
    const TDocumentFilePtr item = DocumentFiles::ForName(target);
    ++PendingSaves;
    if (!SaveToFSItem(item,
                      [this, item](const TDocumentFileResult &r) { FileItemChanged(r, item); })) {
        --PendingSaves;
        m_closeAfterSave = false;
    }
}

// Completes a Save As. On success the document moves to the new file and everyone who knows it by
// path is told; on failure the message names the intended target, not the file it still belongs
// to.
void TMainChildForm::FileItemChanged(const TDocumentFileResult &result,
                                     const TDocumentFilePtr &item)
{
    --PendingSaves;
    if (result.done) {
        m_debuggerFileName.clear();
        // Read before FileItem changes, since the debugger and the signal's receivers know the
        // document by this path.
        const QString oldPath = GetDocumentPath();
        FileItem = item;
        tellPathChanged(oldPath);
        if (PendingSaves == 0) {
            EditMemo->setModifiedFlag(false);
            UpdateBreakpointList();
        }
        AddToRecentFiles();
        UpdateMainWindow();
        if (GetFileLocation() == flLocal) {
            FileAge = fileTime(GetFileName());
            LastUsedFolder = QFileInfo(GetFileName()).path();
        }
        UpdateTabCaption();
        actCheckChanges();
        // Sent after the title, tab and file time are up to date, so that a receiver asking the
        // document sees only the new state.
        emit DocumentPathChanged(oldPath);
    } else {
        Prompts().ShowError(saveFailedText(DocumentPathOf(*item), item->IsLocal(), result.error));
    }
    finishSave(result.done);
}

QString TMainChildForm::newDocumentFolder() const
{
    // The loaded project's first local folder, else the folder last used.
    if (IProjectServices *projects = Services().Projects)
        if (IXMLProjectType *project = projects->CurrentProject())
            for (const TWorkspaceItemRef &item : projects->WorkspaceItems(project))
                if (item.ClassName == QLatin1String("TFSLocalDirectoryItem") &&
                    QFileInfo(item.Path).isDir())
                    return item.Path;
    return LastUsedFolder;
}

void TMainChildForm::AddToRecentFiles()
{
    if (FileItem && AppSettings)
        AppSettings->State.Recent.add(GetDocumentPath());
}

void TMainChildForm::RenameDocument(const QString &newName)
{
    if (newName.isEmpty())
        return;
    if (!FileItem) {
        // Without a file there is nothing to rename on disk: just the name shown, and offered by
        // Save As, changes.
        StoredName = newName;
        UpdateCaption();
        return;
    }
    const QString oldPath = GetDocumentPath();
    // The old path travels with the callback, because it can no longer be asked for once the item
    // carries its new name.
    FileItem->Rename(newName, this, [this, oldPath](const TDocumentFileResult &r) {
        FileItemRenamed(r, oldPath);
    });
}

// After a failure the document keeps its path and nobody is notified. The steps after a success
// match those of a Save As, except that the modified state is left alone, since no text was
// written.
void TMainChildForm::FileItemRenamed(const TDocumentFileResult &result, const QString &oldPath)
{
    if (!result.done) {
        Prompts().ShowError(result.error);
        return;
    }
    m_debuggerFileName.clear();
    if (GetFileLocation() == flLocal)
        FileAge = fileTime(GetFileName());
    tellPathChanged(oldPath);
    AddToRecentFiles();
    UpdateMainWindow();
    UpdateTabCaption();
    actCheckChanges();
    emit DocumentPathChanged(oldPath);
}

// Call it only after the document has its new path, which is read here. The code manager finds the
// file by its editor, the debugger by its old path.
void TMainChildForm::tellPathChanged(const QString &oldPath)
{
    const QString newPath = GetDocumentPath();
    if (ICodeManager *manager = codeManager())
        manager->RenameFile(EditMemo, newPath);
    if (IDebuggerServices *debugger = Services().Debugger)
        debugger->RenameFile(oldPath, newPath);
}

void TMainChildForm::finishSave(bool done)
{
    // Sent for success and failure alike, and before the window can close.
    emit SaveFinished(done);
    if (!done) {
        m_closeAfterSave = false;
        return;
    }
    // With two saves running, the first to finish leaves the flag set and the second closes the
    // window. PendingSaves and the modified flag must therefore be settled before this call.
    if (m_closeAfterSave && PendingSaves == 0 && !Modified()) {
        m_closeAfterSave = false;
        close();
    }
}

// Reads the file again and replaces the text, including unsaved edits; asking the user first is up
// to the caller. If the read fails, the present text stays.
void TMainChildForm::ReloadDocument()
{
    if (!FileItem)
        return;
    FileItem->Load(this, TDelayedProgress::Around(this, GetDocumentPath(), FileItem,
                                                  [this](const TDocumentFileResult &r) {
                                                      if (r.done)
                                                          LoadFromStream(r.data);
                                                  }));
}

// Compares the file's time with the one noted at the last load or save. Force skips the
// preference, but remote documents, new ones and files that no longer exist are still passed over.
void TMainChildForm::CheckChangedOnDisk(bool Force)
{
    if (!Force && !Settings().value(Settings::chk_automatic_detect_document_changes_Checked))
        return;
    if (GetFileLocation() != flLocal || CheckingChanges || !QFileInfo::exists(GetFileName()))
        return;
    // A modal question lets other events through, and one of them could start this check again;
    // the flag keeps a second question from opening on top of the first.
    CheckingChanges = true;
    const QDateTime seen = fileTime(GetFileName());
    if (seen != FileAge) {
        FileAge = seen; // the same change is asked about once
        const QString question = caption(L::lblCheckAge1) + QLatin1Char(' ') + GetFileName() +
                                 QStringLiteral("\r\n") + caption(L::lblCheckAge2);
        if (Prompts().AskReload(question)) {
            ReloadDocument();
        } else {
            // The text kept here differs from the file now, so it counts as unsaved even if nobody
            // typed.
            EditMemo->setModifiedFlag(true);
            UpdateMainWindow();
        }
    }
    CheckingChanges = false;
}

void TMainChildForm::actGetFileFormat()
{
    // A style picked by the user is written on every line.
    OtherLineBreaks.Reset();
    // Lifts the size check in SaveToStream: going from CRLF to LF in a file of 500 lines saves
    // about 500 bytes without any loss of text.
    m_lineBreaksChosen = true;
    EditMemo->setModifiedFlag(true);
    UpdateMainWindow();
}

// Builds the notice bar and the view on first use and refills them on later calls. LineBreak must
// already be that of the new text, as it is recorded here for the decision to write the original
// bytes back.
void TMainChildForm::showLongLines(const QString &text, const QByteArray &bytes)
{
    if (!m_longLineView) {
        auto *layout = qobject_cast<QVBoxLayout *>(this->layout());
        const int at = layout->indexOf(EditMemo);
        m_longLineBar = new QFrame(this);
        m_longLineBar->setObjectName(QStringLiteral("LongLineBar"));
        auto *bar = static_cast<QFrame *>(m_longLineBar);
        bar->setFrameShape(QFrame::StyledPanel);
        bar->setAutoFillBackground(true);
        bar->setBackgroundRole(QPalette::ToolTipBase);
        auto *row = new QHBoxLayout(bar);
        row->setContentsMargins(6, 3, 6, 3);
        auto *label = new QLabel(bar);
        label->setObjectName(QStringLiteral("LongLineText"));
        label->setWordWrap(true);
        row->addWidget(label, 1);
        auto *edit = new QPushButton(QStringLiteral("Edit anyway"), bar);
        edit->setObjectName(QStringLiteral("LongLineEdit"));
        row->addWidget(edit);
        connect(edit, &QPushButton::clicked, this, [this] { EditLongLineAnyway(); });
        m_longLineView = new TLongLineView(this);
        connect(m_longLineView->verticalScrollBar(), &QScrollBar::valueChanged, this,
                [this] { showPosition(); });
        // The bar takes the editor's place in the layout and the view the next one, which moves
        // the hidden editor behind both; once they are deleted it is alone again.
        layout->insertWidget(at, m_longLineBar);
        layout->insertWidget(at + 1, m_longLineView);
    }
    // Found by its object name, as no member keeps the label; a new name has to be changed in both
    // places.
    m_longLineBar->findChild<QLabel *>(QStringLiteral("LongLineText"))
        ->setText(QStringLiteral("This file has a line of %1 characters, too long to edit. "
                                 "It is shown read-only; saving writes it as it was read.")
                      .arg(QLocale().toString(TLongLineView::LongestLine(text))));
    m_longLineView->SetText(text);
    m_longLineBar->show();
    m_longLineView->show();
    m_longLineBytes = bytes;
    m_longLineBreak = LineBreak;
    // The editor stays, empty, for everything that asks it about the document; keys
    // and focus meant for it reach the view.
    EditMemo->setReadOnly(true);
    EditMemo->hide();
    EditMemo->setFocusProxy(m_longLineView);
    m_longLineView->setFocus();
}

void TMainChildForm::closeLongLines()
{
    if (!m_longLineView)
        return;
    // Removed before the view is deleted, so that the editor takes the focus itself again.
    EditMemo->setFocusProxy(nullptr);
    delete m_longLineBar;
    delete m_longLineView;
    // A null view is how the saving, the position display and EditLongLineAnyway tell that the
    // editor holds the text.
    m_longLineBar = nullptr;
    m_longLineView = nullptr;
    m_longLineBytes = QByteArray();
    EditMemo->setReadOnly(false);
    EditMemo->show();
}

// True means that the editor now holds the text, also when it did so before; false means the user
// declined and the read-only view stays.
bool TMainChildForm::EditLongLineAnyway()
{
    if (!m_longLineView)
        return true;
    const QString question =
        GetDocumentPath() + QStringLiteral("\r\n\r\n")
        + QStringLiteral("Editing a line of %1 characters can take minutes and more than a "
                         "gigabyte of memory, and the window does not answer meanwhile. "
                         "Edit it anyway?")
              .arg(QLocale().toString(TLongLineView::LongestLine(m_longLineView->Text())));
    if (!Prompts().AskEditLongLine(question))
        return false;
    // Fetched before closeLongLines deletes the view that holds it.
    const QString text = m_longLineView->Text();
    const bool modified = Modified();
    closeLongLines();
    EditMemo->setAllText(text);
    // From here on the editor's text is what a save is measured against.
    m_loadedTextBytes = EditMemo->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
    // Moving the text into the editor is no change by the user, so the state from before is put
    // back.
    EditMemo->setModifiedFlag(modified);
    EditMemo->setFocus();
    UpdateMainWindow();
    return true;
}

IDocumentPrompts::Answer TMainChildForm::AskSaveChanges()
{
    const QString question = GetDocumentPath() + QStringLiteral("\n\n") +
                             caption(L::lblFileIsModified1) + QLatin1Char('\n') +
                             caption(L::lblFileIsModified2);
    return Prompts().AskSaveChanges(question);
}

// True lets the window close now. Yes starts a save and still answers false, because the result
// may come later; finishSave then closes the window itself.
bool TMainChildForm::FormCloseQuery()
{
    if (m_closeAfterSave)
        return false; // its save is still running
    // An answer given earlier through CloseAnswered counts only when no save is running; otherwise
    // the question is asked again.
    if (!Modified() || (CloseAnswered && PendingSaves == 0))
        return true;
    switch (AskSaveChanges()) {
    case IDocumentPrompts::Answer::No:
        return true;
    case IDocumentPrompts::Answer::Yes:
        // The window closes when the save has succeeded; a failed or refused
        // save leaves it open with its text.
        m_closeAfterSave = true;
        actSave();
        // No save was left running, for instance because the file dialog was cancelled, so nothing
        // would clear the flag later and the window could not be closed any more.
        if (PendingSaves == 0)
            m_closeAfterSave = false;
        break;
    case IDocumentPrompts::Answer::Cancel:
        break;
    }
    // Reached after Yes as well as Cancel: in both cases this window stays open for now, and
    // whoever is closing the whole program has to know that.
    if (MainFormCore)
        MainFormCore->CloseCancelled = true;
    return false;
}

// FormClose runs only after the close has been agreed to, while editor and path are still intact;
// Closed is sent last.
void TMainChildForm::closeEvent(QCloseEvent *event)
{
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    FormClose();
    event->accept();
    emit Closed();
}

void TMainChildForm::DeleteTempFiles()
{
    for (qsizetype i = 0; i < DocumentTempFiles.size();) {
        bool deleted = false;
        // A file may still be in use for a moment, so deletion is tried ten times with 10 ms
        // between, at most about 100 ms a file, during which the window does not respond. A file
        // already gone counts as deleted.
        for (int attempt = 0; attempt < 10 && !deleted; ++attempt) {
            deleted =
                QFile::remove(DocumentTempFiles.at(i)) || !QFile::exists(DocumentTempFiles.at(i));
            if (!deleted)
                QThread::msleep(10);
        }
        // The index moves on only past a file that stays in the list; after a removal the next
        // entry has slid into its place.
        if (deleted)
            DocumentTempFiles.removeAt(i);
        else
            ++i;
    }
}

// Makes the document known to the code manager: first the path, then the editor that shows it,
// then that editor as the active one. From here on the editor's changes are reported.
void TMainChildForm::RegisterWithCodeManager()
{
    CodeChanged = true;
    if (ICodeManager *manager = codeManager()) {
        const QString path = GetDocumentPath();
        manager->AddFile(path);
        manager->AttachEditor(path, EditMemo);
        manager->SetActiveEditor(EditMemo);
    }
}

// Gives back what the document holds elsewhere. The bookmarks come first, while the editor still
// has its marks, and the editor is detached before its file is dropped; files of the current
// project stay known to the code manager.
void TMainChildForm::FormClose()
{
    StoreBookmarks();
    // Unsaved edits may have moved the breakpoint marks; the file on disk has
    // the lines of the snapshot.
    if (Modified())
        RestoreBreakpoints();
    DeleteTempFiles();
    if (ICodeManager *manager = codeManager()) {
        manager->DetachEditor(EditMemo);
        if (!IsInProject())
            manager->RemoveFile(GetDocumentPath());
    }
}

// The nearest tab widget above this window, or null when it is not in one; the document then never
// counts as active.
QTabWidget *TMainChildForm::TabHost() const
{
    for (QWidget *w = parentWidget(); w; w = w->parentWidget())
        if (auto *tabs = qobject_cast<QTabWidget *>(w))
            return tabs;
    return nullptr;
}

bool TMainChildForm::IsActiveDocument() const
{
    const QTabWidget *tabs = TabHost();
    return tabs && tabs->currentWidget() == this;
}

void TMainChildForm::FormActivate()
{
    // Selecting the tab below can activate this window again, and the inner call would repeat
    // everything.
    if (m_activating)
        return;
    m_activating = true;
    QTabWidget *tabs = TabHost();
    const bool mainClosing = MainFormCore && MainFormCore->Closing;
    if (tabs && !mainClosing && tabs->currentWidget() != this)
        tabs->setCurrentWidget(this);
    if (CodeChanged)
        if (ICodeManager *manager = codeManager())
            manager->SetActiveEditor(EditMemo);
    if (IProjectServices *projects = Services().Projects)
        projects->CheckProjectLabel();
    EditMemo->viewport()->update();
    ShowFileFormat();
    UpdateCaption();
    if (!mainClosing && Services().CodeInsight)
        Services().CodeInsight->SetInspectorEditor(EditMemo);
    // The intelligent highlighter is shared: its languages follow this caret now.
    m_lastCaret = QPoint(-1, -1);
    EditMemoStatusChange();
    UpdateMainWindow();
    UpdateEditCommands();
    m_activating = false;
}

void TMainChildForm::FormDeactivate()
{
    hideErrorHint();
}

void TMainChildForm::hideErrorHint()
{
    if (auto *hint = findChild<QWidget *>(QStringLiteral("PhpErrorHint")))
        hint->hide();
}

// Gives every match, as a menu item and a toolbar button may share a name. The search starts at
// the top-level window, so it covers the main window when the document sits inside it.
QList<QAction *> TMainChildForm::FindCommands(const QString &name) const
{
    return window()->findChildren<QAction *>(name);
}

namespace {
// Every action of the window tree whose object name is in names: one walk for
// the whole set, as this runs at every caret move.
QList<QAction *> actionsNamed(const QObject *root, std::initializer_list<const char *> names)
{
    QList<QAction *> found;
    if (!root)
        return found;
    for (QAction *action : root->findChildren<QAction *>()) {
        const QString name = action->objectName();
        if (name.isEmpty())
            continue;
        for (const char *wanted : names)
            if (name == QLatin1String(wanted)) {
                found << action;
                // Ends the inner loop, so an action is listed once even if a name is given twice.
                break;
            }
    }
    return found;
}
} // namespace

void TMainChildForm::setCommandsEnabled(std::initializer_list<const char *> names,
                                        bool enabled) const
{
    // The main window's tree holds this window's own actions too.
    for (QAction *action : actionsNamed(window(), names))
        action->setEnabled(enabled);
}

void TMainChildForm::setCommandsChecked(std::initializer_list<const char *> names,
                                        bool checked) const
{
    for (QAction *action : actionsNamed(window(), names))
        action->setChecked(checked);
}

void TMainChildForm::setStatusText(const char *labelName, const QString &text) const
{
    // Only the active document speaks for the main window.
    QWidget *top = window();
    // A window standing alone is its own top level and has no status bar to write to.
    if (top == this || !IsActiveDocument())
        return;
    auto *label = top->findChild<QLabel *>(QLatin1String(labelName));
    if (auto *status = qobject_cast<TStatusLabel *>(label))
        status->SetText(text);
    else if (label)
        label->setText(text);
}

void TMainChildForm::showPosition() const
{
    if (m_longLineView) {
        // The view has no caret: its top row's start stands for it.
        qsizetype top = 0;
        qsizetype column = 0;
        m_longLineView->TopPosition(&top, &column);
        setStatusText("PositionLabel", TMainStatusBar::PositionText(top + 1, column + 1));
        return;
    }
    // The column is shown in characters, counted from 1 like the line.
    const int line = EditMemo->caretLine();
    // The caret's column is a byte offset in the UTF-8 line. After the "é" of "éa" it is 2; the
    // two bytes decode to one character, so column 2 is shown instead of 3.
    const int column =
        int(QString::fromUtf8(EditMemo->lineUtf8(line).left(EditMemo->caretColumn())).size());
    setStatusText("PositionLabel", TMainStatusBar::PositionText(line + 1, column + 1));
}

// Runs at each caret move and each change of the modified state, so the full refresh of the main
// window is kept for a state that really changed; otherwise only the position is updated.
void TMainChildForm::EditMemoStatusChange()
{
    const bool modified = Modified();
    if (IsActiveDocument())
        setCommandsEnabled({"MenuItemFileSave", "ItemSave"}, modified);
    CodeChanged = true;
    if (modified != m_lastModified) {
        m_lastModified = modified;
        UpdateMainWindow();
    } else {
        showPosition();
    }
    if (IsActiveDocument() && Services().CodeInsight)
        Services().CodeInsight->SetInspectorEditor(EditMemo);
    // Intelligent highlighting dims the languages the caret is not in.
    const QPoint caret(EditMemo->caretColumn(), EditMemo->caretLine());
    if (caret != m_lastCaret) {
        m_lastCaret = caret;
        // A valid timer means that updateActiveLanguages is already waiting; it reads the caret
        // when it resumes, so a second chain of timers is not needed.
        if (!m_languagesWait.isValid())
            updateActiveLanguages();
    }
}

// Calls itself by timer until the styling has reached the caret. m_languagesWait marks such a wait
// and is invalidated on each way out that does not wait further; left valid, it would stop later
// caret moves from updating the languages.
void TMainChildForm::updateActiveLanguages()
{
    IWebLanguageServices *web = Services().WebLanguage;
    if (!web || Highlighter != QLatin1String("Intelligent highlighting")) {
        m_languagesWait.invalidate();
        return;
    }
    // The languages at the caret need the styling of every line above it: a caret far
    // ahead of the idle styling waits for it, and then the caret of that moment counts.
    if (EditMemo->waitForStylingAtCaret(m_languagesWait)) {
        QTimer::singleShot(EditorControl::StyleWaitStepMs, this,
                           &TMainChildForm::updateActiveLanguages);
        return;
    }
    m_languagesWait.invalidate();
    web->UpdateActiveLanguagesAtCaret(EditMemo, nullptr);
}

// Brings everything shown about this document up to date: toolbar switches, status labels,
// commands and captions. It searches the window for actions several times, so it is meant for
// changes of state rather than for each keystroke.
void TMainChildForm::UpdateMainWindow()
{
    if (EditorToolbar)
        EditorToolbar->UpdateSwitches();
    hideErrorHint();
    const bool active = IsActiveDocument();
    if (active) {
        setCommandsChecked({"itemWordwrap", "btn_toolbar_wordwrap"}, EditMemo->wordWrap());
        setCommandsChecked({"btn_toolbar_gutter"}, EditMemo->gutterVisible());
    }
    // Only a local file shows its folder; for others the label is cleared, so that the previous
    // document's folder does not remain.
    setStatusText("InfoLabel",
                  GetFileLocation() == flLocal ? QLatin1Char(' ') + GetFileDir() : QString());
    showPosition();
    const TSettingsStore &s = Settings();
    // An invalid colour is passed when the preference is off, so that no line stands out.
    EditMemo->setActiveLineColour(
        s.value(Settings::chkEditorActiveLine_Checked)
            ? TEditorPreferences::Colour(s.value(Settings::colEditorActiveLineColor_SelectedColor))
            : QColor());
    actCheckChanges();
    const bool modified = Modified();
    setStatusText("ModifiedLabel", modified ? TMainStatusBar::ModifiedText() : QString());
    if (active) {
        setCommandsEnabled({"MenuItemFileSave", "ItemSave"}, modified);
        setCommandsEnabled({"MenuItemEditUndo", "ItemUndo", "EditPopupUndo"},
                           EditMemo->undoAvailable());
        setCommandsEnabled({"MenuItemEditRedo", "ItemRedo", "EditPopupRedo"},
                           EditMemo->isRedoAvailable());
    }
    UpdateCaption();
}

void TMainChildForm::UpdateEditCommands()
{
    updateSelectionCommands();
    // Only text counts: with nothing but an image on the clipboard Paste is disabled.
    if (IsActiveDocument())
        setCommandsEnabled({"MenuItemEditPaste", "ItemPaste", "EditPopupPaste"},
                           !QGuiApplication::clipboard()->text().isEmpty());
}

void TMainChildForm::updateSelectionCommands()
{
    // A command that changes the text thousands of times holds the editor's updates:
    // the position and the commands, each a search of the window, follow once at its end.
    m_selectionCommandsDue = EditMemo->isUpdating();
    if (m_selectionCommandsDue)
        return;
    showPosition();
    if (!IsActiveDocument())
        return;
    setCommandsEnabled({"MenuItemEditCut", "MenuItemEditCopy", "ItemCut", "ItemCopy", "btn_indent",
                        "btn_unindent", "ItemIndent", "ItemUnIndent", "EditPopupCut",
                        "EditPopupCopy"},
                       EditMemo->hasSelection());
}

// Only ever switches the modified sign and Save on; switching them off is left to
// UpdateMainWindow. A document that has a file gets this only with the "show file" preference set.
void TMainChildForm::actCheckChanges()
{
    if (Modified() && (!FileItem || Settings().value(Settings::chkFilesystemShowFile_Checked))) {
        setStatusText("ModifiedLabel", TMainStatusBar::ModifiedText());
        if (IsActiveDocument())
            setCommandsEnabled({"MenuItemFileSave", "ItemSave"}, true);
    }
    UpdateCaption();
}

void TMainChildForm::UpdateCaption()
{
    const bool modified = Modified();
    // The window title may show the full path, while the tab further down keeps the short name to
    // save room.
    QString title = Settings().value(Settings::chkFilesystemShowFile_Checked) ? GetDocumentPath()
                                                                              : GetShortFileName();
    if (modified)
        title += QStringLiteral(" *");
    setWindowTitle(title);
    // The main window's title names the document in front, then the program.
    if (MainFormCore && IsActiveDocument() && window() != this)
        window()->setWindowTitle(title + QStringLiteral(" - ") + MainFormCore->Caption());
    if (QTabWidget *tabs = TabHost()) {
        const int i = tabs->indexOf(this);
        // The result is -1 when this window is not itself a page of that tab widget.
        if (i >= 0) {
            // "&" would otherwise underline the next letter.
            QString text = GetShortFileName().replace(QLatin1Char('&'), QStringLiteral("&&"));
            if (modified)
                text += QStringLiteral(" *");
            tabs->setTabText(i, text);
            tabs->setTabIcon(i, GetFileLocation() == flRemote
                                    ? style()->standardIcon(QStyle::SP_DriveNetIcon)
                                    : QIcon());
        }
    }
    // Sent on every call, even when nothing changed, so a receiver must not call back into
    // UpdateCaption.
    emit StateChanged();
}

// For a new path: besides the texts, the breakpoint marks are laid again, because the debugger
// looks them up by path.
void TMainChildForm::UpdateTabCaption()
{
    if (QTabWidget *tabs = TabHost()) {
        const int i = tabs->indexOf(this);
        if (i >= 0)
            tabs->setTabToolTip(i, GetDocumentPath());
    }
    UpdateCaption();
    if (IDebuggerServices *debugger = Services().Debugger)
        debugger->ApplyBreakpointMarks(EditMemo, GetDocumentPath());
}

void TMainChildForm::ShowFileFormat()
{
    // These tables are indexed by the line-break and encoding constants, so their order must
    // follow those constants. The last encoding text is empty because the ANSI name is asked for
    // at run time.
    static const char *const kStyles[] = {" Windows (CRLF) | ", " Unix (LF) | ",
                                          " Mac (CR) | "};
    static const char *const kStyleItems[] = {"FileFormatWin", "FileFormatUnix", "FileFormatMac"};
    static const char *const kEncodings[] = {"UTF-8", "UTF-16 LE", "UTF-16 BE", ""};
    static const char *const kEncodingItems[] = {"btn_encoding_utf8", "btn_encoding_utf16le",
                                                 "btn_encoding_utf16be", "btn_encoding_ansi"};
    if (!IsActiveDocument())
        return;
    QString label;
    // A file that brought Unicode line separators keeps them; no command sets that style.
    if (LineBreak >= lbWindows && LineBreak <= lbMac) {
        label = QLatin1String(kStyles[LineBreak]);
        for (QAction *action : FindCommands(QLatin1String(kStyleItems[LineBreak])))
            action->setChecked(true);
    } else {
        label = QStringLiteral(" Unicode LS | ");
        // None of the styles matches: the exclusive group is opened to clear them.
        for (QAction *action : FindCommands(QLatin1String(kStyleItems[0]))) {
            QActionGroup *group = action->actionGroup();
            if (!group)
                continue;
            const QActionGroup::ExclusionPolicy policy = group->exclusionPolicy();
            // An exclusive group keeps one action checked and would refuse to clear it; the policy
            // is put back right after.
            group->setExclusionPolicy(QActionGroup::ExclusionPolicy::None);
            for (QAction *item : group->actions())
                item->setChecked(false);
            group->setExclusionPolicy(policy);
        }
    }
    if (Encoding >= encUtf8 && Encoding <= encAnsi) {
        label += Encoding == encAnsi ? AnsiEncodingName() : QLatin1String(kEncodings[Encoding]);
        setCommandsChecked({kEncodingItems[Encoding]}, true);
    }
    setStatusText("EncodingFormat", label);
    const bool unicode = Encoding != encAnsi;
    // The mark is shown as checked only for Unicode encodings; WithBOM itself keeps its value
    // under ANSI.
    setCommandsChecked({"btn_encoding_BOM"}, WithBOM && unicode);
    for (QAction *action : FindCommands(QStringLiteral("btn_encoding_BOM")))
        action->setVisible(unicode && Settings().value(Settings::chk_fileencoding_Checked));
}

// Takes a snapshot of the breakpoint marks that fits the file on disk. While the text is modified
// the marks may have moved away from the saved lines, so the older snapshot is kept.
void TMainChildForm::UpdateBreakpointList()
{
    if (Modified() || BreakpointsRestoring)
        return;
    QList<TBreakpoint> list;
    for (int line : EditMemo->linesWithMark(kBreakpointMark))
        list.append({true, line + 1});
    for (int line : EditMemo->linesWithMark(kDisabledBreakpointMark))
        list.append({false, line + 1});
    // The two passes gave all enabled breakpoints first and then the disabled ones; sorting mixes
    // them by line, and being stable it keeps the enabled one first where both share a line.
    std::stable_sort(list.begin(), list.end(),
                     [](const TBreakpoint &a, const TBreakpoint &b) { return a.Line < b.Line; });
    Breakpoints = list;
}

// Puts the snapshot back into the debugger in place of its present breakpoints for this file;
// FormClose uses it when unsaved edits are dropped.
void TMainChildForm::RestoreBreakpoints()
{
    IDebuggerServices *debugger = Services().Debugger;
    if (!debugger)
        return;
    // Clearing and adding change the marks, and UpdateBreakpointList would then overwrite the list
    // this loop is reading. The flag makes it return at once.
    BreakpointsRestoring = true;
    const QString path = GetDocumentPath();
    debugger->ClearFileBreakpoints(path);
    for (const TBreakpoint &b : std::as_const(Breakpoints))
        debugger->AddBreakpoint(path, b.Line, b.Enabled);
    BreakpointsRestoring = false;
}

void TMainChildForm::StoreBookmarks(int Placed, int Cleared)
{
    IProjectServices *projects = Services().Projects;
    IXMLProjectType *project = projects ? projects->CurrentProject() : nullptr;
    // Skipped while the text is modified, since the lines of the marks might not be those of the
    // saved file.
    if (project && !Modified())
        projects->StoreBookmarks(project, EditMemo, GetDocumentPath(), Cleared, Placed);
}

void TMainChildForm::RestoreBookmarks()
{
    IProjectServices *projects = Services().Projects;
    if (IXMLProjectType *project = projects ? projects->CurrentProject() : nullptr)
        projects->RestoreBookmarks(project, EditMemo, GetDocumentPath());
}

// A document never saved has no path to look for, so it is not in any project.
bool TMainChildForm::IsInProject() const
{
    IProjectServices *projects = Services().Projects;
    IXMLProjectType *project = projects ? projects->CurrentProject() : nullptr;
    if (!project || GetFileLocation() == flNone)
        return false;
    return projects->IsInProject(GetDocumentPath());
}

// The end of a copy sent elsewhere: the document keeps its own file and state, and only the
// target's parent folder is read again.
void TMainChildForm::UploadFinished(const TDocumentFileResult &result, const TDocumentFilePtr &item)
{
    if (result.done && item)
        item->ReloadParent();
}
