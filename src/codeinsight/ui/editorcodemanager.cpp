#include "codeinsight/ui/editorcodemanager.h"

#include "app/api/services.h"
#include "base/htmlcolors.h"
#include "base/velmoraerror.h"
#include "codeinsight/codecsscontainer.h"
#include "codeinsight/codedeclarationlookup.h"
#include "codeinsight/codefilecontainer.h"
#include "codeinsight/codeinsightcss.h"
#include "codeinsight/codeinsighthtml.h"
#include "codeinsight/codeinsightjs.h"
#include "codeinsight/codeinsightphp.h"
#include "codeinsight/codejsitembuilder.h"
#include "codeinsight/codemanager.h"
#include "codeinsight/codeparser.h"
#include "codeinsight/codephpitembuilder.h"
#include "codeinsight/htmlattributevalues.h"
#include "codeinsight/syntaxchecker.h"
#include "codeinsight/ui/codecompletionimages.h"
#include "codeinsight/ui/codecompletionpopup.h"
#include "codeinsight/ui/codeeditorcaret.h"
#include "codeinsight/ui/codeparamhint.h"
#include "platform/ui/editorcontrol.h"
#include "platform/ui/editorlexer.h"
#include "platform/ui/messagebox.h"
#include "weblang/api/iweblanguageservices.h"
#include "weblang/ui/vmwebeditorhighlighter.h"
#include "weblang/vmwebadapters.h"
#include "weblang/vmwebtypes.h"

#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QInputDialog>
#include <QKeyEvent>
#include <QMessageBox>
#include <QRegularExpression>

#include <algorithm>
#include <climits>
#include <utility>

namespace {

constexpr unsigned LanguageMarkup = 1;
constexpr unsigned LanguageCss = 2;
constexpr unsigned LanguageJs = 4;
constexpr unsigned LanguagePhp = 8;
constexpr int WaitForParse = 5000;
constexpr int WaitForQueuedFiles = 2000;

TCodeManager::TEditor Handle(EditorControl *editor)
{
    return editor;
}

EditorControl *EditorOf(TCodeManager::TEditor handle)
{
    return const_cast<EditorControl *>(static_cast<const EditorControl *>(handle));
}

bool IsTriggerChar(QChar c)
{
    return QStringLiteral("</{&:.$@!\\> ").contains(c);
}

// A character of a PHP name after its "$".
bool IsNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c.unicode() >= 0x80;
}

// Only letters and "_" start a word that the pause may complete.
bool ArmsAutoTrigger(const QString &text)
{
    return text.size() == 1 && (text.at(0).isLetter() || text.at(0) == QLatin1Char('_'));
}

// The script name being typed at the end of before.
QString JsIdentifierBefore(const QString &before)
{
    qsizetype start = before.size();
    while (start > 0) {
        const QChar c = before.at(start - 1);
        if (!(c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$') ||
              c.unicode() >= 128))
            break;
        --start;
    }
    return before.mid(start);
}

// The chain of an event attribute's script before the caret: the value alone, read as
// script. Positions count in the value's bytes, from 1.
TCodeCompletionChainRef ScriptChainOf(const QString &value, bool pop)
{
    static const QByteArray open = "<script>";
    const QByteArray bytes = value.toUtf8();
    TCodeCompletionChainRef chain = TCodeInsightJs::BuildScope(
        QByteArrayList{open + bytes}, int(open.size() + bytes.size()) + 1, 1, pop);
    if (chain->Elements) {
        for (TCodeCompletionStackItem::TElement &e : *chain->Elements)
            e.X -= int(open.size());
    }
    return chain;
}

// The same in an event attribute's script before the caret (the value alone).
TVmWebTokenizerInfo ScriptCaretToken(const QString &value)
{
    TVmWebTokenizerInfo token;
    token.Kind = VmWebEol;
    if (value.isEmpty())
        return token;
    const QByteArray line = "<script>" + value.toUtf8();
    const int last = int(line.size()); // the 1-based column of the value's last byte
    TCodeLinesTokenizer tokens(QByteArrayList{line});
    for (bool more = true; more; more = tokens.Next()) {
        const TVmWebTokenizerInfo t = tokens.Current();
        if (t.Line != 1 || t.Kind == VmWebEol)
            break;
        if (t.Column <= last && last < t.Column + t.Length)
            return t;
    }
    return token;
}

// The token that holds the character before the caret, or for a typed blank the one
// before the blank: an end of line when there is none.
TVmWebTokenizerInfo CaretToken(IWebLanguageServices *web, EditorControl *editor, bool blank)
{
    TVmWebTokenizerInfo token;
    token.Kind = VmWebEol;
    const int column = editor->caretColumn() - (blank ? 2 : 1);
    if (column < 0)
        return token;
    if (const std::unique_ptr<IWebTokenizer> tokens =
            web->CreateTokenizer(editor, QPoint(column, editor->caretLine())))
        token = tokens->Current();
    return token;
}

} // namespace

