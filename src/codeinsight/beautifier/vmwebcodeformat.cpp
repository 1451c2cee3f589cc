/*
 * Lays out the PHP blocks of a web page anew and copies the text around them token by token.
 * Format sets up one run; nextPhpBlock copies up to a block, and formatPhpBlock hands the block's
 * tokens to tokenStep, whose rules mostly end in writeTokenText, where blanks, breaks, wrapping
 * and indentation are decided. Stack and Level hold the open constructs and give the indentation;
 * they survive from block to block, so an "if:" can be closed by an "endif" in a later one. A rule
 * runs while its token is still current, so PrevKind and PrevText describe the token before it
 * until advanceSignificant moves on. Questions about later tokens go through lookAhead, which uses
 * a second lexer and leaves H where it is.
 */
#include "codeinsight/beautifier/vmwebcodeformat.h"

#include "weblang/vmwebadapters.h"
#include "weblang/vmwebengine.h"
#include "weblang/vmwebphpids.h"
#include "weblang/vmwebtypes.h"

#include <QHash>

#include <cstring>

namespace {

// The keywords the layout rules tell apart.
enum TCodeFormatKeyword : int {
    kwNone = 0,
    kwOther,
    kwPlain,    // (0, 0, wrappable)
    kwBreakish, // (0, 1, wrappable): "array", "break", "continue"
    kwType,     // (0, 0, not wrappable)
    kwInfix,    // (1, 1, not wrappable)
    kwArray,
    kwCase,
    kwDefault,
    kwClass,
    kwFunction,
    kwInterface,
    kwDeclare,
    kwDo,
    kwFor,
    kwForeach,
    kwIf,
    kwSwitch,
    kwWhile,
    kwElse,
    kwElseif,
    kwEndDeclare,
    kwEndFor,
    kwEndForeach,
    kwEndIf,
    kwEndSwitch,
    kwEndWhile,
    // Laid out by the default rule of keywordRules, but told apart so that writeTokenText puts a
    // "try" that is the lone body of a header on a new line.
    kwTry,
    kwConst,
};

// Built once, on the first call. The keys are lower case because PHP keywords ignore case and
// codeFormatKeyword lowers the word before it looks it up.
const QHash<QByteArray, int> &codeFormatKeywords()
{
    static const QHash<QByteArray, int> table = [] {
        QHash<QByteArray, int> t;
        for (const char *w : {"__class__", "__file__", "__line__", "__method__", "die", "empty",
                              "eval", "exit", "isset", "list", "object", "unset"})
            t.insert(w, kwPlain);
        for (const char *w : {"break", "continue"})
            t.insert(w, kwBreakish);
        for (const char *w : {"bool", "boolean", "double", "false", "float", "int", "integer",
                              "null", "real", "true"})
            t.insert(w, kwType);
        for (const char *w :
             {"and", "as", "catch", "extends", "implements", "instanceof", "or", "xor"})
            t.insert(w, kwInfix);
        t.insert("array", kwArray);
        t.insert("case", kwCase);
        t.insert("default", kwDefault);
        t.insert("class", kwClass);
        t.insert("function", kwFunction);
        t.insert("interface", kwInterface);
        t.insert("declare", kwDeclare);
        t.insert("do", kwDo);
        t.insert("for", kwFor);
        t.insert("foreach", kwForeach);
        t.insert("if", kwIf);
        t.insert("switch", kwSwitch);
        t.insert("while", kwWhile);
        t.insert("else", kwElse);
        t.insert("elseif", kwElseif);
        t.insert("enddeclare", kwEndDeclare);
        t.insert("endfor", kwEndFor);
        t.insert("endforeach", kwEndForeach);
        t.insert("endif", kwEndIf);
        t.insert("endswitch", kwEndSwitch);
        t.insert("endwhile", kwEndWhile);
        t.insert("try", kwTry);
        t.insert("const", kwConst);
        return t;
    }();
    return table;
}

// A word outside the table gives kwOther, which keywordRules lays out by its default: nothing
// asked for before the word, a blank after it, as in "return $a".
int codeFormatKeyword(const QByteArray &text)
{
    return codeFormatKeywords().value(text.toLower(), kwOther);
}

bool isCodeFormatWordChar(char c)
{
    // A plain char may be signed, so the byte is compared as unsigned; otherwise the bytes from
    // 0x80 up, which PHP allows in names, would be negative and fail the last test.
    const auto u = static_cast<unsigned char>(c);
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_' ||
           u >= 0x80;
}

bool isCodeFormatDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isCodeFormatSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Characters a line break or the wrap counts: UTF-8 continuation bytes do not start one.
int codeFormatCharCount(const QByteArray &text)
{
    int n = 0;
    for (const char c : text) {
        // A two-byte letter such as "é" (C3 A9) counts once: C3 & C0 is C0, while A9 & C0 is 80
        // and is skipped.
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
            ++n;
    }
    return n;
}

// An indentation of any size asked for, within what a line can sensibly hold.
int codeFormatIndentCount(qint64 count)
{
    // The caller multiplies in 64 bits, so a large level times a large width arrives here without
    // overflow. A negative count, possible when Extra or unbalanced braces pull the level below
    // zero, becomes 0.
    return int(qBound(qint64(0), count, qint64(1024)));
}

// Operators and markers that two neighbouring tokens could form when written without a
// blank between them.
const char *const kCodeFormatJoinable[] = {
    "!=", "!==", "%=",  "&&",  "&=", "**", "**=", "*=",  "++",   "+=",  "--",
    "-=", "->",  ".=",  "...", "/=", "::", "<<",  "<<=", "<<<",  "<=",  "<=>",
    "<>", "==",  "===", "=>",  ">=", ">>", ">>=", "??",  "?\?=", "?->", "^=",
    "|=", "||",  "//",  "/*",  "*/", "?>", "#[",  "<?",  "<%",   "%>",
};

bool isCodeFormatBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

bool isCodeFormatComment(int kind)
{
    return kind == PhpComment || kind == PhpDocComment || kind == PhpDocCommentTag;
}

// States of a level that is over once a new statement starts or the enclosing block ends. The two
// statement states belong here because a body without braces is one statement long.
bool isCodeFormatClosedState(int state)
{
    return state == cflsStatement || state == cflsDone || state == cflsElseStatement ||
           state == cflsClosed;
}

// Text without its leading (or trailing) blanks; other control characters are text.
QByteArray codeFormatTrimLeft(const QByteArray &text)
{
    qsizetype i = 0;
    while (i < text.size() && isCodeFormatBlank(text[i]))
        ++i;
    return text.mid(i);
}

QByteArray codeFormatTrimRight(const QByteArray &text)
{
    qsizetype n = text.size();
    while (n > 0 && isCodeFormatBlank(text[n - 1]))
        --n;
    return text.left(n);
}

} // namespace

TVmWebCodeFormat::TVmWebCodeFormat() = default;

TVmWebCodeFormat::~TVmWebCodeFormat() = default;

// Both values count from zero, the column in bytes; a negative line means there is no caret to
// follow. They take effect at the next Format, when reset turns them into the one-based CaretY and
// CaretX.
void TVmWebCodeFormat::SetCaret(int line, int column)
{
    CaretLineIn = line;
    CaretColumnIn = column;
}

// Gives the formatted text, or on failure false, with m_error set and text holding the source
// lines joined by LineBreak, so the caller gets usable text either way. An empty list is a success
// with empty text.
bool TVmWebCodeFormat::Format(const QByteArrayList &lines, QByteArray &text)
{
    text.clear();
    m_caretOutPos = -1;
    m_error.clear();
    if (lines.isEmpty())
        return true;
    // Points at the caller's list for the length of the run; it is set back to null at the end,
    // whichever way the run went.
    Lines = &lines;
    bool ok = true;
    Shown = false;
    try {
        run();
    } catch (const EVmWebCodeFormat &) {
        // The text ended inside the only PHP block: what was written is the result.
        // A text without a closing tag keeps its own ending, unless it ended inside a
        // string or comment, which was copied as it stood.
        const int range = H ? H->GetPhpRange() : 1;
        // The blanks at the end come from breaks the rules wrote after the last statement. Inside
        // a string or comment they belong to the source, so ranges 2 to 7 are left as they are.
        if (!Out.isEmpty() && (range < 2 || range > 7)) {
            qsizetype n = Out.size();
            while (n > 0 && isCodeFormatSpace(Out[n - 1]))
                --n;
            Out.truncate(n);
            // The caret may have stood in the blanks just cut off; it must not point past the end
            // of the text.
            if (m_caretOutPos > Out.size())
                m_caretOutPos = Out.size();
            // An empty last line means the source ended with a line break, so exactly one is put
            // back.
            if (lines.last().isEmpty())
                Out += LineBreak;
        }
    } catch (const EVelmoraError &e) {
        m_error = e.Message();
        ok = false;
    } catch (...) {
        m_error = QStringLiteral("Internal error");
        ok = false;
    }
    // Hide is sent only if Show was, which reportProgress does once a run has lasted long enough.
    if (OnProgress && Shown)
        OnProgress(cfctHide, Maximum, Maximum);
    if (!ok) {
        m_caretOutPos = -1;
        text = lines.join(LineBreak);
    } else {
        text = Out;
    }
    // A new array instead of clear() gives up the buffer; reset reserves one again for the next
    // run.
    Out = QByteArray();
    Lines = nullptr;
    return ok;
}

