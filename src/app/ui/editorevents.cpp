#include "app/ui/editorevents.h"

#include "app/services/services.h"
#include "app/ui/editcommands.h"
#include "app/ui/editorpreferences.h"
#include "app/ui/errorhint.h"
#include "app/ui/mainchildform.h"
#include "app/ui/mainform.h"
#include "app/ui/pendingjump.h"
#include "base/settingsstore.h"
#include "codeinsight/api/icodeinsightservices.h"
#include "debugger/api/idebuggerservices.h"
#include "platform/ui/editorcontrol.h"
#include "platform/ui/editorhighlighter.h"
#include "platform/ui/editorlexer.h"
#include "platform/ui/statuslabel.h"
#include "weblang/api/iweblanguageservices.h"

#include <QCoreApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPointer>
#include <QStatusBar>
#include <QTimer>

namespace {
constexpr int kUnderlineIndicator = 17; // the underline of "Bold + Underline"

QPoint caretPoint(const EditorControl *e)
{
    return QPoint(e->caretColumn(), e->caretLine());
}
} // namespace

TEditorEvents *TEditorEvents::Install(TMainChildForm *form)
{
    return new TEditorEvents(form);
}

TEditorEvents::TEditorEvents(TMainChildForm *form)
    : QObject(form)
    , m_form(form)
{
    setObjectName(QStringLiteral("EditorEvents"));
    m_editor = form->EditMemo;
    editor()->installEventFilter(this);
    m_viewport = editor()->viewport();
    m_viewport->installEventFilter(this);
    connect(editor(), &QsciScintilla::cursorPositionChanged, this, &TEditorEvents::schedulePaint);
    connect(editor(), &QsciScintilla::selectionChanged, this, &TEditorEvents::schedulePaint);
    connect(editor(), &QsciScintilla::textChanged, this, &TEditorEvents::schedulePaint);
    connect(editor(), &EditorControl::lineBreakTyped, this, &TEditorEvents::PhpDocStar);
    // After the line break's own helpers (indentation, phpDoc star): a line they
    // left blank is watched.
    connect(editor(), &EditorControl::lineBreakTyped, this, &TEditorEvents::watchBlankLine);
    connect(
        editor(), &QsciScintillaBase::SCN_MODIFIED, this,
        [this](int position, int type, const char *text, int length, int, int, int, int, int, int) {
            if (type & QsciScintillaBase::SC_MOD_INSERTTEXT) {
                textInserted(position, length);
                blankLineEdited(position, length, true, text);
            } else if (type & QsciScintillaBase::SC_MOD_DELETETEXT) {
                blankLineEdited(position, length, false, nullptr);
            }
        });
    connect(editor(), &QsciScintilla::cursorPositionChanged, this, &TEditorEvents::leaveBlankLine);
    connect(editor(), &QsciScintilla::marginClicked, this,
            [this](int, int line, Qt::KeyboardModifiers) { GutterClick(line); });
    // After Scintilla selected the word: a comment selects whole.
    connect(editor(), &QsciScintillaBase::SCN_DOUBLECLICK, this,
            [this](int position, int, int) { SelectCommentAt(position); });
    // The debugger's evaluation tip: half a second after the mouse came to rest.
    m_evaluateTimer = new QTimer(this);
    m_evaluateTimer->setObjectName(QStringLiteral("tEvaluate"));
    m_evaluateTimer->setSingleShot(true);
    m_evaluateTimer->setInterval(500);
    connect(m_evaluateTimer, &QTimer::timeout, this, &TEditorEvents::EvaluateAtMouse);
    m_viewport->setMouseTracking(true);
}

QString TEditorEvents::EvaluationExpression(const EditorControl *editor, long position,
                                            long *wordStart)
{
    auto *e = const_cast<EditorControl *>(editor);
    auto charAt = [e](long p) {
        return char(e->SendScintilla(QsciScintillaBase::SCI_GETCHARAT, p));
    };
    // "$" is no word character: over the sigil the name follows it, and the word
    // before it takes the sigil along.
    long at = position;
    if (charAt(at) == '$' && charAt(at + 1) != '$')
        ++at;
    long start = e->SendScintilla(QsciScintillaBase::SCI_WORDSTARTPOSITION, at, 1L);
    const long end = e->SendScintilla(QsciScintillaBase::SCI_WORDENDPOSITION, at, 1L);
    if (start > 0 && charAt(start - 1) == '$')
        --start;
    if (wordStart)
        *wordStart = start;
    const long from = e->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART);
    const long to = e->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONEND);
    if (from < to && position >= from && position < to)
        return e->selectedText();
    if (end <= start || charAt(start) != '$' || end - start < 2)
        return QString();
    return e->text(int(start), int(end));
}

