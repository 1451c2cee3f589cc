/*
 * Turns a list of lines into a stream of tokens by feeding a highlighter one line at a time and
 * stepping it. The range has to be set before the first line is loaded; later lines carry on from
 * the state the highlighter reached. Each line ends in an end-of-line token that callers get to
 * see, and stepping past it loads the next line. TVmWebTokenizer copies each token into a record
 * and relates it to a caret, while TVmWebSimpleTokenizer leaves the token in the highlighter.
 */
#include "weblang/vmwebtokenizer.h"

#include "weblang/vmwebbase.h"

#include <string_view>

namespace {
// Length given to an empty token, so that a caret beyond it still counts as inside: with the token
// at column 11 and the caret at 15, 15 < 11 + 32768 gives relation 2.
constexpr int EmptyTokenLength = 32768;
} // namespace

TVmWebStringLines TVmWebStringLines::FromText(const QByteArray &text)
{
    TVmWebStringLines lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char c = text[i];
        if (c == '\n' || c == '\r') {
            lines.Lines.append(text.mid(start, i - start));
            // CR LF is one break: "a\r\nb\n" gives "a" and "b", and start then equals n, so
            // nothing is added after the loop.
            if (c == '\r' && i + 1 < n && text[i + 1] == '\n')
                ++i;
            start = i + 1;
        }
    }
    if (start < n)
        lines.Lines.append(text.mid(start));
    return lines;
}

IVmWebTokenStreamRef TVmWebTokenizer::Create(const TVmWebLines *lines, uint32_t startRange,
                                             TVmWebPoint point, TVmWebBase *highlighter)
{
    return std::make_shared<TVmWebTokenizer>(lines, startRange, point, highlighter);
}

IVmWebTokenStreamRef TVmWebTokenizer::CreateAtLine(const TVmWebLines *lines, int line,
                                                   TVmWebBase *highlighter)
{
    return Create(lines, 0, {1, line}, highlighter);
}

TVmWebTokenizer::TVmWebTokenizer(const TVmWebLines *lines, uint32_t startRange,
                                 TVmWebPoint point, TVmWebBase *highlighter)
    : Lines(lines)
    , Highlighter(highlighter)
{
    LineIndex = point.Y - 1 < 0 ? 0 : point.Y - 1;
    const int target = point.X - 1 < 0 ? 0 : point.X - 1;
    if (GetEof())
        return;
    uint32_t stored = 0;
    // A startRange of 0 means none was given. Then the first line starts afresh and a later one
    // takes the range stored for the line before it, or 0; earlier lines are not scanned to work
    // it out.
    if (startRange != 0)
        Highlighter->SetRange(startRange);
    else if (LineIndex == 0)
        Highlighter->ResetRange();
    else
        Highlighter->SetRange(Lines->StoredRange(LineIndex - 1, stored) ? stored : 0);
    LoadLine();
    Fill();
    while (!Highlighter->GetEol()
           && Highlighter->GetTokenPos() + Highlighter->GetTokenLen() <= target)
        Next();
}

void TVmWebTokenizer::LoadLine()
{
    // The highlighter gets a view of these bytes, not a copy, so CurrentLine must stay unchanged
    // while the line is being read.
    CurrentLine = Lines->Line(LineIndex);
    const TVmWebLinesScope scope(*Highlighter, Lines);
    Highlighter->SetLine(ByteView(CurrentLine), LineIndex);
}

void TVmWebTokenizer::Fill()
{
    TVmWebBase *h = Highlighter;
    Token.Kind = uint8_t(h->GetTokenKind());
    const int pos = h->GetTokenPos();
    const int len = h->GetTokenLen();
    Token.Text = CurrentLine.mid(pos, len);
    Token.Length = len == 0 ? EmptyTokenLength : len;
    Token.Range = h->GetRange();
    Token.Column = pos + 1;
    Token.Line = LineIndex + 1;
    Token.PhpKeywordId = h->GetPhpKeywordId();
    Token.PhpSymbolId = h->GetPhpSymbolId();
    Token.EsSymbolId = h->GetEsSymbolId();
    Token.TagId = h->GetTagId();
    Token.TagKind = h->GetTagKind();
    UpdateCaretRelation(Token);
}