// Brings back the state of a fresh object, so one object can format many texts. The engine and the
// two lexers are costly to build and are made on the first run, then kept; both lexers share the
// engine and options, so that lookAhead splits the text just as H does.
void TVmWebCodeFormat::reset()
{
    if (!m_engine) {
        m_engine = std::make_unique<TVmWebEngine>();
        for (auto *h : {&m_highlighter, &m_lookahead}) {
            *h = std::make_unique<TVmWebHtmlSyn>();
            (*h)->SetEngine(m_engine.get());
            // "<?" alone does not open PHP in current versions; text after it is left alone.
            (*h)->Options()->SetPhpShortOpenTag(false);
        }
    }
    H = m_highlighter.get();
    LineIndex = 0;
    Out.clear();
    Out.reserve(32768);
    Column = TokensOnLine = Continuation = PendingBlankLines = 0;
    NewSourceLine = true;
    InPhp = false;
    FirstBlock = true;
    IndentAllowed = true;
    AtBlockStart = NoIndentOnTagLine = LastWasBreak = BreakIsCommentBreak = false;
    NoWrapNext = LowerNext = CaseLabelPending = IsName = PrevIsName = Ended = false;
    // -1 means no __halt_compiler() is being read; otherwise it counts down the three tokens "(",
    // ")" and ";" that follow the word.
    HaltTokens = -1;
    ParameterDepth = -1;
    AfterParameters = false;
    LastAfter = 0;
    PrevKind = 52;
    PrevText.clear();
    WrittenLine = WrittenEnd = -1;
    Level = Extra = ParenDepth = CurlyDepth = 0;
    Stack.assign(32, TBlockLevel());
    LastPopped = TBlockLevel();
    BlockParens.clear();
    PendingMatch = -1;
    MatchStep = 0;
    MatchLevels.clear();
    BlockIsMatch.clear();
    BracketDepth = 0;
    AttributeBrackets.clear();
    ArrayDepth = ArrayParenCounter = 0;
    ArrayLevels.clear();
    // CaretY of -1 stands for no caret, or for one whose place has already been passed.
    CaretY = CaretLineIn < 0 ? -1 : CaretLineIn + 1;
    CaretX = CaretColumnIn + 1;
    CaretTokenPending = false;
    CaretTokenOffset = 0;
    m_caretOutPos = -1;
    Position = 0;
    Maximum = 0;
    Shown = false;
    if (OnProgress) {
        Timer.start();
        NextReport = ProgressUpdateTime;
        for (const QByteArray &line : *Lines)
            Maximum += line.size();
    }
}

// The range is reset before the first line is loaded, because loadLine stores the range it finds
// as the line's entry range.
void TVmWebCodeFormat::run()
{
    reset();
    H->ResetRange();
    loadLine(0);
    while (nextPhpBlock())
        formatPhpBlock();
}

// ---------------------------------------------------------------------------------------
// Walking

int TVmWebCodeFormat::kind() const
{
    return H->GetTokenID();
}

int TVmWebCodeFormat::tokenPos() const
{
    return H->GetTokenPos();
}

int TVmWebCodeFormat::tokenLen() const
{
    return H->GetTokenLen();
}

QByteArray TVmWebCodeFormat::tokenText() const
{
    return CurLine.mid(H->GetTokenPos(), H->GetTokenLen());
}

int TVmWebCodeFormat::phpRange() const
{
    return H->GetPhpRange();
}

// LineEntryRange has to be taken before SetLine, which lexes the first token and may change the
// range. lookAhead needs it to lex the same line again from its start. H gets a view of CurLine's
// bytes, so CurLine is replaced first.
void TVmWebCodeFormat::loadLine(int index)
{
    LineIndex = index;
    CurLine = Lines->at(index);
    LineEntryRange = H->GetRange();
    H->SetLine(std::string_view(CurLine.constData(), size_t(CurLine.size())), index);
    caretCheck();
}

// The first report is Show, later ones Progress, at least ProgressUpdateTime apart; a short run
// reports nothing.
void TVmWebCodeFormat::reportProgress()
{
    if (!OnProgress || Timer.elapsed() <= NextReport)
        return;
    if (Shown) {
        OnProgress(cfctProgress, Position, Maximum);
    } else {
        OnProgress(cfctShow, Position, Maximum);
        Shown = true;
    }
    NextReport = Timer.elapsed() + ProgressUpdateTime;
}

// Moves one token on, or from the end of a line to the next line. At the end of the text it sets
// Ended outside PHP and throws inside it, so code that still has something to write must do so
// before it advances past the last line; atLastEol tells when.
void TVmWebCodeFormat::advance()
{
    reportProgress();
    if (H->GetEol()) {
        // The lexers read a line up to its first NUL: such a line cannot be copied whole.
        // The data after __halt_compiler() is copied before its line is left, so a phar's
        // stub still formats.
        if (CurLine.contains('\0'))
            throw EVelmoraError(QStringLiteral("NUL character in the text"));
        if (LineIndex + 1 >= Lines->size()) {
            if (InPhp) {
                // With no other text before it, a block may lack its closing tag: Format catches
                // this exception and keeps the output. In a later block the end of the text is an
                // error and the source is returned.
                if (FirstBlock)
                    throw EVmWebCodeFormat(QStringLiteral("Unexcepted end of file!"));
                throw EVelmoraError(QStringLiteral("Unexcepted end of file!"));
            }
            Ended = true;
            return;
        }
        loadLine(LineIndex + 1);
        Position += 2;
        // Stays true until something is written. A line that reaches its end with the flag still
        // set was blank, which is how tokenStep counts empty lines.
        NewSourceLine = true;
        NoIndentOnTagLine = false;
        return;
    }
    Position += tokenLen();
    H->Next();
    caretCheck();
}

// Remembers the current token as the previous one and moves on. Blanks and line ends are passed
// without being remembered, so the rules see the last two tokens that matter. IsName is cleared
// here and set again by the rule of the next token.
void TVmWebCodeFormat::advanceSignificant()
{
    const int k = kind();
    if (k != PhpWhitespace && k != VmWebEol) {
        BeforePrevKind = PrevKind;
        BeforePrevText = PrevText;
        PrevKind = k;
        PrevText = tokenText();
        PrevIsName = IsName;
        IsName = false;
    }
    advance();
}

// Called for each token H stops at. While tokens start at or before the caret, the newest one is
// noted and append turns it into an output position when it is written, so the last such token
// wins. A caret in blanks therefore ends up behind the token before them.
void TVmWebCodeFormat::caretCheck()
{
    if (CaretY == -1) {
        CaretTokenPending = false;
        return;
    }
    const int pos = tokenPos();
    if (LineIndex < CaretY - 1 || (LineIndex == CaretY - 1 && pos + 1 <= CaretX)) {
        const int k = kind();
        CaretTokenPending = k != PhpWhitespace && k != MLWhitespace && k != VmWebEol;
        if (CaretTokenPending) {
            const int len = tokenLen();
            // With the caret at byte 5 of its line, CaretX is 6; a token at byte 3 with 4 bytes
            // gives min(6 - 1 - 3, 4) = 2, two bytes into the token. On an earlier line the whole
            // length counts.
            CaretTokenOffset = LineIndex == CaretY - 1 ? qMin(CaretX - 1 - pos, len) : len;
        }
    } else {
        // The walk is past the caret. CaretTokenPending is kept, since a comment is written only
        // after the walk has left it.
        CaretY = -1;
    }
}

// ---------------------------------------------------------------------------------------
// Output

void TVmWebCodeFormat::append(const char *data, qsizetype size, bool caretNeutral)
{
    // Breaks and indentation are caret-neutral: they must not use up the pending token, or the
    // caret would land in front of its line. The offset is limited to size because the written
    // text can be shorter than the token.
    if (!caretNeutral && CaretTokenPending) {
        CaretTokenPending = false;
        m_caretOutPos = Out.size() + qMin<qsizetype>(CaretTokenOffset, size);
    }
    Out.append(data, size);
}

// Clears the break flags for every output, line breaks included, so newLine and the wrap have to
// set LastWasBreak after calling this.
void TVmWebCodeFormat::write(const QByteArray &text, bool caretNeutral)
{
    BreakIsCommentBreak = false;
    LastWasBreak = false;
    NewSourceLine = false;
    Column += codeFormatCharCount(text);
    append(text.constData(), text.size(), caretNeutral);
}

void TVmWebCodeFormat::copyToken()
{
    if (H->GetEol()) {
        // The last line has no break after it; writing one would add a line to the text.
        if (LineIndex + 1 < Lines->size())
            append(LineBreak.constData(), LineBreak.size(), true);
        return;
    }
    const QByteArray text = tokenText();
    append(text.constData(), text.size(), false);
}

