/*
 * Answers questions about the web text in an editor, such as which language is at a point or where
 * a bracket or tag has its partner. The usual path is to find the editor's adapter with
 * AdapterOf(), wrap the text in TVmWebEditorLines so that line states are ready, and let a matcher
 * or the adapter scan. Points from outside are 0-based and those of the engine 1-based, so they
 * shift by one on the way in and out. Editors can share an adapter, so a scan sets range and line
 * anew.
 */
#include "weblang/ui/vmweblanguageservices.h"

#include "platform/ui/editorcontrol.h"
#include "platform/ui/editorlexer.h"
#include "weblang/ui/vmwebdocumenthighlighters.h"
#include "weblang/ui/vmwebwordmarker.h"
#include "weblang/ui/vmwebeditorlines.h"
#include "weblang/vmwebattribute.h"
#include "weblang/vmwebbase.h"
#include "weblang/vmwebcommentrange.h"
#include "weblang/vmwebmltables.h"
#include "weblang/vmwebtokenmatcher.h"

#include <QPointer>
#include <QTimer>

#include <utility>

namespace {

// The program's language bits (0 markup, 1 CSS, 2 JavaScript, 3 PHP) and the
// engine's languages behind each: PHP once per host language.
constexpr std::pair<TVmWebLanguageSet, TVmWebLanguages> kLanguageBits[] = {
    {1u, vmWebLanguageBit(swlML)},
    {2u, vmWebLanguageBit(swlCss)},
    {4u, vmWebLanguageBit(swlEs)},
    {8u, TVmWebLanguages(vmWebLanguageBit(swlPhpML) | vmWebLanguageBit(swlPhpCss) |
                         vmWebLanguageBit(swlPhpEs))},
};

// The three PHP variants fall together into one bit, so PHP inside markup, CSS or script gives 8
// each time.
TVmWebLanguageSet programSet(TVmWebLanguages engine)
{
    TVmWebLanguageSet set = 0;
    for (const auto &[program, languages] : kLanguageBits)
        if (engine & languages)
            set |= program;
    return set;
}

// Widens rather than inverts programSet(): PHP in CSS becomes 8 there and comes back here as all
// three PHP languages.
TVmWebLanguages engineSet(TVmWebLanguageSet set)
{
    TVmWebLanguages engine = 0;
    for (const auto &[program, languages] : kLanguageBits)
        if (set & program)
            engine |= languages;
    return engine;
}

} // namespace

TVmWebLanguageServices::TVmWebLanguageServices(TVmWebDocumentHighlighters &highlighters)
    : m_highlighters(highlighters)
{
}

TVmWebBase *TVmWebLanguageServices::AdapterOf(EditorControl *editor)
{
    if (!editor || !editor->highlighterLexer())
        return nullptr;
    auto *web = dynamic_cast<TVmWebEditorHighlighter *>(editor->highlighterLexer()->highlighter());
    return web ? web->adapter() : nullptr;
}

TVmWebLanguageSet TVmWebLanguageServices::GetLanguagesAt(EditorControl *editor, IWebHighlighter *,
                                                         QPoint point)
{
    TVmWebBase *adapter = AdapterOf(editor);
    if (!adapter || point.y() < 0 || point.y() >= editor->lineCount())
        return 0;
    const int line = point.y();
    // The range at the end of the line before comes from styling; style up to here.
    const long lineStart = editor->positionAt(line, 0);
    editor->SendScintilla(QsciScintillaBase::SCI_COLOURISE,
                          editor->SendScintilla(QsciScintillaBase::SCI_GETENDSTYLED), lineStart);
    const uint32_t range = line == 0 ? adapter->resetRange() : editor->lineRange(line - 1);
    const QByteArray text = editor->lineUtf8(line);
    // A PHP opener belongs to the block it opens: the caret in front of "<?php" (as at
    // the start of every PHP file) is in PHP, not in the markup before it.
    int column = point.x();
    // Up to five bytes, lowercased so that "<?PHP" counts too; near the line end mid() just gives
    // fewer.
    const QByteArray ahead = text.mid(column, 5).toLower();
    if (ahead == "<?php")
        column += 5;
    else if (ahead.startsWith("<?="))
        column += 3;
    // The column is 1-based here. With the caret at 0 before "<?php" the column became 5, so 6 is
    // asked for, the byte right after the opener.
    const TVmWebLanguages set = adapter->GetLanguagesAtPos(
        range, std::string_view(text.constData(), size_t(text.size())), line, column + 1);
    return programSet(set);
}