void TEditorEvents::EvaluateAtMouse()
{
    m_evaluateTimer->stop();
    IDebuggerServices *debugger = Services().Debugger;
    if (!debugger || debugger->SessionCount() == 0)
        return;
    EditorControl *e = editor();
    const long position = e->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMPOINTCLOSE,
                                           long(m_mousePoint.x()), long(m_mousePoint.y()));
    long start = position;
    const QString expression =
        position < 0 ? QString() : EvaluationExpression(e, position, &start);
    if (expression.isEmpty()) {
        debugger->HideEvaluateTipIfMouseOutside();
        return;
    }
    const int x = int(e->SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0L, start));
    const int y = int(e->SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0L, start));
    const long line = e->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, start);
    const int height = int(e->SendScintilla(QsciScintillaBase::SCI_TEXTHEIGHT, line));
    if (expression != debugger->EvaluateTipExpression())
        debugger->Evaluate(expression, m_viewport->mapToGlobal(QPoint(x, y + height)));
}

void TEditorEvents::GutterClick(int line)
{
    EditorControl *e = editor();
    const TSettingsStore &s = m_form->Settings();
    if (TErrorHint *hint = TErrorHint::Of(m_form); hint && e->hasMark(TErrorHint::kErrorMark, line))
        hint->ShowHintNow();
    if (s.value(Settings::rb_gutter_breakpoint_Checked)) {
        if (IDebuggerServices *debugger = Services().Debugger)
            debugger->ToggleBreakpoint(m_form->GetDebuggerFileName(), line + 1);
    } else if (s.value(Settings::rb_gutter_bookmark_Checked)) {
        // A bookmark there goes; another mark clears the line; else the lowest free
        // bookmark number is set.
        int first = -1;
        for (int m = 0; m <= EditorControl::kMaxMark && first < 0; ++m)
            if (e->hasMark(m, line))
                first = m;
        if (first >= 0 && first < EditorControl::kBookmarkCount) {
            e->clearBookmark(first);
            m_form->StoreBookmarks(-1, first);
        } else if (first >= 0) {
            for (int m = 0; m <= EditorControl::kMaxMark; ++m)
                if (e->hasMark(m, line)) {
                    for (int n = 0; n < EditorControl::kBookmarkCount; ++n)
                        if (e->bookmarkLine(n) == line)
                            e->clearBookmark(n);
                    e->SendScintilla(QsciScintillaBase::SCI_MARKERDELETE, long(line), long(m));
                }
        } else {
            for (int n = 0; n < EditorControl::kBookmarkCount; ++n)
                if (e->bookmarkLine(n) < 0) {
                    e->setCaret(line, 0);
                    e->setBookmark(n, line);
                    m_form->StoreBookmarks(n, -1);
                    break;
                }
        }
        e->viewport()->update();
    } else if (s.value(Settings::rb_gutter_line_Checked)) {
        if (!e->hasSelection()) {
            e->setCaret(line, 0);
            e->setSelectionPositions(e->positionAt(line, 0),
                                     e->positionAt(line, int(e->lineUtf8(line).size())));
        }
    } else if (s.value(Settings::rb_gutter_bookmark_manager_Checked)) {
        // The context menu with only its bookmark and mark items.
        if (TEditCommands *commands = TEditCommands::Of(m_form)) {
            e->setCaret(line, 0);
            commands->ShowBookmarkPopup(e->mapFromGlobal(QCursor::pos()));
        }
    }
}

bool TEditorEvents::PhpDocStar()
{
    IWebLanguageServices *web = Services().WebLanguage;
    const QString &h = m_form->Highlighter;
    if (!web || !m_form->Settings().value(Settings::cb_phpdoc_autoinsert_Checked) ||
        (h != QLatin1String("Intelligent highlighting") && h != QLatin1String("PHP")))
        return false;
    EditorControl *e = editor();
    const int line = e->caretLine();
    if (line < 1 || e->lineText(line).trimmed() == QLatin1String("/**"))
        return false;
    // Inside a doc comment: the comment around the caret opens with "/**".
    QPoint start;
    QPoint end;
    if (!web->GetCommentRange(e, caretPoint(e), start, end) || start.y() >= line ||
        !e->lineUtf8(start.y()).mid(start.x()).startsWith("/**"))
        return false;
    const QString previous = e->lineText(line - 1);
    QString star;
    if (previous.contains(QLatin1String("/**")))
        star = QStringLiteral(" * ");
    else if (previous.contains(QLatin1Char('*')))
        star = QStringLiteral("* ");
    else
        return false;
    const long at = e->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
    e->insertAtCaret(star);
    // Offered, not imposed: the user's own " * " types over it.
    markAutoClosed(at, long(star.size()), kAutoText);
    return true;
}