// Indentation is not written here but with the first token of the new line. That leaves the break
// at the very end of the output, where removeLastBreak can still take it back. With
// resetContinuation false the next line stays indented as a continuation of the statement.
void TVmWebCodeFormat::newLine(bool resetContinuation)
{
    write(LineBreak, true);
    LastWasBreak = true;
    if (resetContinuation)
        Continuation = 0;
    Column = TokensOnLine = PendingBlankLines = 0;
    AtBlockStart = false;
    NoIndentOnTagLine = false;
}

// Takes back one break and leaves LastWasBreak, Column and TokensOnLine as they are; the caller
// goes on writing on the earlier line and adjusts what it needs.
void TVmWebCodeFormat::removeLastBreak()
{
    if (Out.endsWith(LineBreak))
        Out.chop(LineBreak.size());
}

void TVmWebCodeFormat::writeIndent(bool asTabs, int count)
{
    if (count <= 0)
        return;
    write(QByteArray(count, asTabs ? '\t' : ' '), true);
}

// With Level 2, Continuation 1, Extra 0 and IndentLen 4, the line starts with 12 characters, after
// the initial indent. IndentAllowed is off for a comment moved up behind code, and
// NoIndentOnTagLine for code on the line of the opening tag.
void TVmWebCodeFormat::writeLineIndent(int tokenKind)
{
    if (!IndentAllowed)
        return;
    if (!NoIndentOnTagLine) {
        const int column = Column;
        const TCodeFormatOptions &o = Options;
        if (!(isCodeFormatComment(tokenKind) && !o.InitialIndentComments && Level + Extra <= 0))
            writeIndent(o.InitialIndentAsTabs, codeFormatIndentCount(o.InitialIndent));
        const qint64 levels = qint64(Level) + Continuation + Extra;
        writeIndent(o.IndentAsTabs, codeFormatIndentCount(levels * o.IndentLen));
        // Without WordwrapIndentCount the indentation does not count towards the wrap column.
        if (!o.WordwrapIndentCount)
            Column = column;
        // Further lines of the same statement stand one level deeper until newLine(true) starts a
        // new one.
        Continuation = 1;
    }
    ++TokensOnLine;
}

// Whether text, written right after the output so far, would run into the last token and
// lex as something else ("- -$x" as "--$x", "1 . 2" as "1.2"). Tokens that stood together
// in the source already lex as themselves.
bool TVmWebCodeFormat::needsSeparator(const QByteArray &text, const TSourceToken &src) const
{
    if (Out.isEmpty() || text.isEmpty())
        return false;
    const char a = Out.back();
    if (isCodeFormatSpace(a))
        return false;
    // Pos is negative for comment lines put together by writeComment, which have no place of their
    // own to compare.
    if (src.Pos >= 0 && WrittenLine == src.Line && WrittenEnd == src.Pos)
        return false;
    const char b = text.front();
    if (isCodeFormatWordChar(a) && (isCodeFormatWordChar(b) || b == '\'' || b == '"' || b == '`'))
        return true;
    if ((isCodeFormatDigit(a) && b == '.') || (a == '.' && isCodeFormatDigit(b)))
        return true;
    // Two characters on either side are enough for the joins in the table. A blank at the front of
    // the pair is cut off, as nothing can join across it.
    QByteArray tail = Out.right(2);
    if (isCodeFormatSpace(tail.front()))
        tail = tail.mid(1);
    const QByteArray joined = tail + text.left(2);
    for (const char *op : kCodeFormatJoinable) {
        const auto n = qsizetype(std::strlen(op));
        for (qsizetype i = 0; i < tail.size(); ++i) {
            // Counts a match only if it starts in the tail and ends in the new text. For tail "-"
            // and text "-": joined is "--", i is 0 and n is 2, so 2 > 1 and the operator would
            // form.
            if (i + n > tail.size() && i + n <= joined.size() &&
                std::memcmp(joined.constData() + i, op, size_t(n)) == 0)
                return true;
        }
    }
    return false;
}

TVmWebCodeFormat::TSourceToken TVmWebCodeFormat::current() const
{
    return {kind(), LineIndex, tokenPos(), tokenPos() + tokenLen()};
}

void TVmWebCodeFormat::markWritten()
{
    WrittenLine = LineIndex;
    WrittenEnd = tokenPos() + tokenLen();
}

void TVmWebCodeFormat::writeToken(int before, int after, bool wrappable)
{
    writeTokenText(before, after, wrappable, tokenText(), current());
}

// The token that opens or closes a block belongs to the header's column, while Level already
// counts the body. Lowering Extra for one token moves it out without touching the stack.
void TVmWebCodeFormat::writeTokenOut(int before, int after, bool wrappable)
{
    --Extra;
    writeToken(before, after, wrappable);
    ++Extra;
}

// The one place where a rule's token reaches the output. A blank goes in when LastAfter + before
// is above 0, so large values win over small ones: 5 after "(" and -5 before ")" give 0 and "()"
// stays closed, while 1 after "array" and -1 before its "(" also give 0. Rules that change the
// stack for what follows must do so after this call, as it may finish or pop levels itself.
void TVmWebCodeFormat::writeTokenText(int before, int after, bool wrappable, const QByteArray &text,
                                      const TSourceToken &src)
{
    const TCodeFormatOptions &o = Options;
    const int k = src.Kind;
    const bool comment = isCodeFormatComment(k);
    // Lines inside "array(...)" are indented once more for each array that is open.
    int shift = ArrayDepth;
    switch (topState()) {
    case cflsHeaderDone:
    case cflsElse:
        // A comment between a header and its body does not begin the body. It is written at the
        // header's column and the state stays, so the next token still decides.
        if (comment) {
            --shift;
            break;
        }
        // Neither "{" nor ":" came, since openBrace and colonRule change the state before they
        // write. The body is therefore a single statement.
        setState(Level - 1, topState() == cflsHeaderDone ? cflsStatement : cflsElseStatement);
        if (LastWasBreak && !BreakIsCommentBreak)
            removeLastBreak();
        if (k == PhpSymbol && text == ";") {
            // An empty body stays on its header's line: "declare(strict_types=1);".
        } else if (o.KeepSingleIfInstrInSingleLine && !(k == PhpKey && [&] {
                       const int kw = codeFormatKeyword(text);
                       return kw == kwCase || kw == kwDo || kw == kwFor || kw == kwForeach ||
                              kw == kwIf || kw == kwSwitch || kw == kwTry || kw == kwWhile;
                   }())) {
            // With the option on, "if ($a) return;" stays on one line, but a nested control
            // statement as body goes to a new one. For that reason the "if" of "else if" also
            // starts a line.
            writeBlank();
        } else {
            newLine(true);
        }
        break;
    case cflsDone:
    case cflsClosed:
        // Finished levels are left on the stack until the first token of the next line, because
        // that token may be an "else" that still needs its "if". elseKeyword and elseifKeyword
        // change the state beforehand, so their "if" is not popped here.
        if (TokensOnLine != 0)
            break;
        if (comment) {
            --shift;
            // A comment must not pop, as an "else" may follow it. It is shifted by one for the top
            // level and by one more for each finished level below, which is the column the next
            // statement would get.
            for (int i = Level - 2; i >= 0 && isCodeFormatClosedState(entry(i).State); --i)
                --shift;
        } else {
            pop();
            while (isCodeFormatClosedState(topState()))
                pop();
        }
        break;
    default:
        break;
    }
    Extra += shift;
    if (TokensOnLine == 0) {
        // A limit of -1 keeps the number of empty lines found in the source.
        if (o.MaxEmpytLines != -1 && PendingBlankLines > o.MaxEmpytLines)
            PendingBlankLines = o.MaxEmpytLines;
        // Counts on a copy, since newLine sets PendingBlankLines to 0 on its first call.
        for (int n = PendingBlankLines; n > 0; --n)
            newLine(true);
        PendingBlankLines = 0;
        writeLineIndent(k);
    } else if (!NoWrapNext && wrappable && !NoIndentOnTagLine && Column >= o.WordwrapStart &&
               Column + codeFormatCharCount(text) >= o.WordwrapAfter) {
        // A wrap writes the break directly instead of calling newLine, so Continuation stays 1 and
        // the wrapped line is indented one level deeper.
        write(LineBreak, true);
        LastWasBreak = true;
        Column = 0;
        writeLineIndent(k);
    } else if (LastAfter + before > 0 || (PrevIsName && IsName)) {
        writeBlank();
    }
    if (needsSeparator(text, src))
        writeBlank();
    LastAfter = after;
    write(LowerNext ? text.toLower() : text, false);
    WrittenLine = src.Line;
    WrittenEnd = src.End;
    LowerNext = false;
    NoWrapNext = false;
    ++TokensOnLine;
    IndentAllowed = true;
    // Takes back just what was added above, so that an Extra set by the caller, such as
    // writeTokenOut, survives.
    Extra -= shift;
}