TVmWebLanguageSet TVmWebLanguageServices::GetLanguagesAtCaret(EditorControl *editor,
                                                              IWebHighlighter *adapter)
{
    if (!editor)
        return 0;
    return GetLanguagesAt(editor, adapter, QPoint(editor->caretColumn(), editor->caretLine()));
}

TVmWebLanguageSet TVmWebLanguageServices::UpdateActiveLanguagesAtCaret(EditorControl *editor,
                                                                       IWebHighlighter *adapter)
{
    const TVmWebLanguageSet set = GetLanguagesAtCaret(editor, adapter);
    TVmWebBase *web = AdapterOf(editor);
    // An unknown language (0) keeps the current choice. Comparing first avoids a restyle on each
    // caret move within the same language; both sides of the comparison are in the widened form
    // that engineSet() gives.
    if (web && web->ActiveHighlighterSwitch() && set != 0 &&
        web->activeLanguages() != engineSet(set)) {
        web->SetActiveLanguages(engineSet(set));
        editor->restyle();
    }
    return set;
}

namespace {
// A result of 1 has the opening side alone, -1 the closing side alone; other values fill both.
void toMatch(const TVmWebTokenMatched &found, int result, TTokenMatch &match)
{
    match.OpenText = QString::fromUtf8(found.OpenText);
    match.CloseText = QString::fromUtf8(found.CloseText);
    // Unfound sides stay at -1.
    match.OpenPosition =
        result == -1 ? QPoint(-1, -1) : QPoint(found.OpenPos.X - 1, found.OpenPos.Y - 1);
    match.ClosePosition =
        result == 1 ? QPoint(-1, -1) : QPoint(found.ClosePos.X - 1, found.ClosePos.Y - 1);
    match.Kind = found.Kind;
}
} // namespace

int TVmWebLanguageServices::FindMatchingTagNear(EditorControl *editor, int caretBufferPosition,
                                                TTokenMatch &match)
{
    TVmWebBase *adapter = AdapterOf(editor);
    if (!adapter)
        return 0;
    int line = 0;
    int column = 0;
    editor->lineColumnAt(caretBufferPosition, &line, &column);
    const TVmWebEditorLines lines(editor, line);
    TVmWebTokenMatched found;
    const int result =
        TVmWebTokenMatcher::FindMatchingTagNear(lines, *adapter, {column + 1, line + 1}, found);
    if (result != 0)
        toMatch(found, result, match);
    return result;
}

namespace {

const QList<TVmWebTokenPair> &matchPairs(IWebLanguageServices::TMatchTable table)
{
    // mtBracketsAndTags leaves the switch to reach the return below, which also serves a value
    // outside the enumeration.
    switch (table) {
    case IWebLanguageServices::mtBracketsAndTags:
        break;
    case IWebLanguageServices::mtBracketsTagsAndTry:
        return TVmWebTokenMatcher::BracketsTagsAndTry();
    case IWebLanguageServices::mtKeywordsWithIfElse:
        return TVmWebTokenMatcher::KeywordsWithIfElse();
    case IWebLanguageServices::mtKeywords:
        return TVmWebTokenMatcher::Keywords();
    }
    return TVmWebTokenMatcher::BracketsAndTags();
}

} // namespace

int TVmWebLanguageServices::FindMatchingTokenNear(EditorControl *editor, QPoint point,
                                                  TMatchTable table, TTokenMatch &match)
{
    TVmWebBase *adapter = AdapterOf(editor);
    if (!adapter || point.y() < 0 || point.y() >= editor->lineCount())
        return 0;
    const TVmWebEditorLines lines(editor, point.y());
    TVmWebTokenMatched found;
    const int result = TVmWebTokenMatcher::FindMatchingTokenNear(
        lines, *adapter, {point.x() + 1, point.y() + 1}, matchPairs(table), found);
    if (result != 0)
        toMatch(found, result, match);
    return result;
}