// Tells where the caret stands: 0 before the token, 1 at its start, 2 inside, 3 at its end, 4
// after it. For column 5 and length 3, caret columns 4, 5, 6, 8 and 9 give 0, 1, 2, 3 and 4.
void TVmWebTokenizer::UpdateCaretRelation(TVmWebTokenizerInfo &info) const
{
    const int x = CaretX;
    const int y = CaretY;
    if (info.Line > y)
        info.CaretRelation = 0;
    else if (info.Line < y)
        info.CaretRelation = 4;
    else if (info.Column > x)
        info.CaretRelation = 0;
    else if (info.Column == x)
        info.CaretRelation = 1;
    else if (x < info.Column + info.Length)
        info.CaretRelation = 2;
    else if (x == info.Column + info.Length)
        info.CaretRelation = 3;
    else
        info.CaretRelation = 4;
}

void TVmWebTokenizer::SetCaretXY(TVmWebPoint point)
{
    CaretX = point.X;
    CaretY = point.Y;
    UpdateCaretRelation(Token);
    UpdateCaretRelation(PrevToken);
}

bool TVmWebTokenizer::Next()
{
    if (GetEof())
        return false;
    if (Token.Kind == VmWebEol) {
        if (LineIndex + 1 >= Lines->Count()) {
            // The stream ends here: it stays on the last end-of-line token.
            LineIndex = Lines->Count();
            return false;
        }
        ++LineIndex;
        PrevToken = Token;
        LoadLine();
        Fill();
        return true;
    }
    PrevToken = Token;
    Highlighter->Next();
    Fill();
    return true;
}

bool TVmWebTokenizer::Skip(TVmWebTokenKinds kinds)
{
    bool moved = false;
    // At the end of the stream the token keeps its kind, so the false from Next is what ends this
    // loop.
    while (kinds & vmWebKindBit(Token.Kind)) {
        if (!Next())
            return moved;
        moved = true;
    }
    return moved;
}

bool TVmWebTokenizer::NextSkip(TVmWebTokenKinds kinds)
{
    Next();
    Skip(kinds);
    return !GetEof();
}

TVmWebSimpleTokenizer::TVmWebSimpleTokenizer(TVmWebBase *highlighter, const TVmWebLines *lines,
                                             int lineIndex, uint32_t startRange,
                                             bool ownsHighlighter)
    : Highlighter(highlighter)
    , OwnsHighlighter(ownsHighlighter)
    , Lines(lines)
    , LineIndex(lineIndex)
{
    if (lineIndex == 0)
        Highlighter->ResetRange();
    else
        Highlighter->SetRange(startRange);
    if (!GetEof())
        LoadLine();
}

TVmWebSimpleTokenizer::~TVmWebSimpleTokenizer()
{
    if (OwnsHighlighter)
        delete Highlighter;
}

void TVmWebSimpleTokenizer::LoadLine()
{
    CurrentLine = Lines->Line(LineIndex);
    const TVmWebLinesScope scope(*Highlighter, Lines);
    Highlighter->SetLine(ByteView(CurrentLine), LineIndex);
}

bool TVmWebSimpleTokenizer::GetEol() const
{
    return Highlighter->GetTokenKind() == VmWebEol;
}

void TVmWebSimpleTokenizer::Next()
{
    if (GetEof())
        return;
    if (GetEol()) {
        ++LineIndex;
        // Past the last line there is nothing to load; the highlighter stays on the old
        // end-of-line token.
        if (!GetEof())
            LoadLine();
        return;
    }
    Highlighter->Next();
}

QByteArray TVmWebSimpleTokenizer::TokenText() const
{
    return CurrentLine.mid(Highlighter->GetTokenPos(), Highlighter->GetTokenLen());
}