// ---------------------------------------------------------------------------------------
// Stack

TVmWebCodeFormat::TBlockLevel TVmWebCodeFormat::entry(int index) const
{
    if (index < 0 || index >= int(Stack.size()))
        return {};
    return Stack[size_t(index)];
}

// Grows the stack in steps of 32. A negative index gives a scratch entry that is wiped on each
// such call. The reference is good only until a later call makes the stack grow.
TVmWebCodeFormat::TBlockLevel &TVmWebCodeFormat::entryRef(int index)
{
    if (index < 0) {
        Outside = TBlockLevel();
        return Outside;
    }
    while (index >= int(Stack.size()))
        Stack.resize(Stack.size() + 32);
    return Stack[size_t(index)];
}

// Skips finished levels that the next line's first token has not popped yet: in "case 1: if ($a)
// b(); case 2:" the "if" still lies above the case level when the second label comes.
bool TVmWebCodeFormat::inCaseBlock() const
{
    int i = Level - 1;
    while (i >= 0 && isCodeFormatClosedState(entry(i).State))
        --i;
    return entry(i).Keyword == kwCase;
}

// Writes the entry at index Level without raising Level: the construct is pending and does not
// indent yet. It becomes the top when its header's ")" or its "{" raises Level; a ";" before that
// clears it.
void TVmWebCodeFormat::push(int keyword, int state)
{
    if (Level < 0)
        return;
    TBlockLevel &e = entryRef(Level);
    e.Keyword = keyword;
    e.State = uint8_t(state);
    e.WasBlock = 0;
    // LastPopped answers only whether a "do" body has just closed, so a new construct makes it
    // void.
    LastPopped = TBlockLevel();
}

// Level goes down even on an empty stack, so surplus closing braces make it negative. entry,
// setState and push accept that, and the indentation is held at 0.
void TVmWebCodeFormat::pop()
{
    const int top = Level - 1;
    --Level;
    if (top >= 0 && top < int(Stack.size())) {
        LastPopped = Stack[size_t(top)];
        Stack[size_t(top)] = TBlockLevel();
    }
}

void TVmWebCodeFormat::setState(int index, int state)
{
    if (index < 0)
        return;
    TBlockLevel &e = entryRef(index);
    // Remembers that the level once had a delimited body, as the later states no longer show it;
    // elseKeyword asks for this before it moves "else" up behind the "}".
    if (e.State == cflsBlock || e.State == cflsElseBlock)
        e.WasBlock = 1;
    e.State = uint8_t(state);
}

// ---------------------------------------------------------------------------------------
// Blocks

bool TVmWebCodeFormat::nextPhpBlock()
{
    while (!Ended) {
        const TVmWebLanguage lang = H->GetActiveLanguage();
        if (lang == swlPhpML || lang == swlPhpCss || lang == swlPhpEs) {
            if (kind() == MLTag) {
                const QByteArray t = tokenText().toLower();
                if (t == "<?" || t == "<%") {
                    copyToken();
                    advance();
                    if (kind() == PhpKey) {
                        const QByteArray k = tokenText().toLower();
                        if (k == "php" || k == "=") {
                            copyToken();
                            advance();
                        }
                    }
                }
            }
            InPhp = true;
            return true;
        }
        // A "#!" interpreter line before the script is no block of its own: a script
        // after it may end without its closing tag like any other.
        if (!(LineIndex == 0 && CurLine.startsWith("#!")))
            FirstBlock = false;
        copyToken();
        advance();
    }
    return false;
}

// Lays out one block from behind its opening tag through the closing tag and the line break after
// it. Only line state is reset here, not Level, Stack or ParenDepth, because a construct may run
// across several blocks.
void TVmWebCodeFormat::formatPhpBlock()
{
    const TCodeFormatOptions &o = Options;
    PendingBlankLines = 0;
    TokensOnLine = 0;
    IndentAllowed = true;
    LowerNext = false;
    NoIndentOnTagLine = true;
    Column = tokenPos();
    NoWrapNext = false;
    PrevKind = BeforePrevKind = 52;
    PrevText.clear();
    BeforePrevText.clear();
    IsName = PrevIsName = false;
    // The opening tag and what follows it stood together in the source.
    WrittenLine = -1;
    int n = 0;
    // Line breaks behind the tag are counted and the blanks dropped. "<?php" followed by one empty
    // line gives n = 2, unless NewLineAfterPhpStart sets the number; with 0 the code follows the
    // tag after a blank.
    while (kind() == PhpWhitespace || H->GetEol()) {
        if (H->GetEol())
            ++n;
        advance();
    }
    if (o.NewLineAfterPhpStart >= 0)
        n = o.NewLineAfterPhpStart;
    if (n == 0)
        writeBlank();
    for (; n > 0; --n)
        newLine(true);
    PendingBlankLines = 0;
    if (kind() != MLTag) {
        AtBlockStart = true;
        while (kind() != MLTag) {
            const int k = kind();
            // After the word the count is 3: "(" makes it 2, ")" makes it 1 and ";" makes it 0.
            // Blanks and comments between them are not counted.
            if (HaltTokens > 0 && k != PhpWhitespace && k != VmWebEol && !isCodeFormatComment(k) &&
                --HaltTokens == 0) {
                // The ";" that ends __halt_compiler(): everything after it is data. (The
                // rules of a symbol other than "<<<" never move on.)
                if (k == PhpSymbol && tokenText() != "<<<") {
                    // Noted before tokenStep, so the data is found by its place in the source and
                    // not by the output.
                    const int line = LineIndex;
                    const int end = tokenPos() + tokenLen();
                    tokenStep();
                    // Only the line break the rule wrote after the ";" follows it.
                    while (!Out.isEmpty() && isCodeFormatSpace(Out.back()))
                        Out.chop(1);
                    copyDataFrom(line, end);
                    return;
                }
                HaltTokens = -1; // no PHP: formatted as it comes
            }
            // Asked before the step, because advanceSignificant replaces the PrevText that the
            // test looks at.
            const bool halt = isHaltCompiler();
            // The rules return true while the walk still stands on the token they wrote, and false
            // when they have moved on themselves; advancing in the second case would drop a token.
            if (tokenStep())
                advanceSignificant();
            if (halt)
                HaltTokens = 3;
        }
        // Also the break after a line comment: "?>" ends such a comment as well.
        if (LastWasBreak)
            removeLastBreak();
        // For "a();" and "?>" on separate lines, the break written after ";" was just taken back
        // and NewSourceLine makes the count 1, so one break returns. With both on one line the
        // count is 0 and a blank separates them.
        if (o.NewLineBeforePhpEnd >= 0)
            PendingBlankLines = o.NewLineBeforePhpEnd;
        else if (NewSourceLine)
            ++PendingBlankLines;
        if (PendingBlankLines == 0)
            writeBlank();
        for (int i = PendingBlankLines; i > 0; --i)
            newLine(true);
    }
    // The closing tag.
    copyToken();
    advance();
    InPhp = false;
    if (!Ended && H->GetEol()) {
        copyToken();
        advance();
    }
    // The closing tag ended __halt_compiler(): the data starts after its line break.
    if (HaltTokens == 1 && !Ended)
        copyDataFrom(LineIndex, tokenPos());
}

// The word __halt_compiler, not a member or declaration named so.
bool TVmWebCodeFormat::isHaltCompiler() const
{
    if (tokenText().toLower() != "__halt_compiler")
        return false;
    const QByteArray prev = PrevText.toLower();
    return prev != "->" && prev != "?->" && prev != "::" && prev != "function" && prev != "const";
}

// Copies the text from a byte of a line to the end byte for byte, and ends the run.
void TVmWebCodeFormat::copyDataFrom(int line, int byte)
{
    const int caretLine = CaretY - 1;
    const int caretByte = CaretX - 1;
    // A caret inside the data keeps its place. With data from byte 18 of a 20-byte line, a
    // one-byte break and the caret at byte 3 of the next line, it lands 2 + 1 + 3 = 6 bytes behind
    // the present end of Out, so this is worked out before the data is appended.
    if (CaretY != -1 && (caretLine > line || (caretLine == line && caretByte >= byte))) {
        qsizetype at = Out.size();
        for (int i = line; i < caretLine && i < Lines->size(); ++i)
            at += Lines->at(i).size() - (i == line ? byte : 0) + LineBreak.size();
        if (caretLine < Lines->size()) {
            const qsizetype lineSize = Lines->at(caretLine).size();
            at += qMin<qsizetype>(caretByte, lineSize) - (caretLine == line ? byte : 0);
        }
        m_caretOutPos = at;
    }
    CaretY = -1;
    CaretTokenPending = false;
    Out.append(Lines->at(line).mid(byte));
    for (int i = line + 1; i < Lines->size(); ++i) {
        Out.append(LineBreak);
        Out.append(Lines->at(i));
    }
    InPhp = false;
    // Ends the outer loop in run, although H still stands at the start of the data.
    Ended = true;
}

