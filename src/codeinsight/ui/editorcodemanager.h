#pragma once

#include "codeinsight/api/icodeinsightservices.h"
#include "codeinsight/codecompletionchain.h"
#include "codeinsight/codeinsight.h"
#include "codeinsight/codemanager.h"
#include "codeinsight/ui/codeparamhint.h"
#include "platform/ui/editorcontrol.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QTimer>

#include <array>
#include <memory>

class QKeyEvent;
class TCodeCompletionPopup;
class TCodeInsightCss;
class TCodeInsightHtml;
class TCodeInsightJs;
class TXMLHtmlAttributeValuesType;
class TCodeInsightPhp;
class TCodeManager;
class TCodeParamHint;
struct TServices;

// The code manager as the window sees it: the file list of TCodeManager over the window's
// editors, completion and parameter hints in the current editor. The current editor's keys
// pass through here first (Ctrl+Space lists, Ctrl+Shift+Space hints, the list's own keys
// while it shows); typed trigger characters and a pause after a letter open the list.
class TEditorCodeManager : public QObject, public ICodeManager
{
public:
    TEditorCodeManager(const QString &dataDir, QWidget *window, TServices &services);
    ~TEditorCodeManager() override;

    void AddFile(const QString &documentPath) override;
    void RemoveFile(const QString &documentPath) override;
    void AttachEditor(const QString &documentPath, EditorControl *editor) override;
    void EditorChanged(EditorControl *editor) override;
    void DetachEditor(EditorControl *editor) override;
    bool SetActiveEditor(EditorControl *editor) override;
    void RenameFile(EditorControl *editor, const QString &newName) override;
    bool IsCompletionVisible() const override;
    void RestartCodeHintTimer() override;
    void FindDeclarations(EditorControl *editor, QPoint point, TDeclarationsFound found) override;
    // How the editor's text is read where its name does not tell (a new document):
    // 1 highlighted as a style sheet, 2 as a script, 0 otherwise.
    static int EditorKind(const EditorControl *editor);
    // A method's "parent" alias as the class it names; any other item as given.
    TCodeDeclaration ResolveParentClass(const TCodeDeclaration &item);
    QStringList GetProjectFiles() const override;
    void SetPhpVersion(int index) override;
    void SetSyntaxCheckSettings(const TSyntaxCheckSettings &settings) override;
    void LoadProjectFiles(const TProjectScanRequest &request) override;
    void SetProjectLoaded() override;
    void ClearFiles() override;
    bool IsThreadWorking() const override;
    void AddThreadStatusHandler(std::function<void(bool working)> handler) override;
    void EnumUserItems(
        const std::function<void(const QString &fileName, const QList<TUserItemEntry> &items)>
            &visit) override;
    void SetCompletionOptions(uint32_t options) override;
    void SetExplorerOptions(const TCodeExplorerOptions &options) override;
    void SetTimings(int completionAutoTimer, int waitAfterFileChange, int threadWaitAfterProcess,
                    int threadNice) override;

    // Opens the list at the caret of the current editor. typed: the character just typed,
    // 0 for the shortcut, 1 for the auto-trigger.
    bool ShowCompletion(QChar typed, bool force);
    // Shows the parameter hint of the call around the caret; false when there is none.
    bool ShowParamHint();

    TCodeManager &Manager() const { return *m_manager; }
    TCodeCompletionPopup &Popup() const { return *m_popup; }
    TCodeParamHint &ParamHint() const { return *m_hint; }
    TCodeCompletionOptions CompletionOptions() const { return m_options; }
    int CompletionAutoTimer() const { return m_autoTimer.interval(); }
    EditorControl *CurrentEditor() const { return m_current; }
    // Tells the user a built-in definition file did not load (a message box by default).
    std::function<void(const QString &)> ShowError;
    // Asks for the colour the colour entry writes (the colour dialog by default).
    std::function<QColor()> PickColour;
    // Asks for the address the URL entry writes; false when the user cancelled.
    std::function<bool(QString &url)> PickUrl;
    // Whether an accepted attribute name gets "=" and a pair of quotes.
    std::function<bool()> AttributeQuotes;
    TCodeInsightHtml &Markup() const { return *m_html; }
    // The code explorer takes its settings.
    std::function<void(const TCodeExplorerOptions &)> OnExplorerOptions;
    // Up to this many bytes a file is parsed again before a list or the parameter hint
    // is made; a larger file shows them when its new parse arrives, and the window does
    // not wait for it.
    long WaitForParseUpTo = 512 * 1024;
    // The part of an editor's text copied for the parse in one step of the window's: a few
    // milliseconds of its time.
    qsizetype TextPartBytes = 2 * 1024 * 1024;