TEditorCodeManager::TEditorCodeManager(const QString &dataDir, QWidget *window, TServices &services)
    : m_window(window)
    , m_services(services)
    , m_manager(std::make_unique<TCodeManager>(dataDir))
    , m_php(std::make_unique<TCodeInsightPhp>())
    , m_js(std::make_unique<TCodeInsightJs>())
    , m_html(std::make_unique<TCodeInsightHtml>())
    , m_css(std::make_unique<TCodeInsightCss>())
    // Windows of their own, not children of the main window: they live as long as this.
    , m_popup(new TCodeCompletionPopup(nullptr))
    , m_hint(new TCodeParamHint(nullptr))
{
    ShowError = [this](const QString &text) { MessageBox::Critical(text, m_window); };
    m_manager->OnGetEditorLines = [](TCodeManager::TEditor handle, QByteArrayList &lines) {
        const EditorControl *editor = EditorOf(handle);
        const int count = editor->lineCount();
        lines.clear();
        lines.reserve(count);
        for (int i = 0; i < count; ++i)
            lines << editor->lineUtf8(i);
        return true;
    };
    // The syntax check's copy, whole.
    m_manager->OnGetEditorText = [this](TCodeManager::TEditor handle, QByteArray &text) {
        TCodeManager::TEditorTextCopy copy;
        CopyEditorTextPart(EditorOf(handle), copy, m_textChanges, -1, m_checkCopy);
        text = std::move(copy.Text);
        return true;
    };
    // The parse's copy, a part at a time.
    m_manager->OnCopyEditorTextPart = [this](TCodeManager::TEditor handle,
                                             TCodeManager::TEditorTextCopy &copy) {
        EditorControl *editor = EditorOf(handle);
        const int done = CopyEditorTextPart(editor, copy, m_textChanges, TextPartBytes, m_textCopy,
                                            UnchangedUpTo(editor, copy));
        if (done == 1 && m_pending.Editor && m_pending.Editor.data() == editor)
            m_pending.TextRead = true;
        return done;
    };
    m_manager->OnCurrentParsed = [this] { CurrentParsed(); };
    m_manager->OnClosePopup = [this] { m_popup->Close(); };
    m_manager->OnPopupVisible = [this] { return m_popup->IsShown(); };
    m_manager->OnHookEditor = [this](TCodeManager::TEditor handle, bool on) {
        Hook(EditorOf(handle), on);
    };
    m_manager->OnLoadError = [this](const QString &text) {
        // One report a text: a file that keeps failing is not reported at every list.
        if (text == m_errorShown)
            return;
        m_errorShown = text;
        if (ShowError)
            ShowError(text);
    };
    m_php->OnRelease = [this] { m_manager->ReleaseHeldFiles(); };
    m_js->OnRelease = [this] { m_manager->ReleaseHeldFiles(); };
    m_popup->OnImageIndex = [](int kind) {
        return TCodeCompletionImages::ImageIndex(TCodeCompletionImage(kind));
    };
    m_popup->OnReinitCompletion = [this] {
        if (m_current)
            ShowCompletion(QChar(0), false);
    };
    m_popup->OnPhpAccepted = [this] { RestartCodeHintTimer(); };
    PickColour = [this] {
        // The dialog opens with the colour chosen last.
        static QColor last = Qt::white;
        const QColor colour = QColorDialog::getColor(last, m_window);
        if (colour.isValid())
            last = colour;
        return colour;
    };
    PickUrl = [this](QString &url) {
        bool ok = false;
        const QString text =
            QInputDialog::getText(m_window, QStringLiteral("URL"), QStringLiteral("Enter URL:"),
                                  QLineEdit::Normal, url, &ok);
        if (ok)
            url = text;
        return ok;
    };
    AttributeQuotes = [] { return true; };
    m_html->OnGetAttribValues = [this](const QString &tag, const QString &attribute,
                                       QStringList &values) {
        GetHtmlAttribValues(tag, attribute, values);
    };
    // The colour and URL entries ask the user instead of writing their own names.
    m_popup->OnCompletionAccept = [this](TCodeInsight *insight, int row, bool &handled) {
        const QString text = insight->FilteredItemText(row);
        const bool colourEntry = text == QLatin1String("color/dialog");
        if ((!colourEntry && text != QLatin1String("url/dialog")) || !m_current)
            return;
        handled = true;
        EditorControl *editor = m_current;
        const QString filter = insight->Filter;
        m_popup->Close();
        TCodeInsightEdit edit;
        if (colourEntry) {
            const QColor colour = PickColour ? PickColour() : QColor();
            if (!colour.isValid() || !IsCurrent(editor))
                return;
            // The whole word at the caret goes, and a "#" just before it.
            const QString line = TCodeEditorCaret::Line(editor);
            const int caret = TCodeEditorCaret::CharIndex(editor);
            edit.Start = caret;
            while (edit.Start > 0 && (line.at(edit.Start - 1).isLetterOrNumber() ||
                                      line.at(edit.Start - 1) == QLatin1Char('_')))
                --edit.Start;
            edit.End = caret;
            while (edit.End < line.size() &&
                   (line.at(edit.End).isLetterOrNumber() || line.at(edit.End) == QLatin1Char('_')))
                ++edit.End;
            if (edit.Start > 0 && line.at(edit.Start - 1) == QLatin1Char('#'))
                --edit.Start;
            edit.Text = ColorToHtml(RgbToPlatformColor(colour.rgb() & 0xFFFFFFu));
        } else {
            // A cancelled box still writes the default address.
            QString url = QStringLiteral("http://");
            if (PickUrl)
                PickUrl(url);
            if (!IsCurrent(editor))
                return;
            const int caret = TCodeEditorCaret::CharIndex(editor);
            edit.Start = qMax(0, caret - int(filter.size()));
            edit.End = caret;
            edit.Text = url;
        }
        TCodeEditorCaret::Apply(editor, edit);
    };
    m_autoTimer.setSingleShot(true);
    m_autoTimer.setInterval(1000);
    connect(&m_autoTimer, &QTimer::timeout, this, [this] { AutoTimerFired(); });
    m_hintTimer.setSingleShot(true);
    m_hintTimer.setInterval(500);
    connect(&m_hintTimer, &QTimer::timeout, this, [this] { HintTimerFired(); });
}

TEditorCodeManager::~TEditorCodeManager()
{
    m_autoTimer.stop();
    m_hintTimer.stop();
    m_popup->Close();
    if (m_current)
        Hook(m_current, false);
    m_manager->OnHookEditor = nullptr;
    m_manager->OnClosePopup = nullptr;
    m_manager->OnPopupVisible = nullptr;
    m_manager->OnLoadError = nullptr;
    m_manager->OnCurrentParsed = nullptr;
    // The list's items belong to the manager's containers.
    m_php->OnRelease = nullptr;
    m_js->OnRelease = nullptr;
    m_manager.reset();
    delete m_popup;
    delete m_hint;
}

long TEditorCodeManager::UnchangedUpTo(const EditorControl *editor,
                                       const TEditorTextCopy &copy) const
{
    if (!copy.Started || copy.Version == m_textChanges)
        return LONG_MAX;
    // Not all the changes since are known: the copy starts over.
    if (m_textChanges - copy.Version > quint64(TextChangesKept))
        return 0;
    long unchanged = LONG_MAX;
    for (quint64 n = copy.Version + 1; n <= m_textChanges; ++n) {
        const TTextChange &change = m_lastChanges[size_t(n % TextChangesKept)];
        if (change.Number != n)
            return 0;
        if (change.Editor == editor)
            unchanged = std::min(unchanged, change.Position);
    }
    return unchanged;
}