// One search that is carried on in steps. The map and the queued timer call share ownership, so a
// waiting step can still read Over after the map entry has gone.
struct TVmWebLanguageServices::TPendingMatch
{
    QPointer<EditorControl> Editor;
    // Compared by address before each step, to notice that the editor has changed its highlighter.
    TVmWebBase *Adapter = nullptr;
    int CaretLine = 0;
    qsizetype StepBytes = 0;
    TVmWebMatchSearch Search;
    TVmWebTokenMatched Found;
    std::function<void(int, const TTokenMatch &)> Done;
    QMetaObject::Connection TextChanged;
    bool Over = false;

    // Stops the search without calling Done. A step already queued sees Over and returns, and a
    // second call changes nothing.
    void End()
    {
        Over = true;
        QObject::disconnect(TextChanged);
    }

    // One step from the event loop; the window handles its input and painting between.
    static void Schedule(const std::shared_ptr<TPendingMatch> &pending)
    {
        // The editor is the timer's context object, so the call is dropped if the editor is
        // destroyed first. The captured pointer keeps the record alive while the step waits.
        QTimer::singleShot(0, pending->Editor.data(), [pending] {
            if (pending->Over || !pending->Editor)
                return;
            EditorControl *editor = pending->Editor;
            TVmWebBase *adapter = AdapterOf(editor);
            // The saved search was begun with the old adapter, so it is given up instead of going
            // on with another; Done is not called.
            if (adapter != pending->Adapter) {
                pending->End();
                return;
            }
            // Made anew for each step, so no lines object has to live on between steps while the
            // editor changes its styling.
            const TVmWebEditorLines lines(editor, pending->CaretLine);
            const int result = TVmWebTokenMatcher::ContinueMatching(
                lines, *adapter, pending->Search, pending->Found, pending->StepBytes);
            if (result == TVmWebTokenMatcher::MatchPending) {
                Schedule(pending);
                return;
            }
            // Marked as over before Done runs, so that Done may change the text or start another
            // search without this one being in the way.
            pending->End();
            TTokenMatch match;
            toMatch(pending->Found, result, match);
            // Done hears of a result of 0 too, so it has to look at the result before using match.
            if (pending->Done)
                pending->Done(result, match);
        });
    }
};

int TVmWebLanguageServices::FindMatchingTokenNearLater(
    EditorControl *editor, QPoint point, TMatchTable table, TTokenMatch &match,
    std::function<void(int, const TTokenMatch &)> done)
{
    // The editor's last search is over; so are those of closed editors.
    for (auto it = m_pending.begin(); it != m_pending.end();) {
        // End() must come before the erase, since a queued step holds its own reference and would
        // go on without the flag.
        if (it.key() == editor || it.value()->Over || !it.value()->Editor) {
            it.value()->End();
            it = m_pending.erase(it);
        } else {
            ++it;
        }
    }
    TVmWebBase *adapter = AdapterOf(editor);
    // Comes after the cleanup, so a point outside the text still cancels the editor's earlier
    // search.
    if (!adapter || point.y() < 0 || point.y() >= editor->lineCount())
        return 0;
    const TVmWebEditorLines lines(editor, point.y());
    TVmWebTokenMatched found;
    TVmWebMatchSearch rest;
    // A partner far away in a large text (the "?>" of a file's "<?php", or none) is not
    // waited for: the window goes on and the search follows in steps.
    const int result =
        TVmWebTokenMatcher::FindMatchingTokenNear(lines, *adapter, {point.x() + 1, point.y() + 1},
                                                  matchPairs(table), found, &rest, MatchStepBytes);
    // A search that finishes within its first MatchStepBytes is answered by the return value, and
    // done is not called for it.
    if (result == TVmWebTokenMatcher::MatchPending) {
        auto pending = std::make_shared<TPendingMatch>();
        pending->Editor = editor;
        pending->Adapter = adapter;
        pending->CaretLine = point.y();
        pending->StepBytes = MatchStepBytes;
        pending->Search = rest;
        pending->Found = found;
        pending->Done = std::move(done);
        // A strong pointer in the connection would keep the record alive until the connection is
        // cut; the weak one leaves its lifetime to the map and the timer.
        std::weak_ptr<TPendingMatch> weak = pending;
        // An edit ends the search, because what it has saved refers to the text as it was.
        pending->TextChanged =
            QObject::connect(editor, &QsciScintilla::textChanged, editor, [weak] {
                if (auto p = weak.lock())
                    p->End();
            });
        m_pending.insert(editor, pending);
        TPendingMatch::Schedule(pending);
        // Gives the caller the token it started from right away, with the partner's side at -1: a
        // forward search knows its opening side, a backward one its closing side.
        toMatch(found, rest.Forward ? 1 : -1, match);
        return MatchPending;
    }
    if (result != 0)
        toMatch(found, result, match);
    return result;
}