    // Copies the next part of at most partBytes of the editor's text into copy: 1 when
    // whole, 0 when parts remain. version counts the editor's changes: a copy whose text
    // changed since its last part goes on from unchangedUpTo (the bytes before it are as
    // they were), and after ChangedPartsAtOnce such parts takes the rest in one step.
    // reuse is the buffer of the last copy, taken again once nothing else holds it, and
    // given the copy once whole.
    static int CopyEditorTextPart(EditorControl *editor, TCodeManager::TEditorTextCopy &copy,
                                  quint64 version, qsizetype partBytes, QByteArray &reuse,
                                  long unchangedUpTo = 0);
    static constexpr int ChangedPartsAtOnce = 64;
    // The same for the syntax check, into a buffer of its own.
    int CopyCheckTextPart(EditorControl *editor, TEditorTextCopy &copy)
    {
        return CopyEditorTextPart(editor, copy, m_textChanges, TextPartBytes, m_checkCopy,
                                  UnchangedUpTo(editor, copy));
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool EditorKeyPressed(EditorControl *editor, QKeyEvent *event);
    // The popup's shortcut, exactly with its modifiers; the hint's Ctrl+Shift+Space.
    bool IsCompletionKey(const QKeyEvent *event) const;
    static bool IsHintKey(const QKeyEvent *event);
    bool ShowCss(EditorControl *editor, const QString &declaration, QChar typed, bool force);
    bool ShowMarkup(EditorControl *editor, QChar typed, bool force);
    bool ShowSelectors(EditorControl *editor, const QString &before, QChar typed, bool force);
    void GetHtmlAttribValues(const QString &tag, const QString &attribute, QStringList &values);
    void MarkupOptions(EditorControl *editor);
    bool InDocComment(EditorControl *editor) const;
    void CharAdded(int ch);
    void Hook(EditorControl *editor, bool on);
    void ReleaseTextCopies();
    void AutoTimerFired();
    void HintTimerFired();
    // The caret moved while the hint shows: it follows the argument, or goes.
    void FollowParamHint();
    // The call whose arguments the caret stands in, its name and "(" on this line or on
    // one above it.
    struct TCallAtCaret
    {
        bool Found = false;
        bool Script = false;
        TCodeCompletionChainRef Chain; // the level that holds the call
        QPoint Position;               // its "(": 1-based byte column and line
        int ParamIndex = 0;
        QString Name;     // the called name as written before the "("
        QString Head;     // the call's line before the name
        QPoint NameStart; // where the name starts: character index and 0-based line
    };
    TCallAtCaret CallAtCaret(EditorControl *editor);
    // What a list, a hint or a jump needs of the current file's parse. Small files are
    // parsed again while the window waits (false). In a large one the request is kept
    // and a parse asked for (true): repeat runs once the parse of the text typed
    // arrives. followsTyping: the name typed meanwhile keeps the request (a list's
    // filter); otherwise any key or move of the caret drops it.
    bool WaitsForParse(EditorControl *editor, bool followsTyping, std::function<void()> repeat);
    // A list asked for by typed (as ShowCompletion takes it), through WaitsForParse.
    bool WaitsForList(EditorControl *editor, QChar typed, bool force);
    // The caret moved while a request waits for its parse: it stays in the word typed
    // since, or the request is dropped.
    void FollowPending();
    void CurrentParsed();

    QWidget *m_window;
    TServices &m_services;
    std::unique_ptr<TCodeManager> m_manager;
    std::unique_ptr<TCodeInsightPhp> m_php;
    std::unique_ptr<TCodeInsightJs> m_js;
    std::unique_ptr<TCodeInsightHtml> m_html;
    std::unique_ptr<TCodeInsightCss> m_css;
    std::unique_ptr<TXMLHtmlAttributeValuesType> m_attributeValues;
    TCodeCompletionPopup *m_popup;
    TCodeParamHint *m_hint;
    QPointer<EditorControl> m_current;
    // The same editor as a QObject, for comparisons: an editor in its destructor is
    // no EditorControl any more, and reading m_current then would downcast it.
    QPointer<QObject> m_currentObject;
    bool IsCurrent(const QObject *object) const
    {
        return object && m_currentObject.data() == object;
    }
    QList<QMetaObject::Connection> m_editorConnections;
    QSet<const QObject *> m_watched;
    TCodeCompletionOptions m_options = DefaultCompletionOptions;
    QTimer m_autoTimer;
    QTimer m_hintTimer;
    // The call the hint shows: where its "(" stands and what it shows.
    QPoint m_hintCall{-1, -1};
    bool m_hintDescribe = false;
    QList<TCodeParamHint::TSignature> m_hintSignatures;
    QPoint m_autoCaret;
    QString m_errorShown;
    // A list, hint or jump asked for in a large file, waiting for a parse of the text typed.
    struct TPending
    {
        QPointer<EditorControl> Editor;
        int Line = -1;
        int Caret = -1; // the caret's character index on its line when asked
        bool FollowsTyping = false;
        std::function<void()> Repeat;
        bool TextRead = false; // a parse took the editor's text since
    } m_pending;
    // The markup list being made: the class and id values wait for the parse as it does.
    QChar m_markupTyped;
    bool m_markupForce = false;
    bool m_markupWaits = false;
    bool m_showingParsed = false;
    QByteArray m_textCopy;     // the last copy of an editor's text taken for a parse
    QByteArray m_checkCopy;    // and for the syntax check: each reuses its own
    quint64 m_textChanges = 0; // changes of the attached editors' texts
    // Where the last changes were made, for copies in parts: the oldest go first.
    struct TTextChange
    {
        quint64 Number = 0; // m_textChanges once counted
        const EditorControl *Editor = nullptr;
        long Position = 0;
    };
    static constexpr int TextChangesKept = 256;
    std::array<TTextChange, TextChangesKept> m_lastChanges;
    // The bytes of the editor's text before this position are as they were when the
    // copy's last part was taken (0 once the changes since are no longer known).
    long UnchangedUpTo(const EditorControl *editor, const TEditorTextCopy &copy) const;
};