bool TEditorEvents::SelectCommentAt(long position)
{
    IWebLanguageServices *web = Services().WebLanguage;
    if (!web || !m_form->Settings().value(Settings::chkEditorSelectComment_Checked))
        return false;
    EditorControl *e = editor();
    int line = 0;
    int column = 0;
    e->lineColumnAt(position, &line, &column);
    QPoint start;
    QPoint end;
    if (!web->GetCommentRange(e, QPoint(column, line), start, end))
        return false;
    e->setSelectionPositions(e->positionAt(start.y(), start.x()), e->positionAt(end.y(), end.x()));
    return true;
}

EditorControl *TEditorEvents::editor() const
{
    return m_form->EditMemo;
}

bool TEditorEvents::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseMove && watched == m_viewport) {
        // Outside debug sessions the tip's timer never runs.
        IDebuggerServices *debugger = Services().Debugger;
        if (debugger && debugger->SessionCount() > 0) {
            m_mousePoint = static_cast<QMouseEvent *>(event)->position().toPoint();
            m_evaluateTimer->start();
        }
        return false;
    }
    if (event->type() == QEvent::MouseButtonRelease && watched == m_viewport && !m_releasing) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton && (mouse->modifiers() & Qt::ControlModifier) &&
            m_form->Settings().value(Settings::chkEditorCtrlClick_Checked)) {
            // The editor ends its click first: afterwards it would stretch a selection
            // from the click to wherever the jump put the caret.
            const QPoint at = mouse->position().toPoint();
            m_releasing = true;
            QCoreApplication::sendEvent(m_viewport, event);
            m_releasing = false;
            CtrlClickAt(at);
            return true;
        }
        return false;
    }
    // Only the type is read before the check: the window may be going.
    if ((event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) &&
        watched == m_editor)
        leaveBlankLine(); // the caret left a blank line and no repaint came between keys
    if ((event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) &&
        watched == m_editor)
        codeTipKey(*static_cast<QKeyEvent *>(event));
    if (event->type() == QEvent::KeyPress && watched == m_editor) {
        auto *key = static_cast<QKeyEvent *>(event);
        const bool plain =
            !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier));
        if (key->key() == Qt::Key_Backspace && plain && !editor()->isReadOnly())
            return BackspacePressed();
        // What the editor offered and the user left untouched does not go down a line.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && plain &&
            !editor()->isReadOnly()) {
            takeOfferedWord();
            dropAutoTextToLineEnd();
        }
        const QString text = key->text();
        if (text.size() == 1 && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) &&
            !editor()->isReadOnly())
            return KeyPress(text.at(0));
    }
    return QObject::eventFilter(watched, event);
}

void TEditorEvents::CtrlClickAt(QPoint at)
{
    EditorControl *e = editor();
    const long position =
        e->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMPOINTCLOSE, long(at.x()), long(at.y()));
    TEditCommands *commands = TEditCommands::Of(m_form);
    if (position < 0 || !commands)
        return;
    int line = 0;
    int column = 0;
    e->lineColumnAt(position, &line, &column);
    commands->GotoDeclarationAt(QPoint(column, line), [] {
        // The caret stands on the declaration's name with nothing selected, so the next
        // key only adds itself; a file still loading gets the same when it shows.
        if (!MainForm)
            return;
        if (MainForm->PendingJump->IsPending())
            MainForm->PendingJump->SetSelectsWord(false);
        else if (TMainChildForm *active = MainForm->ActiveDocument())
            active->EditMemo->SendScintilla(QsciScintillaBase::SCI_SETEMPTYSELECTION,
                                            active->EditMemo->selectionStartPosition());
    });
}

void TEditorEvents::codeTipKey(const QKeyEvent &key)
{
    if (key.isAutoRepeat())
        return;
    const TSettingsStore &s = m_form->Settings();
    const bool ctrl = key.key() == Qt::Key_Control;
    bool restart = false;
    if (key.type() == QEvent::KeyPress) {
        restart = ctrl && s.value(Settings::chkEditorTooltipKey_Checked);
    } else {
        // During a debug session the tip belongs to the debugger's values.
        IDebuggerServices *debugger = Services().Debugger;
        restart = !(debugger && debugger->SessionCount() > 0) &&
                  s.value(Settings::chkEditorTooltip_Checked) && key.key() != Qt::Key_Escape &&
                  (!ctrl || s.value(Settings::chkEditorTooltipKey_Checked));
    }
    if (!restart)
        return;
    if (ICodeInsightServices *insight = Services().CodeInsight)
        if (ICodeManager *manager = insight->CodeManager())
            manager->RestartCodeHintTimer();
}

bool TEditorEvents::closingAllowed() const
{
    IWebLanguageServices *web = Services().WebLanguage;
    return !web || web->ClosingAllowedAt(editor(), caretPoint(editor()));
}

