#pragma once

// Token streams over a list of lines: walk a document token by token with a web highlighter,
// without painting. Positions are 1-based byte columns of the UTF-8 line and 1-based lines.

#include "weblang/api/vmwebtokenizerinfo.h"
#include "weblang/vmwebtypes.h"

#include <QByteArray>
#include <QByteArrayList>

#include <cstdint>
#include <memory>
#include <string_view>

// A line's bytes as the lexers read them; no copy.
inline std::string_view ByteView(const QByteArray &bytes)
{
    return std::string_view(bytes.constData(), size_t(bytes.size()));
}

class TVmWebBase;

// The lines a stream walks: UTF-8 text and, where the editor keeps one, the range word
// reached at the end of each line.
class TVmWebLines
{
public:
    virtual ~TVmWebLines() = default;
    virtual int Count() const = 0;
    virtual QByteArray Line(int index) const = 0;
    // The stored range word at the end of line index; false when none is kept.
    virtual bool StoredRange(int index, uint32_t &range) const
    {
        Q_UNUSED(index);
        Q_UNUSED(range);
        return false;
    }
};

// Lines held in memory without stored ranges (files read from disk, tests, tools).
class TVmWebStringLines : public TVmWebLines
{
public:
    TVmWebStringLines() = default;
    explicit TVmWebStringLines(const QByteArrayList &lines) : Lines(lines) {}
    // Splits at LF, CR LF and CR; a final line break starts no further line.
    static TVmWebStringLines FromText(const QByteArray &text);
    int Count() const override { return int(Lines.size()); }
    QByteArray Line(int index) const override { return Lines.at(index); }

    QByteArrayList Lines;
};

struct TVmWebPoint
{
    int X = 0;
    int Y = 0;
};

using TVmWebTokenKinds = uint64_t; // one bit per TVmWebTokenKind
constexpr TVmWebTokenKinds vmWebKindBit(int kind) { return TVmWebTokenKinds(1) << kind; }

class IVmWebTokenStream
{
public:
    virtual ~IVmWebTokenStream() = default;
    virtual TVmWebPoint GetCaretXY() const = 0;
    virtual void SetCaretXY(TVmWebPoint point) = 0;
    virtual bool Next() = 0;
    virtual bool NextSkip(TVmWebTokenKinds kinds) = 0;
    virtual bool Skip(TVmWebTokenKinds kinds) = 0;
    virtual bool GetEol() const = 0;
    virtual bool GetEof() const = 0;
    virtual TVmWebBase *GetHighlighter() const = 0;
    virtual TVmWebTokenizerInfo GetPrevToken() const = 0;
    virtual TVmWebTokenizerInfo GetToken() const = 0;
};
using IVmWebTokenStreamRef = std::shared_ptr<IVmWebTokenStream>;

// A positioned stream with a record per token and the token before it. The lines and the
// highlighter must outlive it; it overwrites the highlighter's line and range.
class TVmWebTokenizer : public IVmWebTokenStream
{
public:
    static IVmWebTokenStreamRef Create(const TVmWebLines *lines, uint32_t startRange,
                                       TVmWebPoint point, TVmWebBase *highlighter);
    static IVmWebTokenStreamRef CreateAtLine(const TVmWebLines *lines, int line,
                                             TVmWebBase *highlighter);

    TVmWebPoint GetCaretXY() const override { return {CaretX, CaretY}; }
    void SetCaretXY(TVmWebPoint point) override;
    bool Next() override;
    bool NextSkip(TVmWebTokenKinds kinds) override;
    bool Skip(TVmWebTokenKinds kinds) override;
    bool GetEol() const override { return Token.Kind == VmWebEol; }
    bool GetEof() const override { return LineIndex >= Lines->Count(); }
    TVmWebBase *GetHighlighter() const override { return Highlighter; }
    TVmWebTokenizerInfo GetPrevToken() const override { return PrevToken; }
    TVmWebTokenizerInfo GetToken() const override { return Token; }

    TVmWebTokenizer(const TVmWebLines *lines, uint32_t startRange, TVmWebPoint point,
                    TVmWebBase *highlighter);

private:
    void LoadLine();
    void Fill();
    void UpdateCaretRelation(TVmWebTokenizerInfo &info) const;

    const TVmWebLines *Lines;
    int LineIndex = 0;
    int CaretX = 0;
    int CaretY = 0;
    TVmWebBase *Highlighter;
    TVmWebTokenizerInfo Token;
    TVmWebTokenizerInfo PrevToken;
    QByteArray CurrentLine;
};

// A plain walker without token records: the caller reads the token from the highlighter
// (its text through TokenText, which keeps multi-byte characters).
class TVmWebSimpleTokenizer
{
public:
    TVmWebSimpleTokenizer(TVmWebBase *highlighter, const TVmWebLines *lines, int lineIndex,
                          uint32_t startRange, bool ownsHighlighter);
    ~TVmWebSimpleTokenizer();
    TVmWebSimpleTokenizer(const TVmWebSimpleTokenizer &) = delete;
    TVmWebSimpleTokenizer &operator=(const TVmWebSimpleTokenizer &) = delete;

    bool GetEof() const { return LineIndex >= Lines->Count(); }
    bool GetEol() const;
    void Next();
    // The current token's text from the line itself.
    QByteArray TokenText() const;
    int Line() const { return LineIndex + 1; }

    TVmWebBase *Highlighter;
    bool OwnsHighlighter;
    const TVmWebLines *Lines;
    int LineIndex;

private:
    void LoadLine();
    QByteArray CurrentLine;
};