// Applies the rule for the current token. True means the caller has to advance, false that the
// rule already did. Blanks of the source are dropped, and those in the output come from the
// spacing rules.
bool TVmWebCodeFormat::tokenStep()
{
    const TCodeFormatOptions &o = Options;
    // "function () use ($a)": use stands between blanks.
    if (kind() != PhpWhitespace && kind() != VmWebEol && PrevText == ")" &&
        tokenText().toLower() == "use") {
        writeToken(1, 1, false);
        return true;
    }
    // MatchStep follows "match (...) {": 1 after the word, waiting for "("; 2 inside the
    // parentheses; 3 after their ")", waiting for "{". Another token at step 1 or 3 ends the
    // attempt; blanks and comments do not.
    if ((MatchStep == 1 || MatchStep == 3) && kind() != PhpWhitespace && kind() != VmWebEol &&
        !isCodeFormatComment(kind()) &&
        !(kind() == PhpSymbol && tokenText() == (MatchStep == 1 ? "(" : "{")))
        MatchStep = 0; // "match" was a name after all
    switch (kind()) {
    case PhpWhitespace:
        return true;
    case VmWebEol:
        // The break that ends a line of code is not counted, as writing cleared NewSourceLine. In
        // "a;", an empty line, "b;" only the second line end counts, giving one empty line.
        if (NewSourceLine)
            ++PendingBlankLines;
        return true;
    case PhpIdentifier:
    case PhpFunction:
    case PhpConst:
        IsName = true;
        writeToken(0, 0, true);
        return true;
    case PhpMethod:
        IsName = true;
        writeToken(0, 0, o.WordwrapObjectMethods);
        return true;
    case PhpKey:
        IsName = true;
        return keywordRules();
    case PhpString:
    case PhpStringSpecial:
        writeString();
        return true;
    case PhpComment:
        writeComment(o.RemoveComments, o.AddStarInMultiLineComment);
        return false;
    case PhpDocComment:
    case PhpDocCommentTag:
        writeComment(o.RemoveDocComments, o.AddStarInMultiLineDocComment);
        return false;
    case PhpSymbol:
        return symbolRules();
    default:
        writeToken(0, 0, true);
        return true;
    }
}

// Lays out a keyword and records the constructs it opens. Where a keyword pushes an entry, the
// token is written first, since writeTokenText may pop finished levels and the new entry has to go
// above what remains.
bool TVmWebCodeFormat::keywordRules()
{
    const TCodeFormatOptions &o = Options;
    const int id = H->GetPhpKeywordId();
    if (id == phpIdSilence) {
        IsName = false;
        // The -1 after the sign keeps the operand next to it, as in "@f()".
        writeToken(0, -1, true);
        return true;
    }
    if (id == phpIdVarPrefix) {
        IsName = false;
        // The "$" and the name after it are two tokens and are written together here. After a
        // name, as in "int $a", a blank is asked for before the "$".
        writeToken(PrevIsName ? 1 : 0, -1, true);
        advanceSignificant();
        // Something other than a plain name follows, such as another "$" or a "{". It is left to
        // the next step, with the walk already on it.
        if (kind() != PhpVariable)
            return false;
        writeToken(-1, 0, false);
        IsName = true;
        return true;
    }
    if (id == phpIdHereDocOpen) {
        LowerNext = false;
        writeHeredoc();
        return false;
    }
    const QByteArray text = tokenText();
    const int kw = codeFormatKeyword(text);
    if (id >= 0 && o.LowerCaseKeywords) {
        // A name after "->", "::", "const" or "function" keeps its case even where it reads
        // like a keyword ("Foo::DEFAULT").
        const QByteArray prev = PrevText.toLower();
        const bool named =
            (PrevKind == PhpSymbol && (prev == "->" || prev == "?->" || prev == "::")) ||
            (PrevKind == PhpKey && (prev == "const" || prev == "function"));
        // Magic constants (__DIR__, __CLASS__...) are constants, written as they stand.
        LowerNext = !named && !text.startsWith("__");
    }
    auto sp = [](bool on) { return on ? 1 : 0; };
    const QByteArray prevLower = PrevText.toLower();
    if (text.toLower() == "match" &&
        !(PrevKind == PhpSymbol &&
          (prevLower == "->" || prevLower == "?->" || prevLower == "::" || prevLower == "\\")) &&
        !(PrevKind == PhpKey && (prevLower == "function" || prevLower == "const"))) {
        // The depth outside the match's own parentheses. symbolRules compares with it to tell the
        // ")" that closes the subject from those nested in it.
        PendingMatch = ParenDepth;
        MatchStep = 1;
        writeToken(0, 1, true);
        return true;
    }
    // A match arm's "default" is no switch label.
    if (kw == kwDefault && atMatchArmLevel()) {
        writeToken(0, 0, true);
        return true;
    }
    switch (kw) {
    case kwPlain:
        writeToken(0, 0, true);
        break;
    case kwArray:
    case kwBreakish:
        writeToken(0, 1, true);
        break;
    case kwType:
        writeToken(0, 0, false);
        break;
    case kwInfix:
        writeToken(1, 1, false);
        break;
    case kwCase:
    case kwDefault:
        // A label of a switch stands one level out; an enum's "case" is a member like any.
        if (inCaseBlock())
            writeTokenOut(0, kw == kwCase ? 1 : 0, true);
        else
            writeToken(0, kw == kwCase ? 1 : 0, true);
        // The next ":" outside parentheses ends the label and breaks the line; a ";" ends the wait
        // too, as for the "case A;" of an enum.
        CaseLabelPending = true;
        break;
    case kwClass:
    case kwFunction:
    case kwInterface:
        writeToken(0, 1, true);
        // State cflsPlain means that the ")" of a parameter list does not raise Level; the "{"
        // does it in openBrace.
        push(kw, cflsPlain);
        break;
    case kwDeclare:
        writeToken(0, 1, true);
        push(kw, cflsHeader);
        break;
    case kwDo:
        writeToken(0, sp(o.SpaceAfterDo), true);
        push(kw, cflsPlain);
        break;
    case kwFor:
        writeToken(0, sp(o.SpaceAfterFor), true);
        push(kw, cflsHeader);
        break;
    case kwForeach:
        writeToken(0, sp(o.SpaceAfterForeach), true);
        push(kw, cflsHeader);
        break;
    case kwIf:
        writeToken(0, sp(o.SpaceAfterIf), true);
        push(kw, cflsHeader);
        break;
    case kwSwitch:
        writeToken(0, sp(o.SpaceAfterSwitch), true);
        push(kw, cflsHeader);
        break;
    case kwWhile:
        // A "while" right after the "}" of a "do" ends that loop and has no body, so nothing is
        // pushed. LastPopped still holds the "do" until the ")" of the condition clears it.
        if (LastPopped.Keyword == kwDo) {
            writeToken(0, sp(o.SpaceAfterWhile), false);
        } else {
            writeToken(0, sp(o.SpaceAfterWhile), true);
            push(kw, cflsHeader);
        }
        break;
    case kwElse:
        elseKeyword();
        break;
    case kwElseif:
        elseifKeyword();
        break;
    case kwEndDeclare:
    case kwEndFor:
    case kwEndForeach:
    case kwEndIf:
    case kwEndSwitch:
    case kwEndWhile:
        endKeyword(kw);
        break;
    default:
        writeToken(0, 1, true);
        break;
    }
    return true;
}