int TEditorCodeManager::CopyEditorTextPart(EditorControl *editor,
                                           TCodeManager::TEditorTextCopy &copy, quint64 version,
                                           qsizetype partBytes, QByteArray &reuse,
                                           long unchangedUpTo)
{
    const long length = editor->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
    if (copy.Started && copy.Editor != editor) {
        copy.Started = false;
        copy.ChangedParts = 0;
        copy.AtOnce = false;
    }
    if (copy.Started && (copy.Version != version || copy.Text.size() != length)) {
        // Changed between two parts: what was copied before the first change is kept and
        // the copy goes on from there. Taking the whole text again in one step held the
        // window for the key that happened to come before it.
        if (copy.Version == version)
            unchangedUpTo = 0; // a change not counted: nothing is known of it
        copy.Version = version;
        if (++copy.ChangedParts >= ChangedPartsAtOnce)
            copy.AtOnce = true;
        copy.Copied = std::min({copy.Copied, qsizetype(unchangedUpTo), qsizetype(length)});
        if (length == 0) {
            copy.Text = QByteArray();
            return 1;
        }
        copy.Text.resize(qsizetype(length));
    }
    if (!copy.Started) {
        copy.Started = true;
        copy.Version = version;
        copy.Editor = editor;
        copy.Copied = 0;
        if (length == 0) {
            // An empty array's data is the shared read-only empty string: nothing to copy
            // into, and no closing NUL to write there.
            copy.Text = QByteArray();
            return 1;
        }
        // The last copy's buffer once nothing else holds it: a fresh one costs the window
        // more in first touches of its memory than the copy itself.
        if (copy.Text.isNull()) {
            if (reuse.isDetached() && length >= reuse.capacity() / 2)
                copy.Text = std::move(reuse);
            reuse = QByteArray();
        }
        copy.Text.resize(qsizetype(length)); // with room for the closing NUL written
    }
    // Copied around the editor's gap, in blocks: the whole-text message copies a byte at a
    // time.
    const qsizetype left = length - copy.Copied;
    const qsizetype part = copy.AtOnce || partBytes <= 0 ? left : std::min(left, partBytes);
    editor->SendScintilla(QsciScintillaBase::SCI_GETTEXTRANGE, long(copy.Copied),
                          long(copy.Copied + part), copy.Text.data() + copy.Copied);
    copy.Copied += part;
    if (copy.Copied < length)
        return 0;
    reuse = copy.Text;
    return 1;
}

// ---- the file list ----

void TEditorCodeManager::AddFile(const QString &documentPath)
{
    m_manager->AddFile(documentPath);
}

void TEditorCodeManager::RemoveFile(const QString &documentPath)
{
    m_manager->RemoveFile(documentPath);
}

int TEditorCodeManager::EditorKind(const EditorControl *editor)
{
    const EditorLexer *lexer = editor ? editor->highlighterLexer() : nullptr;
    const auto *web =
        lexer ? dynamic_cast<const TVmWebEditorHighlighter *>(lexer->highlighter()) : nullptr;
    if (!web)
        return TCodeParser::StartMarkup;
    if (dynamic_cast<const TVmWebCssSyn *>(web->adapter()))
        return TCodeParser::StartCss;
    if (dynamic_cast<const TVmWebEsSyn *>(web->adapter()))
        return TCodeParser::StartJs;
    return TCodeParser::StartMarkup;
}

void TEditorCodeManager::AttachEditor(const QString &documentPath, EditorControl *editor)
{
    m_manager->AttachEditor(documentPath, Handle(editor), EditorKind(editor));
    if (editor && !m_watched.contains(editor)) {
        // An editor that goes without being detached leaves no dangling record.
        m_watched.insert(editor);
        // Every change, also those whose notices the editor holds back for a while (it
        // still tells the change before it is made) or gives once for many.
        connect(editor, &QsciScintillaBase::SCN_MODIFIED, this,
                [this, editor](int position, int type) {
                    constexpr int changes = QsciScintillaBase::SC_MOD_INSERTTEXT |
                                            QsciScintillaBase::SC_MOD_DELETETEXT |
                                            QsciScintillaBase::SC_MOD_BEFOREINSERT |
                                            QsciScintillaBase::SC_MOD_BEFOREDELETE;
                    if (!(type & changes))
                        return;
                    ++m_textChanges;
                    m_lastChanges[size_t(m_textChanges % TextChangesKept)] = {m_textChanges, editor,
                                                                              position};
                });
        // Another highlighter may read the text otherwise (a new document has no suffix
        // to tell).
        connect(editor, &EditorControl::highlighterChanged, this,
                [this, editor] { m_manager->EditorChanged(Handle(editor), EditorKind(editor)); });
        connect(editor, &QObject::destroyed, this, [this, editor] {
            m_watched.remove(editor);
            m_manager->DetachEditor(Handle(editor));
            ReleaseTextCopies();
        });
    }
}

void TEditorCodeManager::EditorChanged(EditorControl *editor)
{
    m_manager->EditorChanged(Handle(editor), EditorKind(editor));
}

void TEditorCodeManager::DetachEditor(EditorControl *editor)
{
    if (IsCurrent(editor)) {
        m_popup->Close();
        m_hint->hide();
    }
    m_manager->DetachEditor(Handle(editor));
    ReleaseTextCopies();
}

void TEditorCodeManager::ReleaseTextCopies()
{
    // The buffers kept for the next copy may hold a closed large file's text.
    m_textCopy = QByteArray();
    m_checkCopy = QByteArray();
}

bool TEditorCodeManager::SetActiveEditor(EditorControl *editor)
{
    m_hint->hide();
    return m_manager->SetActiveEditor(Handle(editor));
}

void TEditorCodeManager::RenameFile(EditorControl *editor, const QString &newName)
{
    m_manager->RenameFile(Handle(editor), newName);
}

bool TEditorCodeManager::IsCompletionVisible() const
{
    return m_popup->IsShown();
}

void TEditorCodeManager::RestartCodeHintTimer()
{
    if (!m_current)
        return;
    m_hintTimer.stop();
    m_hintTimer.start();
}

void TEditorCodeManager::FindDeclarations(EditorControl *editor, QPoint point,
                                          TDeclarationsFound found)
{
    if (!editor || !found)
        return;
    // The lookup reads the current file's fresh parse: the chain before the word needs it.
    if (!IsCurrent(editor))
        SetActiveEditor(editor);
    if (!IsCurrent(editor)) {
        found({}, QString());
        return;
    }
    if (WaitsForParse(editor, false,
                      [this, editor, point, found] { FindDeclarations(editor, point, found); }))
        return;
    QString fileName;
    m_manager->ReadCurrentFile([&fileName](TCodeFileContainer *file) {
        fileName = file->FileName;
    });
    if (!IsCurrent(editor) || fileName.isEmpty()) {
        found({}, QString());
        return;
    }
    // Files just opened or changed would be missing: the thread gets a moment for them.
    TCodeDeclarationLookup::WaitForQueuedFiles(*m_manager, WaitForQueuedFiles);
    QByteArrayList lines;
    m_manager->OnGetEditorLines(Handle(editor), lines);
    QString identifier;
    const QList<TCodeDeclaration> declarations =
        TCodeDeclarationLookup(*m_manager)
            .FindDeclarations(lines, CodeStartKindOfName(fileName, EditorKind(editor)), point,
                              identifier);
    found(declarations, identifier);
}

TCodeDeclaration TEditorCodeManager::ResolveParentClass(const TCodeDeclaration &item)
{
    return TCodeDeclarationLookup(*m_manager).ResolveParentClass(item);
}