QStringList TVmWebLanguageServices::GetUnclosedTagsAtCaret(EditorControl *editor, bool allPositions)
{
    TVmWebBase *adapter = AdapterOf(editor);
    if (!adapter)
        return {};
    // One past the last line, which the constructor clamps to the last, so states are ready for
    // the lines before that one.
    const TVmWebEditorLines lines(editor, editor->lineCount());
    QList<TVmWebUnmatchedTag> tags;
    TVmWebTokenMatcher::GetUnclosedTags(lines, {editor->caretColumn() + 1, editor->caretLine() + 1},
                                        *adapter, tags, allPositions);
    QStringList names;
    for (const TVmWebUnmatchedTag &t : tags)
        names << QString::fromUtf8(t.Name);
    return names;
}

QString TVmWebLanguageServices::GetIdentifierAtCaret(EditorControl *editor)
{
    TVmWebBase *adapter = AdapterOf(editor);
    if (!adapter)
        return {};
    const TVmWebEditorLines lines(editor, editor->caretLine());
    return QString::fromUtf8(TVmWebTokenMatcher::GetIdentifierAt(
        lines, *adapter, {editor->caretColumn() + 1, editor->caretLine() + 1}));
}

bool TVmWebLanguageServices::ClosingAllowedAt(EditorControl *editor, QPoint point)
{
    TVmWebBase *adapter = AdapterOf(editor);
    if (!adapter || point.y() < 0 || point.y() >= editor->lineCount())
        return true;
    const TVmWebEditorLines lines(editor, point.y());
    // Declared after lines and so destroyed before them, which keeps lines valid for as long as
    // the scope lasts.
    const TVmWebLinesScope scope(*adapter, &lines);
    adapter->SetRange(TVmWebTokenMatcher::RangeBefore(lines, *adapter, point.y()));
    const QByteArray text = lines.Line(point.y());
    adapter->SetLine(std::string_view(text.constData(), size_t(text.size())), point.y());
    // The last token that starts before the caret.
    int kind = -1;
    QByteArray token;
    int phpRange = 0;
    // Whether that token is the body of a regular expression (the range after the token
    // before it); one still open runs to the line end as an error.
    bool regExpBody = false;
    bool regExpNext = false;
    // With the caret at 5, tokens starting at 0 to 4 are read and the last of them decides. At 0
    // no token qualifies, so kind stays -1 and the answer is true.
    while (!adapter->GetEol() && adapter->GetTokenPos() <= point.x() - 1) {
        kind = adapter->GetTokenKind();
        token = text.mid(adapter->GetTokenPos(), adapter->GetTokenLen());
        // The PHP state only means something inside PHP.
        phpRange = kind >= PhpWhitespace && kind <= PhpError ? adapter->GetPhpRange() : 0;
        // Takes the state noted after the previous token, before the next statement overwrites it.
        regExpBody = regExpNext;
        regExpNext = kind >= EsWhitespace && kind <= EsError &&
                     adapter->GetEsRange() == TVmWebBase::EsRegExpRange;
        adapter->Next();
    }
    if (kind < 0)
        return true;
    // An error token that begins with a quote is taken as a string still open, so the caret counts
    // as inside it.
    if ((kind == MLError || kind == CssError) && (token.startsWith('"') || token.startsWith('\'')))
        return false;
    if (regExpBody && (kind == EsError || kind == EsString))
        return false;
    // Has to stand before the test for string kinds: in these two PHP states closing is allowed
    // even when the token itself is of a string kind.
    if (phpRange == 6 || phpRange == 7)
        return true;
    if (kind == MLTagKeyValueQuoted || kind == CssValString || kind == EsString ||
        kind == PhpString || kind == PhpStringSpecial)
        return false;
    return phpRange != 4 && phpRange != 5;
}

