#include "app/ui/mainchildform.h"

#include "app/document/autocompletelist.h"
#include "app/document/backuppath.h"
#include "app/document/documenttext.h"
#include "app/frmconstants.h"
#include "app/mainformcore.h"
#include "app/programfolders.h"
#include "app/services/iweblanguageservices.h"
#include "app/services/services.h"
#include "app/settings/settingspersistence.h"
#include "app/settings/settingsstore.h"
#include "app/ui/autocomplete.h"
#include "app/ui/autocorrect.h"
#include "app/ui/editorpreferences.h"
#include "app/ui/editortoolbar.h"
#include "app/ui/highlightermenu.h"
#include "app/ui/mainform.h"
#include "app/ui/messageboxprompts.h"
#include "app/util/safefile.h"
#include "platform/ui/editorcontrol.h"

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QAction>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

namespace {
IDocumentPrompts *g_prompts = nullptr;

QString caption(TfrmConstants::Label label)
{
    return frmConstants ? frmConstants->Caption(label) : TfrmConstants::BaseCaption(label);
}

using L = TfrmConstants::Label;

const QString kBackupFailed =
    QStringLiteral("Backup cannot be created. Set a valid path to your backup folder.");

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
constexpr SaveFilter kSaveFilters[] = {
    {"HTML", 3, "html"},     {"C#", 2, "cs"},       {"CSS", 1, "css"},
    {"JavaScript", 5, "js"}, {"PHP", 8, "php"},     {"Intelligent highlighting", 8, "php"},
    {"Python", 9, "py"},     {"Ruby", 10, "rb"},    {"SQL", 12, "sql"},
    {"XML", 13, "xml"},      {"Java", 4, "java"},   {"VBScript", 6, "vbs"},
    {"Perl", 7, "pl"},       {"Smarty", 11, "tpl"},
};
} // namespace