QStringList TEditorCodeManager::GetProjectFiles() const
{
    return m_manager->GetProjectFiles();
}

void TEditorCodeManager::SetPhpVersion(int index)
{
    m_popup->Close();
    m_hint->hide();
    m_manager->SetPhpVersion(index);
}

void TEditorCodeManager::SetSyntaxCheckSettings(const TSyntaxCheckSettings &settings)
{
    m_manager->SetUserItemPrefixes(settings.TodoPrefix1, settings.TodoPrefix2, settings.BugPrefix1,
                                   settings.BugPrefix2);
    TVmWebSyntaxCheckSettings check = m_manager->SyntaxCheck().Settings();
    check.PhpPath = settings.InterpreterPath;
    check.PhpConfigPath = settings.InterpreterConfigPath;
    check.PhpSyntaxCheck = settings.PhpCheck;
    check.VmWebSyntaxCheck = settings.HtmlCssCheck;
    if (settings.Interval >= 0)
        check.Interval = settings.Interval;
    check.TodoItemsPrefix1 = settings.TodoPrefix1;
    check.TodoItemsPrefix2 = settings.TodoPrefix2;
    check.BugItemsPrefix1 = settings.BugPrefix1;
    check.BugItemsPrefix2 = settings.BugPrefix2;
    m_manager->SyntaxCheck().SetSettings(check);
}

void TEditorCodeManager::LoadProjectFiles(const TProjectScanRequest &request)
{
    m_manager->LoadProjectFiles(request);
}

void TEditorCodeManager::SetProjectLoaded()
{
    m_manager->CancelProjectScan();
}

void TEditorCodeManager::ClearFiles()
{
    m_manager->ClearFiles();
}

bool TEditorCodeManager::IsThreadWorking() const
{
    return m_manager->IsThreadWorking();
}

void TEditorCodeManager::AddThreadStatusHandler(std::function<void(bool working)> handler)
{
    m_manager->AddThreadStatusHandler(std::move(handler));
}

void TEditorCodeManager::EnumUserItems(
    const std::function<void(const QString &, const QList<TUserItemEntry> &)> &visit)
{
    m_manager->EnumUserItems(visit);
}

void TEditorCodeManager::SetCompletionOptions(uint32_t options)
{
    m_options = options;
    m_php->Options = options;
    m_js->Options = options;
    m_html->Options = options;
    m_css->Options = options;
    if (!HasOption(options, ccoAutoTrigger))
        m_autoTimer.stop();
}

void TEditorCodeManager::SetExplorerOptions(const TCodeExplorerOptions &options)
{
    if (OnExplorerOptions)
        OnExplorerOptions(options);
}

void TEditorCodeManager::SetTimings(int completionAutoTimer, int waitAfterFileChange,
                                    int threadWaitAfterProcess, int threadNice)
{
    m_autoTimer.setInterval(qMax(0, completionAutoTimer));
    m_manager->SetWaitAfterFileChange(waitAfterFileChange);
    m_manager->SetThreadWaitAfterProcess(qMax(0, threadWaitAfterProcess));
    m_manager->SetThreadNice(threadNice);
}

// ---- the current editor's keys ----

void TEditorCodeManager::Hook(EditorControl *editor, bool on)
{
    if (!editor)
        return;
    if (on) {
        if (m_current && !IsCurrent(editor))
            Hook(m_current, false);
        m_current = editor;
        m_currentObject = editor;
        editor->installEventFilter(this);
        m_editorConnections << connect(editor, &QsciScintillaBase::SCN_CHARADDED, this,
                                       [this](int ch) { CharAdded(ch); });
        m_editorConnections << connect(editor, &QsciScintilla::cursorPositionChanged, this, [this] {
            if (m_hint->isVisible())
                FollowParamHint();
            if (m_pending.Editor)
                FollowPending();
        });
    } else {
        editor->removeEventFilter(this);
        for (const QMetaObject::Connection &c : std::as_const(m_editorConnections))
            disconnect(c);
        m_editorConnections.clear();
        if (IsCurrent(editor)) {
            m_pending = {};
            m_autoTimer.stop();
            m_hintTimer.stop();
            m_current = nullptr;
            m_currentObject = nullptr;
        }
    }
}

bool TEditorCodeManager::eventFilter(QObject *watched, QEvent *event)
{
    if (IsCurrent(watched) && event->type() == QEvent::KeyPress)
        return EditorKeyPressed(m_current, static_cast<QKeyEvent *>(event));
    if (IsCurrent(watched) && event->type() == QEvent::ShortcutOverride) {
        // The list's keys and the two completion keys belong to the editor while it has
        // the focus, before any menu command of the same key.
        auto *key = static_cast<QKeyEvent *>(event);
        const bool ctrl = key->modifiers() & Qt::ControlModifier;
        const bool shortcut = IsCompletionKey(key) || IsHintKey(key);
        bool listKey = m_popup->IsShown() && key->key() != Qt::Key_Control;
        if (listKey && ctrl) {
            // The editor's clipboard and undo keys and Ctrl+Left stay with the list; any
            // other command closes it and runs as usual.
            static const QList<int> kept = {Qt::Key_C, Qt::Key_V, Qt::Key_X, Qt::Key_Z,
                                            Qt::Key_Left};
            if (!kept.contains(key->key())) {
                m_popup->Close();
                listKey = false;
            }
        }
        if (shortcut || listKey) {
            event->accept();
            return true;
        }
    }
    if (IsCurrent(watched) && event->type() == QEvent::FocusOut) {
        // A platform that activated the list's own window gives the focus back, also when
        // that comes after the list closed: the editor keeps the keyboard, and a request
        // waiting for its parse stays. Any other focus takes the list and the request.
        QWidget *active = QApplication::activeWindow();
        if (active == m_popup || active == m_hint) {
            m_current->window()->activateWindow();
            m_current->setFocus();
        } else {
            m_pending = {};
            if (m_popup->IsShown())
                m_popup->Close();
        }
    }
    return QObject::eventFilter(watched, event);
}

bool TEditorCodeManager::IsCompletionKey(const QKeyEvent *event) const
{
    const QKeySequence &shortcut = m_popup->ShortCut;
    if (shortcut.isEmpty())
        return false;
    const QKeyCombination key = shortcut[0];
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    return event->key() == key.key() && mods == key.keyboardModifiers();
}

bool TEditorCodeManager::IsHintKey(const QKeyEvent *event)
{
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    return event->key() == Qt::Key_Space && mods == (Qt::ControlModifier | Qt::ShiftModifier);
}