bool TEditorEvents::KeyPress(QChar ch)
{
    const TSettingsStore &s = m_form->Settings();
    EditorControl *e = editor();
    // A closer the editor typed itself is typed over by the user's own, whatever
    // the language at the caret.
    if (typeOverAutoClosed(ch))
        return true;
    IWebLanguageServices *web = Services().WebLanguage;
    const QString &h = m_form->Highlighter;
    if (web &&
        (h == QLatin1String("Intelligent highlighting") || h == QLatin1String("HTML") ||
         h == QLatin1String("XML")) &&
        (web->GetLanguagesAtCaret(e, nullptr) & 1)) {
        // In markup only tags close; brackets and quotes stay as typed.
        if (ch == QLatin1Char('>') && s.value(Settings::chkEditorAutoCloseTags_Checked) &&
            !e->hasSelection())
            return closeTag();
        return false;
    }
    if (!s.value(Settings::chkEditorAutoCloseBracket_Checked))
        return false;
    if ((ch == QLatin1Char('}') || ch == QLatin1Char(')') || ch == QLatin1Char(']') ||
         (ch == QLatin1Char('>') && s.value(Settings::chkAutoCloseBracket6_Checked))) &&
        typeOver(ch))
        return true;

    struct Pair
    {
        char open;
        char close;
        TBoolSetting enabled;
        bool quote;
    };
    const Pair pairs[] = {
        {'{', '}', Settings::chkAutoCloseBracket1_Checked, false},
        {'(', ')', Settings::chkAutoCloseBracket2_Checked, false},
        {'[', ']', Settings::chkAutoCloseBracket3_Checked, false},
        {'"', '"', Settings::chkAutoCloseBracket4_Checked, true},
        {'\'', '\'', Settings::chkAutoCloseBracket5_Checked, true},
        {'<', '>', Settings::chkAutoCloseBracket6_Checked, false},
    };
    for (const Pair &p : pairs) {
        if (ch != QLatin1Char(p.open) || !s.value(p.enabled))
            continue;
        const QString open(QLatin1Char(p.open));
        const QString close(QLatin1Char(p.close));
        if (!e->hasSelection()) {
            // Before a word the pair would split it; after a word a quote is an
            // apostrophe, after a closer or a quote it rather ends a string than
            // starts one, and after a backslash it is a quote inside a string.
            const long caret = e->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
            const int before = caret > 0 ? charAt(caret - 1) : ' ';
            const bool quoteEnds = isWordByte(before) || before == ')' || before == ']' ||
                                   before == '}' || before == '"' || before == '\'' ||
                                   before == '`' || before == '\\';
            if (isWordByte(charAt(caret)) || (p.quote && quoteEnds) || !closingAllowed())
                return false;
            e->insertAtCaret(open + close);
            markAutoClosed(caret + 1, 1);
            e->SendScintilla(QsciScintillaBase::SCI_CHARLEFT);
            return true;
        }
        if (!closingAllowed())
            continue;
        // Keeping the text encloses it; otherwise the pair replaces it.
        const QString inner = s.value(Settings::chkKeepTextBrackets_Checked) ? e->selectedText()
                                                                             : QString();
        e->insertAtCaret(open + inner + close);
        return true;
    }
    return false;
}

bool TEditorEvents::escapedAt(long position) const
{
    long backslashes = 0;
    while (position - backslashes > 0 && charAt(position - backslashes - 1) == '\\')
        ++backslashes;
    return backslashes % 2 == 1;
}

int TEditorEvents::charAt(long position) const
{
    return int(editor()->SendScintilla(QsciScintillaBase::SCI_GETCHARAT, position)) & 0xFF;
}

bool TEditorEvents::isWordByte(int c)
{
    // UTF-8 bytes of letters outside ASCII count as word characters.
    return c >= 0x80 || c == '_' || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') ||
           (c >= 'A' && c <= 'Z');
}

int TEditorEvents::autoKindAt(long position) const
{
    return int(editor()->SendScintilla(QsciScintillaBase::SCI_INDICATORVALUEAT,
                                       long(EditorControl::AutoClosedIndicator), position));
}

bool TEditorEvents::isAutoClosed(long position) const
{
    return autoKindAt(position) == kAutoCloser;
}

void TEditorEvents::markAutoClosed(long position, long length, int kind)
{
    static_assert(kAutoCloser == EditorControl::AutoCloser &&
                  kAutoText == EditorControl::AutoText && kAutoWord == EditorControl::AutoWord);
    editor()->markAutoInserted(position, length, EditorControl::AutoInserted(kind));
}

bool TEditorEvents::takeOfferedWord()
{
    EditorControl *e = editor();
    const long caret = e->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
    if (e->hasSelection() || autoKindAt(caret) != kAutoWord)
        return false;
    // Scintilla answers past the end with the last run's value: the length bounds.
    const long length = e->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
    long end = caret;
    while (end < length && autoKindAt(end) == kAutoWord)
        ++end;
    unmarkAutoClosed(caret, end - caret);
    e->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, end);
    return true;
}