// Lays out an operator or bracket and keeps the depth counters. It returns true except for "<<<",
// after which the walk already stands on the label.
bool TVmWebCodeFormat::symbolRules()
{
    const TCodeFormatOptions &o = Options;
    const int sym = H->GetPhpSymbolId();
    const QByteArray prev = PrevText;
    // After a symbol other than ")" or "]" a "-" or "&" has no left operand: in "$a = -1" the sign
    // stays with the number, in "$a - 1" it gets blanks on both sides.
    const bool prevSymbolOpensOperand =
        PrevKind == PhpSymbol && !prev.startsWith(')') && !prev.startsWith(']');
    switch (sym) {
    case phpSymLParen: {
        if (MatchStep == 1)
            MatchStep = 2;
        ++ParenDepth;
        AfterParameters = false;
        const QByteArray beforeName = BeforePrevText.toLower();
        if (prev.toLower() == "function" || prev.toLower() == "fn" || prev.toLower() == "use" ||
            (beforeName == "function" && PrevKind != PhpSymbol))
            ParameterDepth = ParenDepth;
        int before = 0;
        const bool array = PrevKind == PhpKey && prev.toLower() == "array";
        if (array)
            before = -1;
        else if (ArrayDepth > 0)
            ++ArrayParenCounter;
        // The outermost "(" may not start a wrapped line, so it stays with the name or keyword it
        // belongs to; nested ones may. NoWrapNext keeps the token after it on the same line as
        // well.
        writeToken(before, o.SpaceAfterOpenParentheses ? 5 : 0, ParenDepth != 1);
        // Opened after the "(" is written, so that the array's extra indentation begins with its
        // entries.
        if (array)
            openArray();
        NoWrapNext = true;
        return true;
    }
    case phpSymRParen: {
        // True only for the ")" that ends a parameter or "use" list; colonRule then reads a
        // following ":" as the start of a return type.
        AfterParameters = ParenDepth == ParameterDepth;
        if (AfterParameters)
            ParameterDepth = -1;
        --ParenDepth;
        if (MatchStep == 2 && ParenDepth == PendingMatch)
            MatchStep = 3;
        // "()" and casts such as "(string)" stay closed.
        const bool empty = PrevKind == PhpSymbol && prev == "(";
        const bool cast = (PrevKind == PhpKey || PrevKind == PhpIdentifier) &&
                          BeforePrevKind == PhpSymbol && BeforePrevText == "(";
        const int before = empty || cast ? -5 : (o.SpaceBeforeCloseParentheses ? 5 : 0);
        writeToken(before, 0, false);
        closeArrayParen();
        if (ParenDepth == 0) {
            if (LastPopped.Keyword == kwDo) {
                LastPopped = TBlockLevel();
            } else if (entry(Level).State == cflsHeader) {
                setState(Level, cflsHeaderDone);
                ++Level;
            }
        }
        return true;
    }
    case phpSymSemicolon:
        // Inside parentheses this is the separator of a "for" header, which must not break the
        // line.
        if (ParenDepth > 0) {
            writeToken(-1, 1, false);
            return true;
        }
        writeToken(o.SpaceBeforeSemiColon ? 1 : -1, 0, false);
        newLine(true);
        CaseLabelPending = false;
        // A single-statement body ends here. cflsDone leaves an "if" open to an "else", while
        // cflsClosed, after the "else" part, does not. The level itself is popped later, by the
        // next line's first token.
        if (topState() == cflsStatement)
            setState(Level - 1, cflsDone);
        else if (topState() == cflsElseStatement)
            setState(Level - 1, cflsClosed);
        // A header that never got its body ("function f();") is forgotten here.
        if (Level >= 0 && entry(Level).State <= cflsHeader)
            entryRef(Level) = TBlockLevel();
        return true;
    case phpSymComma:
        // One match arm a line; the commas between an arm's conditions stay.
        if (atMatchArmLevel() && MatchLevels.back().Arrow) {
            MatchLevels.back().Arrow = false;
            writeToken(-1, 0, false);
            newLine(true);
            return true;
        }
        writeToken(-1, o.SpaceAfterComma ? 2 : 0, false);
        arrayComma();
        return true;
    case phpSymColon:
        colonRule();
        return true;
    case phpSymQuestion: {
        // A nullable type ("?int") keeps its mark on the type.
        const QByteArray p = prev.toLower();
        if ((PrevKind == PhpSymbol && (p == "(" || p == "," || p == ":")) ||
            (PrevKind == PhpKey && (p == "public" || p == "protected" || p == "private" ||
                                    p == "readonly" || p == "static" || p == "var"))) {
            writeToken(0, -5, false);
            return true;
        }
        const int q = o.SpaceAroundQuestionMark ? 1 : 0;
        writeToken(q, q, false);
        return true;
    }
    case phpSymDot: {
        const int p = o.SpaceAroundPeriod ? 1 : 0;
        writeToken(p, p, false);
        return true;
    }
    case phpSymNot:
        writeToken(0, o.SpaceAfterExclamation ? 1 : 0, true);
        return true;
    case phpSymLBracket:
    case phpSymAttributeOpen:
        // Stores the depth outside the attribute. For "#[A([1])]" that is 0: the inner "]" brings
        // the depth to 1 and does not match, the last one brings it to 0 and closes the attribute.
        if (sym == phpSymAttributeOpen)
            AttributeBrackets.push_back(BracketDepth);
        ++BracketDepth;
        writeToken(0, 0, false);
        NoWrapNext = true;
        return true;
    case phpSymRBracket:
        --BracketDepth;
        writeToken(0, 0, false);
        if (!AttributeBrackets.empty() && AttributeBrackets.back() == BracketDepth) {
            AttributeBrackets.pop_back();
            // An attribute in front of a declaration stands on a line of its own.
            if (ParenDepth == 0)
                newLine(true);
        }
        return true;
    case phpSymBackslash:
        writeToken(0, 0, false);
        NoWrapNext = true;
        return true;
    case phpSymMinus:
        if (prevSymbolOpensOperand)
            writeToken(0, 0, true);
        else
            writeToken(1, 1, false);
        return true;
    case phpSymAmp:
        if ((PrevKind == PhpKey && (prev.toLower() == "function" || prev.toLower() == "as")) ||
            prevSymbolOpensOperand)
            writeToken(0, 0, true);
        else
            writeToken(1, 1, false);
        return true;
    case phpSymLBrace:
        openBrace();
        return true;
    case phpSymRBrace:
        closeBrace();
        return true;
    case phpSymIncrement:
    case phpSymDecrement:
        writeToken(0, 0, false);
        return true;
    case phpSymArrow:
    case phpSymNullsafeArrow:
        // The -5 outweighs the blank other rules ask for, so the arrow sits tight on both sides;
        // the same values serve "::".
        writeToken(-5, -5, false);
        return true;
    case phpSymDoubleColon:
        // "self::NAME" stays whole when a line is wrapped.
        writeToken(-5, -5, false);
        NoWrapNext = true;
        return true;
    case phpSymDoubleArrow:
        CaseLabelPending = false;
        writeToken(1, 1, false);
        if (atMatchArmLevel())
            MatchLevels.back().Arrow = true;
        return true;
    case phpSymHereDoc:
        writeToken(1, 1, true);
        advanceSignificant();
        if (kind() == PhpWhitespace)
            advanceSignificant();
        return false;
    default:
        break;
    }
    // Operators of one or two characters may not begin a wrapped line; longer ones such as "==="
    // may.
    const int len = tokenLen();
    if (len == 1 || len == 2)
        writeToken(1, 1, false);
    else
        writeToken(1, 1, true);
    return true;
}

// Tells three braces apart: one inside an expression, as in "$a->{$b}", which CurlyDepth counts;
// the brace of a match; and that of a block. While CurlyDepth is above 0, further braces count as
// part of the expression.
void TVmWebCodeFormat::openBrace()
{
    const TCodeFormatOptions &o = Options;
    const QByteArray prev = PrevText;
    if (CurlyDepth > 0 || PrevKind == PhpVariable ||
        (PrevKind == PhpSymbol && (prev == "->" || prev == "?->" || prev == "::")) ||
        (PrevKind == PhpKey && prev.startsWith('$'))) {
        ++CurlyDepth;
        writeToken(0, 0, false);
        return;
    }
    // The arms of "match (...) {" follow on their own lines; the brace stays with its
    // expression.
    const bool match = MatchStep == 3 && PendingMatch == ParenDepth;
    MatchStep = 0;
    if (match) {
        // BlockParens and BlockIsMatch grow and shrink together, one entry for each brace that is
        // not part of an expression. ParenDepth restarts at 0 so that commas in the arms are not
        // taken for those of an enclosing call.
        BlockParens.push_back(ParenDepth);
        BlockIsMatch.push_back(true);
        ParenDepth = 0;
        writeToken(1, -1, false);
        // The arms use the stack slot at Level, which may hold a pending header, as in "if (match
        // ($a) {...})". That entry is saved with the match and put back when it closes.
        MatchLevels.push_back({BracketDepth, CurlyDepth, false, Level + 1, entry(Level)});
        entryRef(Level) = TBlockLevel();
        ++Level;
        newLine(true);
        return;
    }
    if (topKeyword() != kwCase) {
        if (LastWasBreak && !BreakIsCommentBreak)
            removeLastBreak();
        const int pending = entry(Level).Keyword;
        // The brace goes on a line of its own with AddNewLineBeforeBrace, or with OneTrueBrace for
        // classes, functions and interfaces; the other blocks keep it behind their header.
        if (o.AddNewLineBeforeBrace ||
            (o.OneTrueBrace &&
             (pending == kwClass || pending == kwFunction || pending == kwInterface))) {
            if (LastWasBreak)
                removeLastBreak();
            newLine(true);
        }
    }
    // The statements of a block inside parentheses (a closure passed as an argument) end
    // their lines as anywhere else.
    BlockParens.push_back(ParenDepth);
    BlockIsMatch.push_back(false);
    ParenDepth = 0;
    switch (topState()) {
    case cflsHeaderDone:
        // Set before the brace is written; in state cflsHeaderDone writeTokenText would take the
        // "{" for a single-statement body.
        setState(Level - 1, cflsBlock);
        writeTokenOut(1, -1, false);
        // A switch holds a second level for its cases. Statements stand two levels in, while
        // labels, written by writeTokenOut, stand one level in.
        if (topKeyword() == kwSwitch) {
            push(kwCase, cflsBlock);
            ++Level;
        }
        break;
    case cflsElse:
        setState(Level - 1, cflsElseBlock);
        writeTokenOut(1, -1, false);
        break;
    // Classes, functions, "try", "do" and bare blocks have not raised Level yet, so the brace is
    // written at the current column and the level counts from the next line.
    default:
        writeToken(1, -1, false);
        ++Level;
        break;
    }
    newLine(true);
}