// Goes back from a ">" to its "<" and then reads the token behind that, so attributes and line
// breaks inside the tag don't matter. The three outputs are written just on success.
bool TVmWebLanguageServices::TagEndedAt(EditorControl *editor, QPoint point, QString &name,
                                        bool &known, bool &empty)
{
    TVmWebBase *adapter = AdapterOf(editor);
    if (!adapter || point.x() < 1 || point.y() < 0 || point.y() >= editor->lineCount())
        return false;
    const TVmWebEditorLines lines(editor, point.y());
    const TVmWebLinesScope scope(*adapter, &lines);
    static const QList<TVmWebTokenPair> angle{{"<", ">", MLTag}};
    TVmWebTokenMatched found;
    // The ">" stands just before point.
    if (TVmWebTokenMatcher::FindMatchingToken(lines, *adapter, {point.x(), point.y() + 1}, angle,
                                              found) != -2)
        return false;
    // The "<" can be on an earlier line than point, so that line is scanned afresh from its own
    // start range.
    const int y = found.OpenPos.Y - 1;
    adapter->SetRange(TVmWebTokenMatcher::RangeBefore(lines, *adapter, y));
    const QByteArray text = lines.Line(y);
    adapter->SetLine(std::string_view(text.constData(), size_t(text.size())), y);
    // The token after the "<".
    while (!adapter->GetEol() && adapter->GetTokenPos() + adapter->GetTokenLen() <= found.OpenPos.X)
        adapter->Next();
    // OpenPos.X, counted from 1, equals the 0-based index just after the "<": with "<" at index 4
    // it is 5, so the loop passes the token that ends at 5 and stops at the one starting there. At
    // the line end there is no name to read.
    if (adapter->GetEol())
        return false;
    const int kind = adapter->GetTokenKind();
    if (kind != MLTagName && kind != MLTagNameUndef)
        return false;
    name = QString::fromUtf8(text.mid(adapter->GetTokenPos(), adapter->GetTokenLen()));
    known = kind == MLTagName;
    // The id is checked against the table size before it serves as an index. An undefined tag name
    // has known false and is therefore reported as not empty.
    const int id = adapter->GetTagId();
    empty =
        known && id >= 0 && id < vmweb::MLTagCount && (vmweb::MLTags[id].mask & vmweb::TagEmpty);
    return true;
}

bool TVmWebLanguageServices::GetCommentRange(EditorControl *editor, QPoint point, QPoint &start,
                                             QPoint &end)
{
    TVmWebBase *adapter = AdapterOf(editor);
    if (!adapter || point.y() < 0 || point.y() >= editor->lineCount())
        return false;
    const TVmWebEditorLines lines(editor, point.y());
    TVmWebPoint from;
    TVmWebPoint to;
    // When no comment is found, start and end stay as the caller had them.
    if (!TVmWebCommentRange::GetCommentRange(lines, *adapter, {point.x() + 1, point.y() + 1}, from,
                                             to))
        return false;
    start = QPoint(from.X - 1, from.Y - 1);
    end = QPoint(to.X - 1, to.Y - 1);
    return true;
}

QString TVmWebLanguageServices::AttributeNameAt(EditorControl *editor, QPoint point)
{
    TVmWebBase *adapter = AdapterOf(editor);
    if (!adapter || point.y() < 0 || point.y() >= editor->lineCount())
        return {};
    const TVmWebEditorLines lines(editor, point.y());
    const TVmWebLinesScope scope(*adapter, &lines);
    adapter->SetRange(TVmWebTokenMatcher::RangeBefore(lines, *adapter, point.y()));
    const QByteArray text = lines.Line(point.y());
    adapter->SetLine(std::string_view(text.constData(), size_t(text.size())), point.y());
    // Tokens that end at or before the point are passed: one covering 3 to 6 ends at 7, so x = 7
    // goes to the next token.
    while (!adapter->GetEol() && adapter->GetTokenPos() + adapter->GetTokenLen() <= point.x())
        adapter->Next();
    if (adapter->GetEol())
        return {};
    const TVmWebAttribute *attribute = adapter->GetTokenAttribute();
    return attribute ? QString::fromStdString(attribute->name()) : QString();
}