void TEditorEvents::dropAutoTextToLineEnd()
{
    EditorControl *e = editor();
    if (e->hasSelection())
        return;
    const long caret = e->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
    const long lineEnd =
        e->SendScintilla(QsciScintillaBase::SCI_GETLINEENDPOSITION, long(e->caretLine()));
    if (caret >= lineEnd)
        return;
    for (long p = caret; p < lineEnd; ++p)
        if (autoKindAt(p) != kAutoText)
            return;
    e->SendScintilla(QsciScintillaBase::SCI_DELETERANGE, caret, lineEnd - caret);
}

void TEditorEvents::unmarkAutoClosed(long position, long length)
{
    EditorControl *e = editor();
    e->SendScintilla(QsciScintillaBase::SCI_SETINDICATORCURRENT,
                     long(EditorControl::AutoClosedIndicator));
    e->SendScintilla(QsciScintillaBase::SCI_INDICATORCLEARRANGE, position, length);
}

void TEditorEvents::textInserted(long position, long length)
{
    // Text typed next to a mark would share it (Scintilla widens a run it is
    // inserted into): only what the editor closed itself keeps the mark.
    if (length > 0 && autoKindAt(position) != 0)
        unmarkAutoClosed(position, length);
    if (m_tagOverAt >= position)
        m_tagOverAt = -1;
}

bool TEditorEvents::typeOverAutoClosed(QChar ch)
{
    EditorControl *e = editor();
    if (e->hasSelection() || ch.unicode() > 0x7F ||
        (ch.unicode() < 0x20 && ch != QLatin1Char('\t')))
        return false;
    const int c = int(ch.unicode());
    const long caret = e->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
    auto stepOver = [&](long from, long to) {
        unmarkAutoClosed(from, to - from);
        e->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, to);
    };
    if (autoKindAt(caret) == kAutoWord) {
        // An offered word: its own letters go over it, another word character drops
        // the rest, any other character comes after it.
        if (charAt(caret) == c) {
            stepOver(caret, caret + 1);
            return true;
        }
        if (isWordByte(c)) {
            const long length = e->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
            long end = caret;
            while (end < length && autoKindAt(end) == kAutoWord)
                ++end;
            e->SendScintilla(QsciScintillaBase::SCI_DELETERANGE, caret, end - caret);
            return false;
        }
        takeOfferedWord();
        return false;
    }
    if (autoKindAt(caret) == kAutoText) {
        // Text the editor offered (the phpDoc star): typed over as the user types it;
        // blanks go in front of it; anything else drops the rest of it.
        if (charAt(caret) == c) {
            stepOver(caret, caret + 1);
            return true;
        }
        if (c != ' ' && c != '\t') {
            // Scintilla answers past the end with the last run's value: the length bounds.
            const long length = e->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
            long end = caret;
            while (end < length && autoKindAt(end) == kAutoText && charAt(end) != '\n' &&
                   charAt(end) != '\r')
                ++end;
            e->SendScintilla(QsciScintillaBase::SCI_DELETERANGE, caret, end - caret);
        }
        return false;
    }
    const bool closer =
        c == ')' || c == ']' || c == '}' || c == '"' || c == '\'' || c == '`' || c == '>';
    if (caret == m_tagOverAt && charAt(caret) != c && isAutoClosed(caret) && m_tagStart >= 0 &&
        m_tagStart < caret) {
        // The user writes another end tag than the one the editor closed: what was typed
        // over is the user's, and the editor's end tag stays whole after it.
        QByteArray typed;
        for (long p = m_tagStart; p < caret; ++p)
            typed += char(charAt(p));
        const long overLength = long(typed.size());
        typed += char(c);
        const long start = m_tagStart;
        m_tagOverAt = -1;
        m_tagStart = -1;
        e->beginUndoBlock();
        e->SendScintilla(QsciScintillaBase::SCI_INSERTTEXT, start, typed.constData());
        markAutoClosed(start + long(typed.size()), overLength);
        e->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, start + long(typed.size()));
        e->endUndoBlock();
        return true;
    }
    if (charAt(caret) == c && isAutoClosed(caret)) {
        // A quote after an odd run of backslashes is part of the string, not its end
        // ("\\" is a backslash of its own).
        const bool escaped = (c == '"' || c == '\'' || c == '`') && escapedAt(caret);
        // Inside an end tag being typed over, its name and "/" too.
        if ((closer && !escaped) || caret == m_tagOverAt) {
            // Only an end tag goes on being typed over past the closer.
            const bool inTag = caret == m_tagOverAt && c != '>';
            stepOver(caret, caret + 1);
            m_tagOverAt = inTag ? caret + 1 : -1;
            return true;
        }
    }
    // "</" typed where the editor closed the tag: the user writes that end tag.
    if (c == '/' && caret > 0 && charAt(caret - 1) == '<' && !isAutoClosed(caret - 1) &&
        charAt(caret) == '<' && charAt(caret + 1) == '/' && isAutoClosed(caret) &&
        isAutoClosed(caret + 1)) {
        e->beginUndoBlock();
        e->SendScintilla(QsciScintillaBase::SCI_DELETERANGE, caret - 1, 1L);
        stepOver(caret - 1, caret + 1);
        e->endUndoBlock();
        m_tagOverAt = caret + 1;
        m_tagStart = caret - 1;
        return true;
    }
    // A closing bracket the editor moved to a line below (Enter between the pair): the
    // blanks up to it go, as the user closes the block on this line.
    if (c == '}' || c == ')' || c == ']') {
        const long length = e->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
        long at = caret;
        bool lineBreak = false;
        for (; at < length; ++at) {
            const int b = charAt(at);
            if (b == '\n' || b == '\r')
                lineBreak = true;
            else if (b != ' ' && b != '\t')
                break;
        }
        if (lineBreak && at < length && charAt(at) == c && isAutoClosed(at)) {
            e->beginUndoBlock();
            e->SendScintilla(QsciScintillaBase::SCI_DELETERANGE, caret, at - caret);
            e->endUndoBlock();
            stepOver(caret, caret + 1);
            return true;
        }
    }
    return false;
}