// The line break after a block's "}", unless the brace closes a closure inside an
// expression: "};", "}," and "})" stay together.
void TVmWebCodeFormat::braceBreak()
{
    if (!nextSignificantIsCloser())
        newLine(true);
}

// Undoes what openBrace did, in the same order of cases. ParenDepth is restored before anything is
// written, because a ")" after a closure's "}" counts down from the outer depth.
void TVmWebCodeFormat::closeBrace()
{
    if (CurlyDepth > 0) {
        --CurlyDepth;
        writeToken(0, 0, true);
        return;
    }
    if (!BlockParens.empty()) {
        ParenDepth = BlockParens.back();
        BlockParens.pop_back();
    }
    if (!BlockIsMatch.empty()) {
        const bool match = BlockIsMatch.back();
        BlockIsMatch.pop_back();
        if (match) {
            // The last arm ends its line also without its trailing comma.
            const TMatchLevel closed = MatchLevels.back();
            MatchLevels.pop_back();
            if (!LastWasBreak)
                newLine(true);
            // Set from the saved value rather than counted down, so levels left over inside the
            // arms go as well.
            Level = closed.Level - 1;
            if (Level >= 0)
                entryRef(Level) = closed.Outer;
            writeToken(0, -1, false);
            braceBreak();
            return;
        }
    }
    // The last statement of the block may have left finished levels behind, since no further line
    // came to pop them.
    while (isCodeFormatClosedState(topState()))
        pop();
    switch (topState()) {
    case cflsBlock: {
        if (topKeyword() == kwCase)
            pop();
        writeTokenOut(0, -1, false);
        setState(Level - 1, cflsDone);
        braceBreak();
        const int kw = topKeyword();
        // An "if" stays on the stack as done, because an "else" may follow. Other blocks are over,
        // and with them a header whose single statement they were: in "while ($a) foreach ($b as
        // $c) {...}" the "}" also finishes the "while".
        if (kw != kwIf && kw != kwElseif) {
            pop();
            if (topState() == cflsStatement)
                setState(Level - 1, cflsDone);
            else if (topState() == cflsElseStatement)
                setState(Level - 1, cflsClosed);
        }
        break;
    }
    case cflsElseBlock:
        writeTokenOut(0, -1, false);
        setState(Level - 1, cflsClosed);
        braceBreak();
        pop();
        break;
    default: {
        if (entry(Level - 2).Keyword == kwSwitch)
            pop();
        const int kw = topKeyword();
        if ((topState() == cflsStatement || topState() == cflsElseStatement) && kw != kwIf &&
            kw != kwElseif)
            pop();
        pop();
        // The "while" of the loop follows on the same line, so there is a blank instead of a
        // break.
        if (LastPopped.Keyword == kwDo) {
            writeToken(0, 1, false);
        } else {
            writeToken(0, -1, false);
            braceBreak();
        }
        break;
    }
    }
}

// Before "else" or "elseif": the statements finished inside the "if" body go, so that the
// "if" they belong to is on top (also when a finished "foreach ...: endforeach" of a
// template stands before it).
void TVmWebCodeFormat::popToIf()
{
    for (;;) {
        const int state = topState();
        const int kw = topKeyword();
        if (state == cflsElseStatement || state == cflsClosed ||
            (state == cflsDone && kw != kwIf && kw != kwElseif))
            pop();
        else
            break;
    }
}

void TVmWebCodeFormat::elseKeyword()
{
    const TCodeFormatOptions &o = Options;
    popToIf();
    // Moves "else" up to the "}" by taking back the break after it. A break that ends a line
    // comment must stay, or the "else" would become part of the comment.
    if (!o.AddNewLineBeforeElse && entry(Level - 1).WasBlock && PrevKind == PhpSymbol &&
        PrevText == "}" && LastWasBreak && !BreakIsCommentBreak) {
        removeLastBreak();
        // Written by hand because the rule gives none: -1 after "}" and 1 before "else" add up to
        // 0. Raising TokensOnLine keeps writeTokenText from indenting as at the start of a line.
        write(QByteArrayLiteral(" "), false);
        ++TokensOnLine;
    }
    // Leaves the done state first; otherwise writeTokenText would pop the "if" when "else" starts
    // a line.
    setState(Level - 1, cflsPlain);
    writeTokenOut(1, o.SpaceAfterElse ? 1 : 0, false);
    if (Level - 1 >= 0) {
        // The "else" takes over the level of its "if", so the depth does not change, and the state
        // waits for "{", ":" or a single statement.
        entryRef(Level - 1).Keyword = kwElse;
        setState(Level - 1, cflsElse);
    }
}

void TVmWebCodeFormat::elseifKeyword()
{
    const TCodeFormatOptions &o = Options;
    popToIf();
    setState(Level - 1, cflsPlain);
    --Extra;
    if (!o.AddNewLineBeforeElseIf && PrevKind == PhpSymbol && PrevText == "}" && LastWasBreak &&
        !BreakIsCommentBreak) {
        removeLastBreak();
        write(QByteArrayLiteral(" "), false);
        ++TokensOnLine;
    }
    writeToken(1, o.SpaceAfterElseIf ? 1 : 0, false);
    ++Extra;
    // The level of the "if" is replaced by a pending one, which the ")" of the new condition
    // raises again. A chain of "elseif" therefore does not move to the right.
    pop();
    push(kwElseif, cflsHeader);
}

// The order of the tests matters: a return type follows a closed list, a ":" in parentheses
// belongs to an expression, then come labels and the "if ...:" form of blocks. What remains is
// spaced as an operator by SpaceAroundColon.
void TVmWebCodeFormat::colonRule()
{
    const TCodeFormatOptions &o = Options;
    const int s = o.SpaceAroundColon ? 1 : -1;
    // A return type: "): int".
    if (AfterParameters && PrevText == ")") {
        writeToken(-5, 1, false);
        return;
    }
    if (ParenDepth > 0) {
        writeToken(s, s, false);
        return;
    }
    if (CaseLabelPending) {
        writeToken(-1, 0, false);
        newLine(true);
        CaseLabelPending = false;
        return;
    }
    if (topState() == cflsHeaderDone) {
        // A ":" opens the body just as a "{" does, so closing and "else" are handled through the
        // same states.
        setState(Level - 1, cflsBlock);
        writeToken(-1, -1, false);
        newLine(true);
        if (topKeyword() == kwSwitch) {
            push(kwCase, cflsBlock);
            ++Level;
        }
        return;
    }
    if (topState() == cflsElse) {
        setState(Level - 1, cflsElseBlock);
        writeToken(-1, -1, false);
        newLine(true);
        return;
    }
    writeToken(s, s, false);
}

// Ends a block opened with ":". Finished statements and the case level of a switch are popped
// first, to reach the block itself.
void TVmWebCodeFormat::endKeyword(int keyword)
{
    while (isCodeFormatClosedState(topState()))
        pop();
    if (topKeyword() == kwCase)
        pop();
    if (topState() == cflsBlock || topState() == cflsElseBlock) {
        writeTokenOut(0, -1, false);
        // Nothing can continue an "if" after "endif", so it is closed. The level is popped by the
        // first token of the next line, which keeps the ";" behind the keyword on this one.
        setState(Level - 1, keyword == kwEndIf ? cflsClosed : cflsDone);
        return;
    }
    pop();
    if (keyword == kwEndSwitch)
        pop();
    writeToken(0, 1, false);
}

// ---------------------------------------------------------------------------------------
// Comments, strings, arrays

bool TVmWebCodeFormat::atLastEol() const
{
    return H->GetEol() && LineIndex + 1 >= Lines->size();
}