bool TEditorCodeManager::EditorKeyPressed(EditorControl *editor, QKeyEvent *event)
{
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    if (m_popup->IsShown()) {
        bool passOn = false;
        if (!m_popup->KeyPressed(event, passOn))
            return false;
        return !passOn;
    }
    const bool ctrlOrAlt = mods & (Qt::ControlModifier | Qt::AltModifier);
    if (m_pending.Editor) {
        // Only the name's own keys keep a request that waits for its parse: Escape,
        // commands, other characters and moves drop it, even when the caret comes back.
        FollowPending();
        const QString text = event->text();
        const bool modifier = event->key() >= Qt::Key_Shift && event->key() <= Qt::Key_ScrollLock;
        const bool nameChar = !ctrlOrAlt && text.size() == 1 && IsNameChar(text.at(0));
        const bool backspace = event->key() == Qt::Key_Backspace && mods == Qt::NoModifier &&
                               !editor->hasSelection() &&
                               TCodeEditorCaret::CharIndex(editor) > m_pending.Caret;
        if (!modifier && !(m_pending.FollowsTyping && (nameChar || backspace)))
            m_pending = {};
    }
    if (!ctrlOrAlt) {
        if (HasOption(m_options, ccoAutoTrigger) && ArmsAutoTrigger(event->text())) {
            m_autoTimer.stop();
            m_autoTimer.start();
            m_autoCaret = QPoint(TCodeEditorCaret::CharIndex(editor), editor->caretLine());
        } else {
            m_autoTimer.stop();
        }
    }
    if (IsCompletionKey(event)) {
        if (!editor->isReadOnly())
            ShowCompletion(QChar(0), true);
        return true;
    }
    if (IsHintKey(event)) {
        ShowParamHint();
        return true;
    }
    if (event->key() == Qt::Key_Escape && m_hint->isVisible())
        m_hint->hide();
    if (event->text() == QLatin1String("(") || event->text() == QLatin1String(",") ||
        event->text() == QLatin1String(")")) {
        // A window that closes brackets itself writes "()" (or steps over the ")") without
        // reporting the character: the hint is asked for once the key is done.
        QPointer<EditorControl> target = editor;
        const QString typed = event->text();
        QTimer::singleShot(0, this, [this, target, typed] {
            if (!target || !IsCurrent(target) || m_popup->IsShown())
                return;
            if (typed == QLatin1String(")")) {
                if (m_hint->isVisible())
                    FollowParamHint();
            } else if (TCodeEditorCaret::Before(target).endsWith(typed) &&
                       !m_hintTimer.isActive()) {
                RestartCodeHintTimer();
            }
        });
    }
    if (event->text() == QLatin1String("{")) {
        // A window that closes brackets itself writes "{}" without reporting the "{": the
        // Smarty tag is asked for once the key is done.
        QPointer<EditorControl> target = editor;
        QTimer::singleShot(0, this, [this, target] {
            if (target && IsCurrent(target) && !m_popup->IsShown() &&
                TCodeEditorCaret::Before(target).endsWith(QLatin1Char('{')))
                ShowCompletion(QLatin1Char('{'), false);
        });
    }
    return false;
}

void TEditorCodeManager::CharAdded(int ch)
{
    if (!m_current || m_popup->IsShown() || ch <= 0 || ch > 0xFFFF)
        return;
    const QChar c(ch);
    if (IsTriggerChar(c))
        ShowCompletion(c, false);
    if (c == QLatin1Char('(') || c == QLatin1Char(','))
        RestartCodeHintTimer();
    else if (c == QLatin1Char(')') && m_hint->isVisible())
        m_hint->hide();
}

void TEditorCodeManager::AutoTimerFired()
{
    m_autoTimer.stop();
    if (!m_current || m_popup->IsShown() || !m_current->hasFocus())
        return;
    if (m_current->caretLine() == m_autoCaret.y() &&
        TCodeEditorCaret::CharIndex(m_current) == m_autoCaret.x() + 1)
        ShowCompletion(QChar(1), false);
}

void TEditorCodeManager::FollowParamHint()
{
    if (!m_current)
        return;
    const TCallAtCaret call = CallAtCaret(m_current);
    if (!call.Found) {
        m_hint->hide();
        return;
    }
    if (call.Position != m_hintCall) {
        // Another call: looked up anew after the pause.
        RestartCodeHintTimer();
        return;
    }
    if (call.ParamIndex != m_hint->ParamIndex())
        m_hint->ShowAt(m_hintSignatures, call.ParamIndex, m_hintDescribe,
                       TCodeEditorCaret::ScreenPointAt(m_current, call.NameStart));
}