bool TEditorEvents::BackspacePressed()
{
    EditorControl *e = editor();
    if (e->hasSelection() || e->isReadOnly())
        return false;
    const long caret = e->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
    if (caret > 0 && autoKindAt(caret) == kAutoWord && !isWordByte(charAt(caret - 1))) {
        // The word offered for the character before the caret goes with it; once the
        // user typed part of it, Backspace takes one character as usual.
        const long length = e->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
        long end = caret;
        while (end < length && autoKindAt(end) == kAutoWord)
            ++end;
        e->beginUndoBlock();
        e->SendScintilla(QsciScintillaBase::SCI_DELETERANGE, caret - 1, end - caret + 1);
        e->endUndoBlock();
        return true;
    }
    if (caret <= 0 || !isAutoClosed(caret))
        return false;
    const int before = charAt(caret - 1);
    const int after = charAt(caret);
    long length = 0;
    if ((before == '(' && after == ')') || (before == '[' && after == ']') ||
        (before == '{' && after == '}') || (before == '"' && after == '"') ||
        (before == '\'' && after == '\'') || (before == '`' && after == '`')) {
        length = 1;
    } else if (before == '>' && after == '<' && charAt(caret + 1) == '/') {
        // The end tag the editor closed goes with the ">" that closed it.
        const long documentLength = e->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
        long end = caret;
        while (end < documentLength && isAutoClosed(end) && charAt(end) != '>')
            ++end;
        if (charAt(end) != '>' || !isAutoClosed(end))
            return false;
        length = end + 1 - caret;
    } else {
        return false;
    }
    e->beginUndoBlock();
    e->SendScintilla(QsciScintillaBase::SCI_DELETERANGE, caret - 1, length + 1);
    e->endUndoBlock();
    return true;
}

bool TEditorEvents::typeOver(QChar ch)
{
    EditorControl *e = editor();
    if (e->hasSelection())
        return false;
    const long caret = e->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
    if (e->SendScintilla(QsciScintillaBase::SCI_GETCHARAT, caret) != ch.unicode())
        return false;
    bool matched = false;
    if (IWebLanguageServices *web = Services().WebLanguage) {
        TTokenMatch match;
        const QPoint at = caretPoint(e);
        matched = web->FindMatchingTokenNear(e, at, IWebLanguageServices::mtBracketsAndTags,
                                             match) == -2 &&
                  match.ClosePosition == at;
        if (!matched && !web->GetLanguagesAtCaret(e, nullptr))
            matched = e->SendScintilla(QsciScintillaBase::SCI_BRACEMATCH, caret, 0L) >= 0;
    } else {
        matched = e->SendScintilla(QsciScintillaBase::SCI_BRACEMATCH, caret, 0L) >= 0;
    }
    if (!matched)
        return false;
    e->SendScintilla(QsciScintillaBase::SCI_CHARRIGHT);
    return true;
}

bool TEditorEvents::closeTag()
{
    EditorControl *e = editor();
    e->beginUndoBlock();
    e->insertAtCaret(QStringLiteral(">"));
    QString name;
    bool known = false;
    bool empty = false;
    IWebLanguageServices *web = Services().WebLanguage;
    if (web && web->TagEndedAt(e, caretPoint(e), name, known, empty)) {
        const ICodeInsightServices *insight = Services().CodeInsight;
        const bool needsClosing =
            !known || (insight ? insight->TagNeedsClosing(name) : !empty);
        if (needsClosing) {
            const QString closing = QStringLiteral("</%1>").arg(name);
            const long caret = e->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
            e->insertAtCaret(closing);
            markAutoClosed(caret, long(closing.toUtf8().size()));
            e->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, caret);
        }
    }
    e->endUndoBlock();
    return true;
}