// Collects the whole comment, then writes it or drops it, and leaves the walk behind it; hence
// tokenStep returns false for comments. With remove set only the line bookkeeping is done.
void TVmWebCodeFormat::writeComment(bool remove, bool addStar)
{
    const TCodeFormatOptions &o = Options;
    // The comment stood behind code on the same source line, but a rule has already broken the
    // line, as after the ";" in "$a = 1; // x". For a line comment that break is taken back below.
    const bool trailing =
        !remove && !NewSourceLine && !AtBlockStart && LastWasBreak && !BreakIsCommentBreak;
    const bool ownLine = !trailing && TokensOnLine == 0;
    TSourceToken src = current();
    QByteArray cur = tokenText();
    const bool single = cur.startsWith('#') || cur.startsWith("//");
    // The comment's text line by line; the walk ends on the first token after it.
    QByteArrayList lines;
    // Ranges 2 and 3 mean that the lexer is still inside a comment after this token.
    bool open = !single && (phpRange() == 2 || phpRange() == 3);
    advance();
    while (open && !atLastEol()) {
        if (H->GetEol()) {
            lines << cur;
            cur.clear();
            advance();
            continue;
        }
        if (lines.isEmpty())
            src.End = tokenPos() + tokenLen();
        cur += tokenText();
        open = phpRange() == 2 || phpRange() == 3;
        advance();
    }
    lines << cur;
    const bool unclosed = open; // the text ended inside the comment
    if (single && trailing) {
        removeLastBreak();
        IndentAllowed = false;
    }
    if (!remove) {
        if (trailing && single)
            writeBlank();
        QByteArray first = codeFormatTrimRight(lines.first());
        // "//x" becomes "// x"; "// x", "///" and comments with "#" stay as they are.
        if (single && o.AddSpaceBeforeSingeLineComment && first.startsWith("//") &&
            !first.startsWith("// ") && !first.startsWith("///"))
            first.insert(2, ' ');
        writeTokenText(1, 1, true, first, src);
    }
    if (single) {
        if (H->GetEol() && !atLastEol()) {
            // A removed comment leaves an empty line where it had a line of its own, and
            // nothing behind code: the code goes on.
            if (!remove) {
                // Between the tokens of an unfinished statement the argument is false, so the code
                // after the comment keeps its continuation indent.
                newLine(ownLine || trailing);
                // Keeps later rules from taking this break back, which would pull the next code
                // into the comment.
                BreakIsCommentBreak = true;
            } else if (ownLine) {
                ++PendingBlankLines;
            }
            advance();
        }
        return;
    }
    if (lines.size() > 1) {
        if (!remove)
            newLine(ownLine || trailing);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            if (remove)
                continue;
            src.Line = src.Line + 1;
            // With no source position, needsSeparator cannot mistake the line for one that touched
            // the token before it.
            src.Pos = src.End = -1;
            writeCommentLine(lines[i], src, addStar);
            if (i + 1 < lines.size())
                newLine(ownLine || trailing);
        }
    }
    if ((ownLine || trailing) && !remove && !unclosed)
        newLine(true);
    if (lines.size() > 1 && H->GetEol() && !atLastEol())
        advance();
}

void TVmWebCodeFormat::writeCommentLine(const QByteArray &lineText, const TSourceToken &src,
                                        bool addStar)
{
    QByteArray text = codeFormatTrimRight(codeFormatTrimLeft(lineText));
    if (addStar && !text.startsWith('*'))
        text.prepend(text.isEmpty() ? "*" : "* ");
    if (src.Kind != PhpComment)
        text.prepend(' ');
    writeTokenText(0, 0, false, text, src);
}

void TVmWebCodeFormat::writeString()
{
    writeToken(0, 0, true);
    // The rest of a string that goes on past its line is copied as it stands.
    while (phpRange() >= 4 && phpRange() <= 7) {
        advanceSignificant();
        if (Ended)
            return;
        if (H->GetEol()) {
            if (LineIndex + 1 < Lines->size())
                append(LineBreak.constData(), LineBreak.size(), true);
            Column = 0;
            continue;
        }
        const QByteArray text = tokenText();
        Column += codeFormatCharCount(text);
        append(text.constData(), text.size(), false);
        // Tells needsSeparator where the string ended, so what touched it in the source may touch
        // it again.
        markWritten();
    }
}

void TVmWebCodeFormat::writeHeredoc()
{
    // The label after "<<<": written next to it, then the body copied line by line.
    writeToken(-5, 0, false);
    while (phpRange() == 7) {
        advance();
        if (Ended)
            return;
        if (H->GetEol()) {
            if (LineIndex + 1 < Lines->size())
                append(LineBreak.constData(), LineBreak.size(), true);
            Column = 0;
            continue;
        }
        const QByteArray text = tokenText();
        Column += codeFormatCharCount(text);
        append(text.constData(), text.size(), false);
        markWritten();
    }
    // To the next token the heredoc looks like a finished string, so a following "-" or "&" is
    // read as a binary operator.
    PrevKind = PhpString;
    PrevText = "\"";
    PrevIsName = IsName = false;
    LastAfter = -5;
    advance();
    // The closing label ends its line unless something followed it there.
    if (!Ended && kind() == PhpWhitespace)
        advance();
    if (!Ended && H->GetEol())
        newLine(true);
}

// Called right after the "(" of "array(" is written, while it is still the current token, as
// countArrayEntries starts from there. FormatArrayEntries is the number of entries from which each
// gets its own line; below 1 this is off.
void TVmWebCodeFormat::openArray()
{
    ++ArrayDepth;
    ArrayParenCounter = ArrayDepth == 1 ? 1 : ArrayParenCounter + 1;
    if (int(ArrayLevels.size()) <= ArrayDepth)
        ArrayLevels.resize(size_t(2 * ArrayDepth + 2));
    TArrayLevel &level = ArrayLevels[size_t(ArrayDepth)];
    // The number of the array's own "(" among the parentheses open since the outermost array. In
    // "array(f(1), 2)" the array has 1 and the call 2, so the first ")" leaves the array open and
    // the last one closes it.
    level.ParenLevel = ArrayParenCounter;
    level.MultiLine =
        Options.FormatArrayEntries >= 1 && countArrayEntries() >= Options.FormatArrayEntries;
    if (level.MultiLine)
        newLine(true);
}

void TVmWebCodeFormat::closeArrayParen()
{
    if (ArrayDepth <= 0)
        return;
    if (ArrayLevels[size_t(ArrayDepth)].ParenLevel == ArrayParenCounter)
        --ArrayDepth;
    --ArrayParenCounter;
}

void TVmWebCodeFormat::arrayComma()
{
    if (ArrayDepth > 0 && ArrayLevels[size_t(ArrayDepth)].ParenLevel == ArrayParenCounter &&
        ArrayLevels[size_t(ArrayDepth)].MultiLine)
        newLine(true);
}

// Entries of the array whose "(" is the current token: its commas at the top level and one
// for anything at all. Brackets and braces nest like parentheses, so the commas of an
// inner "[...]" do not count.
int TVmWebCodeFormat::countArrayEntries()
{
    // Starts at 1 for the "(" already passed. "(1, [2, 3], 4)" gives 1 for the first token and 1
    // for each of the two outer commas, 3 in all; "()" gives 0.
    int depth = 1;
    int count = 0;
    bool any = false;
    lookAhead([&](int k, const QByteArray &text) {
        if (k == PhpWhitespace || k == VmWebEol || isCodeFormatComment(k))
            return true;
        if (k == PhpSymbol) {
            if (text == "(" || text == "[" || text == "#[" || text == "{") {
                ++depth;
            } else if (text == ")" || text == "]" || text == "}") {
                if (--depth == 0)
                    return false;
            } else if (text == "," && depth == 1) {
                ++count;
                return true;
            }
        }
        if (!any) {
            any = true;
            ++count;
        }
        return true;
    });
    return count;
}

// Whether the walk stands between the arms of the innermost open match block, outside
// any parenthesis, bracket or brace of an arm.
bool TVmWebCodeFormat::atMatchArmLevel() const
{
    return !BlockIsMatch.empty() && BlockIsMatch.back() && ParenDepth == 0 &&
           BracketDepth == MatchLevels.back().BracketDepth &&
           CurlyDepth == MatchLevels.back().CurlyDepth;
}

// Blanks, line ends and comments are skipped, so the answer is the same whether the ";" after a
// "}" stands beside it or on a later line.
bool TVmWebCodeFormat::nextSignificantIsCloser()
{
    bool closer = false;
    lookAhead([&](int k, const QByteArray &text) {
        if (k == PhpWhitespace || k == VmWebEol || isCodeFormatComment(k))
            return true;
        closer = k == PhpSymbol && (text == ";" || text == "," || text == ")" || text == "]");
        return false;
    });
    return closer;
}

// Shows visit the tokens after the current one until it returns false, the block's closing tag
// comes or the text ends. Line ends are passed as VmWebEol with an empty text.
void TVmWebCodeFormat::lookAhead(const std::function<bool(int, const QByteArray &)> &visit)
{
    TVmWebBase *h = m_lookahead.get();
    const int target = tokenPos();
    int line = LineIndex;
    QByteArray text = Lines->at(line);
    // The second lexer cannot start in the middle of a line, so it takes the range the line began
    // with and runs up to the current token.
    h->SetRange(LineEntryRange);
    h->SetLine(std::string_view(text.constData(), size_t(text.size())), line);
    while (!h->GetEol() && h->GetTokenPos() < target)
        h->Next();
    if (!h->GetEol())
        h->Next(); // past the current token
    for (;;) {
        if (h->GetEol()) {
            if (!visit(VmWebEol, QByteArray()))
                return;
            if (++line >= Lines->size())
                return;
            text = Lines->at(line);
            h->SetLine(std::string_view(text.constData(), size_t(text.size())), line);
            continue;
        }
        const int k = h->GetTokenID();
        if (k == MLTag)
            return; // the block ends
        if (!visit(k, text.mid(h->GetTokenPos(), h->GetTokenLen())))
            return;
        h->Next();
    }
}