std::function<bool(const QString &)> TMainChildForm::IsDocumentOpen;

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
    setAttribute(Qt::WA_DeleteOnClose);
    EditMemo = new EditorControl(this);
    EditMemo->setObjectName(QStringLiteral("EditMemo"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(EditMemo);
    StoredName = caption(L::lblDefaultFilename);
    connect(EditMemo, &QsciScintilla::modificationChanged, this, [this] { UpdateCaption(); });

    connect(EditMemo, &EditorControl::lineBreakTyped, this, [this] {
        if (Settings().value(Settings::chkEditorAutoIndentBracket_Checked))
            TEditorPreferences::IndentBracket(*EditMemo);
    });
    actFirstTimeSettings();
    acrAutoCorrect = new TAutoCorrect(EditMemo);
    if (!SettingsFolder.isEmpty())
        loadAutoCorrections(QDir(SettingsFolder).filePath(QStringLiteral("AutoCorrect.dat")));
    AutoComplete = new TAutoComplete(EditMemo);
    AutoComplete->SetAutoCompleteList(AutoCompleteLoadLines());
    // The main window's auto-completion action names the key.
    if (MainForm)
        if (auto *action = MainForm->findChild<QAction *>(QStringLiteral("aAutoCompletion")))
            AutoComplete->SetShortcut(action->shortcut());
    if (IWebLanguageServices *web = Services().WebLanguage) {
        for (int mode = 0; mode < 4; ++mode) {
            std::unique_ptr<IWebWordMarker> marker = web->CreateWordMarker(EditMemo);
            if (!marker)
                break;
            marker->SetMarkMode(mode);
            if (mode > 0)
                marker->SetBGColor(0xFFFF00); // yellow
            WordMarkers.push_back(std::move(marker));
        }
    }
    auto caretChanged = [this] {
        for (const auto &marker : WordMarkers)
            marker->CaretChanged();
    };
    connect(EditMemo, &QsciScintilla::selectionChanged, this, caretChanged);
    connect(EditMemo, &QsciScintilla::cursorPositionChanged, this, caretChanged);
    watchSettings();
    EditorToolbar = TEditorToolbar::Install(this);
    ApplyDefaultFileFormat();
    UpdateCaption();
}

TMainChildForm::~TMainChildForm() = default;

TSettingsStore &TMainChildForm::Settings() const
{
    return SettingsOrDefaults(m_settings);
}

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
    m_settingsWatch = connect(&Settings(), &TSettingsStore::changed, this, [this](int index) {
        if (m_updateQueued || !TEditorPreferences::Affects(index))
            return;
        m_updateQueued = true;
        QTimer::singleShot(0, this, [this] {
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

void TMainChildForm::actUpdate()
{
    const TSettingsStore &s = Settings();
    EditorCommandOptions();
    TEditorPreferences::ApplyView(*EditMemo, s);
    AutoComplete->SetAutoCompleteList(AutoCompleteLoadLines());
    if (!SettingsFolder.isEmpty())
        loadAutoCorrections(QDir(SettingsFolder).filePath(QStringLiteral("AutoCorrect.dat")));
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

void TMainChildForm::loadAutoCorrections(const QString &path)
{
    if (QFile::exists(path))
        acrAutoCorrect->LoadFromFile(path);
}

void TMainChildForm::actAutoCorrectAll()
{
    acrAutoCorrect->CorrectAll();
}

QStringList TMainChildForm::AutoCompleteLoadLines()
{
    if (MainForm) {
        MainForm->actLoadAutoComplete();
        return MainForm->AutoCompleteLoad;
    }
    return TAutoCompleteList::LoadLines(SettingsFolder);
}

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

void TMainChildForm::ApplyDefaultFileFormat()
{
    const TSettingsStore &s = Settings();
    if (s.value(Settings::rbFileFormatUnix_Checked) && !s.value(Settings::rbFileFormatWin_Checked))
        LineBreak = lbUnix;
    else if (s.value(Settings::rbFileFormatMac_Checked) &&
             !s.value(Settings::rbFileFormatWin_Checked))
        LineBreak = lbMac;
    else
        LineBreak = lbWindows;
    if (s.value(Settings::rb_encoding_ansi_Checked))
        Encoding = encAnsi;
    else if (s.value(Settings::rb_encoding_utf8_Checked))
        Encoding = encUtf8;
    else if (s.value(Settings::rb_encoding_utf16le_Checked))
        Encoding = encUtf16LE;
    else if (s.value(Settings::rb_encoding_utf16be_Checked))
        Encoding = encUtf16BE;
    WithBOM = s.value(Settings::chk_utf_bom_Checked);
}

void TMainChildForm::LoadFromStream(const QByteArray &data)
{
    ApplyDefaultFileFormat();
    const TSettingsStore &s = Settings();
    TTextLoadOptions options;
    options.detectEncoding = s.value(Settings::chk_fileencoding_Checked);
    options.defaultEncoding = Encoding;
    options.defaultLineBreak = LineBreak;
    options.defaultWithBom = WithBOM;
    options.forceUtf8 = s.value(Settings::chkForceUTF_Checked);
    const TDecodedText decoded = DocumentText::Decode(data, options);
    Encoding = decoded.encoding;
    WithBOM = decoded.withBom;
    LineBreak = decoded.lineBreak;
    EditMemo->setAllText(decoded.text);
    EditMemo->setModifiedFlag(false);
    if (GetFileLocation() == flLocal)
        FileAge = fileTime(GetFileName());
    UpdateCaption();
}

std::optional<QByteArray> TMainChildForm::SaveToStream()
{
    const TSettingsStore &s = Settings();
    const bool timestamps = s.value(Settings::btnTimestampOn_Checked);
    const bool trim = s.value(Settings::chk_trim_save_Checked);
    if (timestamps || trim) {
        const int mode = s.value(Settings::rb_trim_left_Checked)    ? trimLeft
                         : s.value(Settings::rb_trim_right_Checked) ? trimRight
                                                                    : trimBoth;
        const QString now = DocumentText::TimestampText(QDateTime::currentDateTime());
        EditMemo->beginUndoBlock();
        for (int i = 0; i < EditMemo->lineCount(); ++i) {
            const QString line = EditMemo->lineText(i);
            QString changed = line;
            if (timestamps)
                changed = DocumentText::RefreshTimestamps(changed, now);
            if (trim)
                changed = DocumentText::TrimLine(changed, mode);
            if (changed != line)
                EditMemo->setLineText(i, changed);
        }
        EditMemo->endUndoBlock();
    }
    const bool detect = s.value(Settings::chk_fileencoding_Checked);
    const QString text = EditMemo->allText();
    TEncodedText encoded = DocumentText::Encode(text, Encoding, WithBOM, LineBreak, detect);
    if (!encoded.lossless) {
        // Dropping characters the code page lacks would lose text without a word.
        const QChar bad = encoded.firstBad >= 0 ? text.at(encoded.firstBad) : QChar();
        const QString question =
            caption(L::lblCheckAge1) + QLatin1Char(' ') + GetFileName() + QStringLiteral("\r\n") +
            QStringLiteral("contains characters that the ANSI code page cannot hold "
                           "(first: \"%1\", U+%2). Save it as UTF-8 instead?")
                .arg(bad)
                .arg(bad.unicode(), 4, 16, QLatin1Char('0'));
        if (!Prompts().AskSaveAsUtf8(question))
            return std::nullopt;
        Encoding = encUtf8;
        encoded = DocumentText::Encode(text, Encoding, WithBOM, LineBreak, true);
        UpdateMainWindow();
    }
    return encoded.bytes;
}

bool TMainChildForm::SaveToFile(const QString &FileName)
{
    const std::optional<QByteArray> bytes = SaveToStream();
    return bytes && TSafeFile::write(FileName, *bytes);
}

bool TMainChildForm::SaveToFSItem(const TDocumentFilePtr &item, IDocumentFile::Handler handler)
{
    const std::optional<QByteArray> bytes = SaveToStream();
    if (!bytes)
        return false;
    item->Save(*bytes, this, std::move(handler));
    return true;
}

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
    const TDocumentFilePtr item = FileItem;
    ++PendingSaves;
    if (!SaveToFSItem(item, [this](const TDocumentFileResult &r) { DocumentSaved(r); })) {
        --PendingSaves;
        m_closeAfterSave = false;
        return;
    }
    const TSettingsStore &s = Settings();
    const QString root = s.value(Settings::edtFtpBackup_Text);
    if (item->IsLocal() || !s.value(Settings::chkFtpBackup_Checked) || root.isEmpty() ||
        !QFileInfo(root).isDir())
        return;
    const QString folder =
        BackupPath::MakeFolder(root, item->Host(), item->UserName(), item->ParentPath());
    const QString file = BackupPath::FileIn(folder, item->Name());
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
    --PendingSaves;
    if (result.done) {
        if (GetFileLocation() == flLocal)
            FileAge = fileTime(GetFileName());
        if (PendingSaves == 0)
            EditMemo->setModifiedFlag(false);
        UpdateMainWindow();
    } else {
        QString message = result.error;
        if (GetFileLocation() == flLocal && QFileInfo::exists(GetFileName()) &&
            !QFileInfo(GetFileName()).isWritable())
            message += QStringLiteral("\r\nThe file is read-only!");
        Prompts().ShowError(message);
    }
    finishSave(result.done);
}

void TMainChildForm::actSaveAs()
{
    const QString initial = GetFileName();
    QString startFolder;
    if (GetFileLocation() == flLocal && QFileInfo::exists(initial))
        startFolder = QFileInfo(initial).path();
    int filter = 8;
    QString suffix;
    for (const SaveFilter &f : kSaveFilters) {
        if (Highlighter == QLatin1String(f.highlighter)) {
            filter = f.filter;
            suffix = QLatin1String(f.suffix);
            break;
        }
    }
    const QString chosen = Prompts().AskSaveAsName(startFolder, GetShortFileName(), filter, suffix);
    if (chosen.isEmpty()) {
        m_closeAfterSave = false;
        return;
    }
    const QString target = DocumentFiles::CleanLocalPath(chosen);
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
    const TDocumentFilePtr item = DocumentFiles::ForName(target);
    ++PendingSaves;
    if (!SaveToFSItem(item,
                      [this, item](const TDocumentFileResult &r) { FileItemChanged(r, item); })) {
        --PendingSaves;
        m_closeAfterSave = false;
    }
}

void TMainChildForm::FileItemChanged(const TDocumentFileResult &result,
                                     const TDocumentFilePtr &item)
{
    --PendingSaves;
    if (result.done) {
        m_debuggerFileName.clear();
        const QString oldPath = GetDocumentPath();
        FileItem = item;
        if (PendingSaves == 0)
            EditMemo->setModifiedFlag(false);
        if (GetFileLocation() == flLocal)
            FileAge = fileTime(GetFileName());
        AddToRecentFiles();
        UpdateMainWindow();
        emit DocumentPathChanged(oldPath);
    } else {
        Prompts().ShowError(result.error);
    }
    finishSave(result.done);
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
        StoredName = newName;
        UpdateCaption();
        return;
    }
    const QString oldPath = GetDocumentPath();
    FileItem->Rename(newName, this, [this, oldPath](const TDocumentFileResult &r) {
        FileItemRenamed(r, oldPath);
    });
}

void TMainChildForm::FileItemRenamed(const TDocumentFileResult &result, const QString &oldPath)
{
    if (!result.done) {
        Prompts().ShowError(result.error);
        return;
    }
    m_debuggerFileName.clear();
    if (GetFileLocation() == flLocal)
        FileAge = fileTime(GetFileName());
    AddToRecentFiles();
    UpdateMainWindow();
    emit DocumentPathChanged(oldPath);
}

void TMainChildForm::finishSave(bool done)
{
    if (!done) {
        m_closeAfterSave = false;
        return;
    }
    if (m_closeAfterSave && PendingSaves == 0 && !Modified()) {
        m_closeAfterSave = false;
        close();
    }
}

void TMainChildForm::ReloadDocument()
{
    if (!FileItem)
        return;
    FileItem->Load(this, [this](const TDocumentFileResult &r) {
        if (r.done)
            LoadFromStream(r.data);
    });
}

void TMainChildForm::CheckChangedOnDisk(bool Force)
{
    if (!Force && !Settings().value(Settings::chk_automatic_detect_document_changes_Checked))
        return;
    if (GetFileLocation() != flLocal || CheckingChanges || !QFileInfo::exists(GetFileName()))
        return;
    CheckingChanges = true;
    const QDateTime seen = fileTime(GetFileName());
    if (seen != FileAge) {
        FileAge = seen; // the same change is asked about once
        const QString question = caption(L::lblCheckAge1) + QLatin1Char(' ') + GetFileName() +
                                 QStringLiteral("\r\n") + caption(L::lblCheckAge2);
        if (Prompts().AskReload(question)) {
            ReloadDocument();
        } else {
            EditMemo->setModifiedFlag(true);
            UpdateMainWindow();
        }
    }
    CheckingChanges = false;
}

void TMainChildForm::actGetFileFormat()
{
    EditMemo->setModifiedFlag(true);
    UpdateMainWindow();
}

bool TMainChildForm::FormCloseQuery()
{
    if (m_closeAfterSave)
        return false; // its save is still running
    if (!Modified())
        return true;
    const QString question = GetDocumentPath() + QStringLiteral("\n\n") +
                             caption(L::lblFileIsModified1) + QLatin1Char('\n') +
                             caption(L::lblFileIsModified2);
    switch (Prompts().AskSaveChanges(question)) {
    case IDocumentPrompts::Answer::No:
        return true;
    case IDocumentPrompts::Answer::Yes:
        // The window closes when the save has succeeded; a failed or refused
        // save leaves it open with its text.
        m_closeAfterSave = true;
        actSave();
        if (PendingSaves == 0)
            m_closeAfterSave = false;
        break;
    case IDocumentPrompts::Answer::Cancel:
        break;
    }
    if (MainFormCore)
        MainFormCore->CloseCancelled = true;
    return false;
}

void TMainChildForm::closeEvent(QCloseEvent *event)
{
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    DeleteTempFiles();
    event->accept();
    emit Closed();
}

void TMainChildForm::DeleteTempFiles()
{
    for (qsizetype i = 0; i < DocumentTempFiles.size();) {
        bool deleted = false;
        for (int attempt = 0; attempt < 10 && !deleted; ++attempt) {
            deleted =
                QFile::remove(DocumentTempFiles.at(i)) || !QFile::exists(DocumentTempFiles.at(i));
            if (!deleted)
                QThread::msleep(10);
        }
        if (deleted)
            DocumentTempFiles.removeAt(i);
        else
            ++i;
    }
}

void TMainChildForm::UpdateCaption()
{
    QString title = Settings().value(Settings::chkFilesystemShowFile_Checked) ? GetDocumentPath()
                                                                              : GetShortFileName();
    if (Modified())
        title += QStringLiteral(" *");
    setWindowTitle(title);
    emit StateChanged();
}

void TMainChildForm::UpdateMainWindow()
{
    if (EditorToolbar)
        EditorToolbar->UpdateSwitches();
    UpdateCaption();
}