void TEditorEvents::watchBlankLine()
{
    leaveBlankLine();
    EditorControl *e = editor();
    const int line = e->caretLine();
    const QByteArray text = e->lineUtf8(line);
    if (text.isEmpty() || e->caretColumn() != text.size())
        return;
    for (char c : text)
        if (c != ' ' && c != '\t')
            return;
    m_blankStart = e->positionAt(line, 0);
    m_blankLength = long(text.size());
}

void TEditorEvents::blankLineEdited(long position, long length, bool inserted, const char *text)
{
    if (m_blankStart < 0 || m_stripping)
        return;
    const long end = m_blankStart + m_blankLength;
    if (inserted) {
        if (position < m_blankStart)
            m_blankStart += length;
        else if (position == end && length > 0 && text && (text[0] == '\n' || text[0] == '\r'))
            ; // a line break after it: the line stays as it is
        else if (position <= end)
            m_blankStart = -1; // typed into: the user's own blanks
    } else {
        if (position + length <= m_blankStart)
            m_blankStart -= length;
        else if (position <= end)
            m_blankStart = -1;
    }
}

void TEditorEvents::leaveBlankLine()
{
    if (m_blankStart < 0)
        return;
    EditorControl *e = editor();
    const long caret = e->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
    const long end = m_blankStart + m_blankLength;
    if (caret >= m_blankStart && caret <= end)
        return;
    const long start = m_blankStart;
    m_blankStart = -1;
    // Only blanks the editor put there go; the line is checked as it stands.
    for (long p = start; p < end; ++p) {
        const int c = charAt(p);
        if (c != ' ' && c != '\t')
            return;
    }
    const int after = charAt(end);
    if (end < e->SendScintilla(QsciScintillaBase::SCI_GETLENGTH) && after != '\n' && after != '\r')
        return;
    if (start > 0 && charAt(start - 1) != '\n' && charAt(start - 1) != '\r')
        return;
    m_stripping = true;
    e->SendScintilla(QsciScintillaBase::SCI_DELETERANGE, start, end - start);
    m_stripping = false;
}

void TEditorEvents::schedulePaint()
{
    if (m_paintQueued)
        return;
    m_paintQueued = true;
    m_styleWait.invalidate();
    QTimer::singleShot(0, this, &TEditorEvents::paintAtCaret);
}

void TEditorEvents::paintAtCaret()
{
    // Both marks need the lexer's state at the caret, which only the styling of every line
    // above gives: a caret far ahead of the idle styling waits for it, and for the languages
    // at the caret that the styles follow.
    if (editor()->waitForStylingAtCaret(m_styleWait) || m_form->LanguagesWaiting()) {
        QTimer::singleShot(EditorControl::StyleWaitStepMs, this, &TEditorEvents::paintAtCaret);
        return;
    }
    m_paintQueued = false;
    PaintMatchingTokens();
    ShowTokenAttribute();
}

void TEditorEvents::ShowTokenAttribute()
{
    // Only the active document speaks for the main window.
    auto *main = qobject_cast<QMainWindow *>(m_form->window());
    if (!main || !m_form->IsActiveDocument())
        return;
    QStatusBar *bar = main->statusBar();
    auto *label = bar->findChild<TStatusLabel *>(QStringLiteral("lblTokenAttribute"));
    if (!label) {
        label = new TStatusLabel(bar);
        label->setObjectName(QStringLiteral("lblTokenAttribute"));
        bar->addPermanentWidget(label);
    }
    IWebLanguageServices *web = Services().WebLanguage;
    // The markup's names say which markup the document is written in.
    const auto shown = [web](QString name) {
        if (name.startsWith(QLatin1String("ML: ")))
            name.replace(0, 4,
                         web->IsXhtmlMode() ? QStringLiteral("XHTML: ") : QStringLiteral("HTML: "));
        return name;
    };
    // The label keeps the room of the longest name the highlighter may give, so that the
    // status bar's items stay where they are as the caret moves from token to token. The
    // names are read when the highlighter or the markup changes, not at every move.
    EditorLexer *lexer = web ? editor()->highlighterLexer() : nullptr;
    const IEditorHighlighter *highlighter = lexer ? lexer->highlighter() : nullptr;
    const bool xhtml = web && web->IsXhtmlMode();
    if (highlighter != m_tokenNamesFor || xhtml != m_tokenNamesXhtml) {
        m_tokenNamesFor = highlighter;
        m_tokenNamesXhtml = xhtml;
        m_tokenNames.clear();
        for (int i = 0; highlighter && i < highlighter->attributeCount(); ++i)
            m_tokenNames.append(shown(highlighter->attributeName(i)));
    }
    label->SetReservedTexts(m_tokenNames);
    label->SetText(web ? shown(web->AttributeNameAt(editor(), caretPoint(editor()))) : QString());
}