TEditorCodeManager::TCallAtCaret TEditorCodeManager::CallAtCaret(EditorControl *editor)
{
    TCallAtCaret call;
    IWebLanguageServices *web = m_services.WebLanguage;
    if (!editor || !web)
        return call;
    const unsigned languages = web->GetLanguagesAtCaret(editor, nullptr);
    call.Script = (languages & LanguageJs) && !(languages & LanguagePhp);
    const QPoint point = TCodeEditorCaret::ModelPoint(editor);
    if (!call.Script && !(languages & LanguagePhp)) {
        // An event attribute's value is script.
        static const QRegularExpression event(
            QStringLiteral("\\son[\\w-]*\\s*=\\s*([\"'])([^\"'<>]*)$"),
            QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch m = event.match(TCodeEditorCaret::Before(editor));
        if (!(languages & LanguageMarkup) || !m.hasMatch())
            return call;
        call.Script = true;
        call.Chain = ScriptChainOf(m.captured(2), true);
        // Back to the caret line's columns.
        const int valueStart = point.x() - int(m.captured(2).toUtf8().size());
        if (call.Chain->Elements) {
            for (TCodeCompletionStackItem::TElement &e : *call.Chain->Elements) {
                e.X += valueStart - 1;
                e.Y = point.y();
            }
        }
    } else {
        // The call around the caret, whose name and arguments may stand on the lines above.
        const int scopeLines =
            call.Script ? TCodeInsightJs::ScopeLines : TCodeInsightPhp::ScopeLines;
        const std::unique_ptr<IWebTokenizer> tokens =
            web->CreateTokenizer(editor, QPoint(0, std::max(0, editor->caretLine() - scopeLines)));
        if (!tokens)
            return call;
        call.Chain = call.Script ? TCodeInsightJs::BuildScope(*tokens, point.x(), point.y(), true)
                                 : TCodeInsightPhp::BuildScope(*tokens, point.x(), point.y(), true);
    }
    const int last = call.Chain->Count() - 1;
    // Not after "function": a name being declared takes no hint.
    if (last < 0 || call.Chain->Kind(last) != cckCall ||
        (!call.Script && (call.Chain->Flags() & ccfFunction)))
        return call;
    call.Position = call.Chain->Position(last);
    call.ParamIndex = call.Chain->ParamIndex();
    // The call's line up to its "(": the name ends it.
    const QByteArray line = editor->lineUtf8(call.Position.y() - 1);
    QString head = QString::fromUtf8(line.left(call.Position.x() - 1));
    while (head.endsWith(QLatin1Char(' ')) || head.endsWith(QLatin1Char('\t')))
        head.chop(1);
    call.Name = TCodePhpItemBuilder::IdentifierBefore(head);
    if (call.Name.isEmpty() || (!call.Script && call.Name.startsWith(QLatin1Char('$'))))
        return call;
    call.Head = head.left(head.size() - call.Name.size());
    if (call.Script && call.Head.trimmed().endsWith(QLatin1String("function")))
        return call;
    call.NameStart = QPoint(int(call.Head.size()), call.Position.y() - 1);
    call.Found = true;
    return call;
}

void TEditorCodeManager::HintTimerFired()
{
    m_hintTimer.stop();
    if (!m_current || m_popup->IsShown() || !m_current->hasFocus())
        return;
    if (!ShowParamHint())
        m_hint->hide();
}

// ---- completion ----

bool TEditorCodeManager::ShowCompletion(QChar typed, bool force)
{
    EditorControl *editor = m_current;
    IWebLanguageServices *web = m_services.WebLanguage;
    if (!editor || !web)
        return false;
    unsigned languages = web->GetLanguagesAtCaret(editor, nullptr);
    const QString before = TCodeEditorCaret::Before(editor);
    // In a Smarty template a "{" still open on the line starts a Smarty tag.
    int context = TCodePhpItemBuilder::ctxCode;
    if (web->HighlighterNameOf(editor) == QLatin1String("Smarty") &&
        before.lastIndexOf(QLatin1Char('{')) > before.lastIndexOf(QLatin1Char('}'))) {
        context = TCodePhpItemBuilder::ctxSmarty;
        languages = LanguagePhp;
    }
    // The script of an event attribute's value before the caret.
    QString eventValue;
    bool inEvent = false;
    // The engine may already call a style or event attribute's value CSS or script.
    if ((languages & (LanguageMarkup | LanguageCss | LanguageJs)) && !(languages & LanguagePhp)) {
        // Inside style="..." the style sheet is completed, inside on...="..." the script,
        // anywhere else in markup the tags, entities, attributes and their values.
        static const QRegularExpression attribute(QStringLiteral(
            "<([A-Za-z][\\w:-]*)\\b[^<>]*\\s([\\w:-]+)\\s*=\\s*([\"'])([^\"'<>]*)$"));
        const QRegularExpressionMatch m = attribute.match(before);
        const QString name = m.hasMatch() ? m.captured(2).toLower() : QString();
        if (name == QLatin1String("style")) {
            if (HasOption(m_options, ccoDisableCssCompetion))
                return false;
            MarkupOptions(editor);
            return ShowCss(editor, QLatin1Char('{') + m.captured(4), typed, force);
        } else if (name.startsWith(QLatin1String("on"))) {
            languages = LanguageJs;
            eventValue = m.captured(4);
            inEvent = true;
        } else if (languages & LanguageMarkup) {
            if (HasOption(m_options, ccoDisableHtmlCompletion))
                return false;
            return ShowMarkup(editor, typed, force);
        }
    }
    bool php = false;
    if (languages & LanguagePhp) {
        if (HasOption(m_options, ccoDisablePhpCompletion))
            return false;
        php = true;
    } else if (languages & LanguageJs) {
        if (HasOption(m_options, ccoDisableJsCompetion))
            return false;
    } else if (languages & LanguageCss) {
        if (HasOption(m_options, ccoDisableCssCompetion))
            return false;
        // The declaration block so far: from the last "{" or "}" before the caret.
        QString text = before;
        for (int line = editor->caretLine() - 1;
             line >= 0 && line >= editor->caretLine() - 200 && !text.contains(QLatin1Char('{')) &&
             !text.contains(QLatin1Char('}'));
             --line)
            text.prepend(editor->lineText(line) + QLatin1Char('\n'));
        const qsizetype open = text.lastIndexOf(QLatin1Char('{'));
        MarkupOptions(editor);
        if (open < 0 || text.lastIndexOf(QLatin1Char('}')) > open)
            return ShowSelectors(editor, before, typed, force);
        return ShowCss(editor, text.mid(open), typed, force);
    } else {
        // Markup and style sheets are completed by providers of their own.
        return false;
    }
    TCodeInsight *provider = php ? static_cast<TCodeInsight *>(m_php.get()) : m_js.get();
    if (php && context == TCodePhpItemBuilder::ctxCode && InDocComment(editor))
        context = TCodePhpItemBuilder::ctxDocComment;
    // What the typed character stands in decides: a "\" in a string or a "." in a number
    // opens nothing.
    const bool blank = typed == QLatin1Char(' ');
    const TVmWebTokenizerInfo token =
        inEvent
            ? ScriptCaretToken(blank ? eventValue.chopped(std::min<qsizetype>(1, eventValue.size()))
                                     : eventValue)
            : CaretToken(web, editor, blank);
    bool prepared = php ? m_php->Prepare(typed, token, before) : m_js->Prepare(typed, token);
    if (context == TCodePhpItemBuilder::ctxSmarty && typed == QLatin1Char('{'))
        prepared = HasOption(m_options, ccoAutoTrigger);
    if (!prepared)
        return false;
    if (WaitsForList(editor, typed, force))
        return true;
    if (!IsCurrent(editor))
        return false;
    if (php) {
        // Method stubs are written with the document's own line breaks.
        const long eol = editor->SendScintilla(QsciScintillaBase::SCI_GETEOLMODE);
        m_php->LineBreak = eol == QsciScintillaBase::SC_EOL_CRLF ? QStringLiteral("\r\n")
                           : eol == QsciScintillaBase::SC_EOL_CR ? QStringLiteral("\r")
                                                                 : QStringLiteral("\n");
        const QPoint point = TCodeEditorCaret::ModelPoint(editor);
        // The chain before the caret may start on the lines above it.
        TCodeCompletionChainRef chain;
        int keyword = TCodeInsightPhp::kcNone;
        const QPoint scopeStart(0, std::max(0, editor->caretLine() - TCodeInsightPhp::ScopeLines));
        if (const std::unique_ptr<IWebTokenizer> tokens = web->CreateTokenizer(editor, scopeStart))
            chain = TCodeInsightPhp::BuildScope(*tokens, point.x(), point.y(), false);
        if (const std::unique_ptr<IWebTokenizer> tokens = web->CreateTokenizer(editor, scopeStart))
            keyword = TCodeInsightPhp::ContextAtCaret(*tokens, point.x(), point.y());
        TCodePhpItemBuilder(*m_manager, *m_php)
            .Fill(before, point.x(), point.y(), context, chain.get(), keyword);
    } else {
        const QPoint point = TCodeEditorCaret::ModelPoint(editor);
        TCodeCompletionChainRef chain;
        if (inEvent)
            chain = ScriptChainOf(eventValue, false);
        else if (const std::unique_ptr<IWebTokenizer> tokens = web->CreateTokenizer(
                     editor,
                     QPoint(0, std::max(0, editor->caretLine() - TCodeInsightJs::ScopeLines))))
            chain = TCodeInsightJs::BuildScope(*tokens, point.x(), point.y(), false);
        TCodeJsItemBuilder(*m_manager, *m_js)
            .Fill(chain.get(), JsIdentifierBefore(before), point.x(), point.y());
        if (!IsCurrent(editor))
            return false; // a load error box let the user move on
    }
    if (force || provider->FilteredCount() > 0) {
        m_hint->hide();
        m_popup->Execute(provider, editor);
    } else {
        m_manager->ReleaseHeldFiles();
    }
    return true;
}

bool TEditorCodeManager::WaitsForParse(EditorControl *editor, bool followsTyping,
                                       std::function<void()> repeat)
{
    if (m_showingParsed)
        return false; // the parse of the text typed is here
    if (editor->SendScintilla(QsciScintillaBase::SCI_GETLENGTH) <= WaitForParseUpTo) {
        m_manager->WaitForCurrentFile(WaitForParse);
        return false;
    }
    // Parsing a large file again takes seconds: the request waits for it, not the window.
    m_pending.Editor = editor;
    m_pending.Line = editor->caretLine();
    m_pending.Caret = TCodeEditorCaret::CharIndex(editor);
    m_pending.FollowsTyping = followsTyping;
    m_pending.Repeat = std::move(repeat);
    m_pending.TextRead = false;
    m_manager->RequeueCurrentFile();
    return true;
}

bool TEditorCodeManager::WaitsForList(EditorControl *editor, QChar typed, bool force)
{
    const int caret = TCodeEditorCaret::CharIndex(editor);
    return WaitsForParse(editor, true, [this, editor, typed, force, caret] {
        // A word typed meanwhile is the list's filter, as for the shortcut.
        const bool typedSince = TCodeEditorCaret::CharIndex(editor) != caret;
        ShowCompletion(typedSince ? QChar(0) : typed, force);
    });
}

void TEditorCodeManager::FollowPending()
{
    EditorControl *editor = m_pending.Editor;
    bool inWord =
        editor && IsCurrent(editor) && !m_popup->IsShown() && editor->caretLine() == m_pending.Line;
    if (inWord) {
        const QString before = TCodeEditorCaret::Before(editor);
        const int caret = m_pending.Caret;
        inWord = caret >= 0 && before.size() >= caret;
        for (qsizetype i = caret; inWord && i < before.size(); ++i)
            inWord = IsNameChar(before.at(i));
    }
    if (inWord && !m_pending.FollowsTyping)
        inWord = TCodeEditorCaret::CharIndex(editor) == m_pending.Caret;
    if (!inWord)
        m_pending = {};
}

void TEditorCodeManager::CurrentParsed()
{
    FollowPending();
    if (!m_pending.Editor)
        return;
    bool parsed = false;
    m_manager->ReadCurrentFile([&parsed](TCodeFileContainer *) { parsed = true; });
    if (!parsed)
        return;
    if (!m_pending.TextRead) {
        // That parse began before the request: the next one has the text typed.
        m_manager->RequeueCurrentFile();
        return;
    }
    const TPending request = std::exchange(m_pending, TPending());
    m_showingParsed = true;
    if (request.Repeat)
        request.Repeat();
    m_showingParsed = false;
}

bool TEditorCodeManager::ShowCss(EditorControl *editor, const QString &declaration, QChar typed,
                                 bool force)
{
    if (typed == QLatin1Char('!') && TCodeInsightCss::ImportantAfter(declaration)) {
        // A "!" in a value can only start "!important": the rest is offered after the
        // caret, so typing it whole goes over it and any other key takes it.
        TCodeInsightEdit edit;
        edit.Start = edit.End = TCodeEditorCaret::CharIndex(editor);
        edit.Text = QStringLiteral("important");
        edit.Caret = edit.Start;
        const long at = editor->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
        TCodeEditorCaret::Apply(editor, edit);
        editor->markAutoInserted(at, long(edit.Text.size()), EditorControl::AutoWord);
        return false;
    }
    if (!m_css->PrepareDeclaration(typed, declaration))
        return false;
    if (m_css->ValueMode) {
        if (WaitsForList(editor, typed, force))
            return true;
        if (!IsCurrent(editor))
            return false;
        QStringList colours;
        m_manager->ReadCurrentFile([&colours](TCodeFileContainer *file) {
            if (file->Css && file->Css->HashValues)
                colours = *file->Css->HashValues;
        });
        m_css->InsertFileColours(colours);
    }
    if (force || m_css->FilteredCount() > 0)
        m_popup->Execute(m_css.get(), editor);
    return true;
}

bool TEditorCodeManager::InDocComment(EditorControl *editor) const
{
    // The last "/**" before the caret is not closed yet.
    constexpr int LinesBack = 200;
    const int caretLine = editor->caretLine();
    QString text = TCodeEditorCaret::Before(editor);
    for (int line = caretLine;; --line) {
        const qsizetype close = text.lastIndexOf(QLatin1String("*/"));
        const qsizetype open = text.lastIndexOf(QLatin1String("/**"));
        if (close >= 0 || open >= 0)
            return open >= 0 && open > close;
        if (line == 0 || line <= caretLine - LinesBack)
            return false;
        text = editor->lineText(line - 1);
    }
}

void TEditorCodeManager::MarkupOptions(EditorControl *editor)
{
    int dialect = 3;
    int cssVersion = 2;
    bool xmlMode = false;
    if (IWebLanguageServices *web = m_services.WebLanguage) {
        if (!web->MarkupOptionsOf(editor, dialect, cssVersion, xmlMode)) {
            dialect = 3;
            cssVersion = 2;
            xmlMode = web->IsXhtmlMode();
        }
    }
    m_html->Dialect = dialect;
    m_html->XmlMode = xmlMode;
    m_css->Dialect = dialect;
    m_css->CssVersion = cssVersion;
    const long eol = editor->SendScintilla(QsciScintillaBase::SCI_GETEOLMODE);
    m_html->LineBreak = eol == QsciScintillaBase::SC_EOL_CRLF ? QStringLiteral("\r\n")
                        : eol == QsciScintillaBase::SC_EOL_CR ? QStringLiteral("\r")
                                                              : QStringLiteral("\n");
}

bool TEditorCodeManager::ShowMarkup(EditorControl *editor, QChar typed, bool force)
{
    MarkupOptions(editor);
    m_html->AttributeQuotes = !AttributeQuotes || AttributeQuotes();
    // A start tag may run over a few lines; the scan begins at a line of its own.
    constexpr int LinesBack = 30;
    QString before = TCodeEditorCaret::Before(editor);
    const int caretLine = editor->caretLine();
    for (int line = caretLine - 1; line >= 0 && line >= caretLine - LinesBack; --line)
        before.prepend(editor->lineText(line).remove(QLatin1Char('\r')).remove(QLatin1Char('\n')) +
                       QLatin1Char('\n'));
    const auto openTags = [this, editor] {
        IWebLanguageServices *web = m_services.WebLanguage;
        return web ? web->GetUnclosedTagsAtCaret(editor, false) : QStringList();
    };
    m_markupTyped = typed;
    m_markupForce = force;
    m_markupWaits = false;
    const bool prepared = m_html->PrepareMarkupAsking(typed, before, openTags);
    if (m_markupWaits)
        return true; // the class and id values come with the parse
    if (!prepared || !IsCurrent(editor))
        return false;
    if (force || m_html->FilteredCount() > 0)
        m_popup->Execute(m_html.get(), editor);
    return true;
}

bool TEditorCodeManager::ShowSelectors(EditorControl *editor, const QString &before, QChar typed,
                                       bool force)
{
    // The selector so far: after the last rule, declaration or comment end on the line.
    qsizetype start = 0;
    for (const QChar c : {QLatin1Char('}'), QLatin1Char(';'), QLatin1Char('/')})
        start = qMax(start, before.lastIndexOf(c) + 1);
    QStringList classes;
    QStringList ids;
    if (WaitsForList(editor, typed, force))
        return true;
    if (!IsCurrent(editor))
        return false;
    m_manager->ReadParsedFiles(
        [&classes, &ids](TCodeManager::TCodeFileRecord &record, bool) {
            if (!record.Container || !record.Container->Css)
                return;
            for (const TCodeItem *item : record.Container->Css->Items(cclClasses))
                classes << QString::fromUtf8(item->Name);
            for (const TCodeItem *item : record.Container->Css->Items(cclIds))
                ids << QString::fromUtf8(item->Name);
        },
        false);
    if (!m_css->PrepareSelector(typed, before.mid(start), classes, ids))
        return false;
    if (force || m_css->FilteredCount() > 0)
        m_popup->Execute(m_css.get(), editor);
    return true;
}

void TEditorCodeManager::GetHtmlAttribValues(const QString &tag, const QString &attribute,
                                             QStringList &values)
{
    // The ids and classes of the parsed style sheets come first.
    const int list = attribute.compare(QLatin1String("id"), Qt::CaseInsensitive) == 0 ? cclIds
                     : attribute.compare(QLatin1String("class"), Qt::CaseInsensitive) == 0
                         ? cclClasses
                         : -1;
    if (list >= 0 && m_current && WaitsForList(m_current, m_markupTyped, m_markupForce)) {
        m_markupWaits = true;
        return;
    }
    if (list >= 0) {
        m_manager->ReadParsedFiles(
            [&values, list](TCodeManager::TCodeFileRecord &record, bool) {
                if (!record.Container || !record.Container->Css)
                    return;
                for (const TCodeItem *item : record.Container->Css->Items(list))
                    values << QString::fromUtf8(item->Name);
            },
            false);
    }
    if (!m_attributeValues) {
        const QString path = QDir(m_manager->DataDir()).filePath(QStringLiteral("html_attr.xml"));
        try {
            m_attributeValues =
                std::make_unique<TXMLHtmlAttributeValuesType>(LoadHtmlAttributeValues(path));
        } catch (const EVelmoraError &e) {
            m_attributeValues = std::make_unique<TXMLHtmlAttributeValuesType>();
            if (m_manager->OnLoadError)
                m_manager->OnLoadError(e.Message());
        }
    }
    if (m_attributeValues->Document)
        LookupHtmlAttributeValues(*m_attributeValues, tag, attribute, values);
}

bool TEditorCodeManager::ShowParamHint()
{
    EditorControl *editor = m_current;
    if (!editor)
        return false;
    TCallAtCaret call = CallAtCaret(editor);
    if (!call.Found)
        return false;
    if (HasOption(m_options, call.Script ? ccoDisableJsCodeHint : ccoDisablePhpCodeHint))
        return false;
    if (WaitsForParse(editor, true, [this] {
            if (!ShowParamHint())
                m_hint->hide();
        }))
        return false;
    if (!IsCurrent(editor))
        return false;
    TCodeCompletionStackItem &chain = *call.Chain;
    QList<const TCodeItem *> functions;
    TCodeInsightPhp phpLookup;
    TCodeInsightJs jsLookup;
    const QPoint point = TCodeEditorCaret::ModelPoint(editor);
    if (call.Script) {
        // The members of the chain before the name, or the globals.
        jsLookup.Options = m_options;
        chain.PopName();
        TCodeJsItemBuilder(*m_manager, jsLookup)
            .FindFunctions(&chain, call.Name.toUtf8(), point.x(), point.y());
        for (const TCodeItem *item : std::as_const(jsLookup.AllItems))
            functions << item;
    } else {
        phpLookup.Options = m_options;
        TCodePhpItemBuilder(*m_manager, phpLookup)
            .FindCalled(chain, call.Head + call.Name, point.x(), point.y());
        for (const TCodeItem *item : std::as_const(phpLookup.AllItems))
            functions << item;
    }
    QList<TCodeParamHint::TSignature> signatures;
    for (const TCodeItem *f : std::as_const(functions)) {
        TCodeParamHint::TSignature s;
        s.Name = QString::fromUtf8(f->Name);
        if (!call.Script) {
            if (auto *owner = dynamic_cast<const TCodePhpContainerEx *>(f->Function.OwnerClass))
                s.ClassName = QString::fromUtf8(owner->GetOwnerName());
        }
        for (const TCodeItem *p = f->Function.FirstParam; p; p = p->Next)
            s.Params << TCodeInsightPhp::ParamText(p);
        s.Description = GetCodeItemDescription(f);
        signatures << s;
    }
    // The hint holds texts, not items: the files need not stay held.
    m_manager->ReleaseHeldFiles();
    if (signatures.isEmpty())
        return false;
    const bool describe = !call.Script && HasOption(m_options, ccoPhpShowDescInParamHint);
    m_hintCall = call.Position;
    m_hintDescribe = describe;
    m_hintSignatures = signatures;
    m_hint->ShowAt(signatures, call.ParamIndex, describe,
                   TCodeEditorCaret::ScreenPointAt(editor, call.NameStart));
    return true;
}