std::unique_ptr<IWebWordMarker> TVmWebLanguageServices::CreateWordMarker(EditorControl *editor)
{
    if (!editor)
        return nullptr;
    return std::make_unique<TVmWebWordMarker>(editor);
}

namespace {
// A token stream on an editor, holding the lines it walks.
class TEditorTokenizer : public IWebTokenizer
{
public:
    TEditorTokenizer(EditorControl *editor, QPoint point)
        : m_lines(editor, point.y())
    {
        m_stream =
            TVmWebEditorLines::CreateFromEditor(editor, m_lines, {point.x() + 1, point.y() + 1});
    }
    // Has to be asked before Current() or Next(), which use m_stream unchecked.
    bool valid() const { return m_stream != nullptr; }
    TVmWebTokenizerInfo Current() const override { return m_stream->GetToken(); }
    bool Next() override { return m_stream->Next(); }
    bool Previous() override { return false; }

private:
    // Declared before m_stream, so that it is made first and destroyed last; the stream is created
    // on its address.
    TVmWebEditorLines m_lines;
    IVmWebTokenStreamRef m_stream;
};
} // namespace

std::unique_ptr<IWebTokenizer> TVmWebLanguageServices::CreateTokenizer(EditorControl *editor,
                                                                       QPoint point)
{
    if (!AdapterOf(editor) || point.y() < 0 || point.y() >= editor->lineCount())
        return nullptr;
    auto tokenizer = std::make_unique<TEditorTokenizer>(editor, point);
    if (!tokenizer->valid())
        return nullptr;
    return tokenizer;
}

bool TVmWebLanguageServices::ClosesEmptyElements() const
{
    // The answer comes from the shared HTML highlighter, made here if nothing has used it yet, and
    // not from an editor's own.
    IEditorHighlighter *html = m_highlighters.get(QStringLiteral("HTML"));
    auto *web = dynamic_cast<TVmWebEditorHighlighter *>(html);
    if (!web || !web->adapter()->Options())
        return false;
    const auto version = web->adapter()->Options()->HtmlVersion();
    // Relies on the order of the enumeration: shvXHtml10Strict and whatever ranks above it count,
    // and HTML5 is tested by itself.
    return version >= shvXHtml10Strict || version == shvHtml5;
}

bool TVmWebLanguageServices::IsXhtmlMode() const
{
    // The HTML version of the shared HTML highlighter: XHTML 1.0, or HTML5 written
    // as XML.
    IEditorHighlighter *html = m_highlighters.get(QStringLiteral("HTML"));
    auto *web = dynamic_cast<TVmWebEditorHighlighter *>(html);
    if (!web || !web->adapter()->Options())
        return false;
    const TVmWebOptionsBase *options = web->adapter()->Options();
    // Unlike in ClosesEmptyElements(), HTML5 counts here just when its XML mode is on.
    return options->HtmlVersion() >= shvXHtml10Strict ||
           (options->HtmlVersion() == shvHtml5 && options->Html5XmlMode());
}

bool TVmWebLanguageServices::MarkupOptionsOf(EditorControl *editor, int &dialect, int &cssVersion,
                                             bool &xmlMode)
{
    TVmWebBase *adapter = AdapterOf(editor);
    if (!adapter || !adapter->Options())
        return false;
    // The values are passed on as the engine's own numbers; after a false above, the outputs are
    // unchanged.
    const TVmWebOptions &record = adapter->Options()->record();
    dialect = record.MLVersion;
    cssVersion = record.CssVersion;
    xmlMode = record.XmlMode;
    return true;
}

QString TVmWebLanguageServices::HighlighterNameOf(EditorControl *editor)
{
    TVmWebBase *adapter = AdapterOf(editor);
    return adapter ? QString::fromStdString(adapter->GetLanguageName()) : QString();
}

IEditorHighlighter *TVmWebLanguageServices::HighlighterOf(const QString &item)
{
    // The highlighter stays owned by m_highlighters, so the caller must not delete it; an item
    // that is not a web language gives nullptr.
    return m_highlighters.get(item);
}