void TEditorEvents::PaintMatchingTokens()
{
    EditorControl *e = editor();
    e->clearIndicator(EditorControl::MatchingTokenIndicator);
    e->clearIndicator(kUnderlineIndicator);
    m_lastMatch = 0;
    const int search = ++m_matchSearch;
    const TSettingsStore &s = m_form->Settings();
    IWebLanguageServices *web = Services().WebLanguage;
    if (!web || !s.value(Settings::chkEditorBracket_Checked) || e->hasSelection())
        return;
    TTokenMatch match;
    const QPoint caret = caretPoint(e);
    int result = web->FindMatchingTagNear(
        e, int(e->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS)), match);
    if (result == 0) {
        // A partner far down a large file is painted once found: the window waits for
        // no more than a bounded part of the text.
        QPointer<TEditorEvents> self(this);
        result = web->FindMatchingTokenNearLater(
            e, caret, IWebLanguageServices::mtBracketsTagsAndTry, match,
            [self, search](int found, const TTokenMatch &late) {
                if (self && self->m_matchSearch == search)
                    self->showMatch(found, late);
            });
        if (result == IWebLanguageServices::MatchPending)
            return;
    }
    if (result == 0) {
        // A keyword without its partner is no mistake worth showing.
        const auto keywordMatch = [](int found) { return found == 1 || found == -1 ? 0 : found; };
        QPointer<TEditorEvents> self(this);
        match = TTokenMatch();
        result = web->FindMatchingTokenNearLater(
            e, caret,
            s.value(Settings::chkMatchingIfElse_Checked)
                ? IWebLanguageServices::mtKeywordsWithIfElse
                : IWebLanguageServices::mtKeywords,
            match, [self, search, keywordMatch](int found, const TTokenMatch &late) {
                if (self && self->m_matchSearch == search)
                    self->showMatch(keywordMatch(found), late);
            });
        if (result == IWebLanguageServices::MatchPending)
            return;
        result = keywordMatch(result);
    }
    showMatch(result, match);
}

void TEditorEvents::showMatch(int result, const TTokenMatch &match)
{
    EditorControl *e = editor();
    m_lastMatch = result;
    if (result == 0)
        return;
    const TSettingsStore &s = m_form->Settings();
    const bool both = result == 2 || result == -2;
    const QColor colour = TEditorPreferences::Colour(
        both ? s.value(Settings::colEditorBracketColor_SelectedColor)
             : s.value(Settings::colEditorBracketColorUnmatchedPanel_Color));
    // Normal: a solid box under the text; Bold: the text in the colour (indicators
    // cannot embolden); Underline; Bold + Underline: both.
    const bool underline = s.value(Settings::rb_bracket_style_underline_Checked) ||
                           s.value(Settings::rb_bracket_style_bold_underline_Checked);
    const bool coloured = s.value(Settings::rb_bracket_style_bold_Checked) ||
                          s.value(Settings::rb_bracket_style_bold_underline_Checked);
    const int ind = EditorControl::MatchingTokenIndicator;
    const long style = coloured ? QsciScintillaBase::INDIC_TEXTFORE
                       : underline ? QsciScintillaBase::INDIC_PLAIN
                                   : QsciScintillaBase::INDIC_STRAIGHTBOX;
    e->SendScintilla(QsciScintillaBase::SCI_INDICSETSTYLE, long(ind), style);
    e->SendScintilla(QsciScintillaBase::SCI_INDICSETALPHA, long(ind), 255L);
    e->SendScintilla(QsciScintillaBase::SCI_INDICSETUNDER, long(ind), 1L);
    e->setIndicatorColour(ind, colour);
    e->SendScintilla(QsciScintillaBase::SCI_INDICSETSTYLE, long(kUnderlineIndicator),
                     long(QsciScintillaBase::INDIC_PLAIN));
    e->setIndicatorColour(kUnderlineIndicator, colour);
    auto paint = [&](QPoint at, const QString &text) {
        if (at.y() < 0)
            return;
        const int length = int(text.toUtf8().size());
        e->setIndicatorRange(ind, at.y(), at.x(), at.x() + length);
        if (coloured && underline)
            e->setIndicatorRange(kUnderlineIndicator, at.y(), at.x(), at.x() + length);
    };
    if (result != -1)
        paint(match.OpenPosition, match.OpenText);
    if (result != 1)
        paint(match.ClosePosition, match.CloseText);
}
