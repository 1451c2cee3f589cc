#pragma once

#include "weblang/api/iweblanguageservices.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QList>
#include <QPoint>

#include <cstdint>
#include <memory>

// How a name of a chain is followed.
enum TCodeChainKind : uint8_t {
    cckMember = 0, // "->" or "."
    cckStatic = 1, // "::"
    cckCall = 2,   // "("
    cckIndex = 3,  // "["
};

// Bits of the chain's flags.
enum : uint8_t {
    ccfFunction = 1, // the chain follows "function": a function name is being declared
    ccfNew = 2,      // the chain follows "new"
};

// What stands before a place of the code: the names met, each with what followed it, the
// argument index of the call around the place and the two flags.
class ICodeCompletionChain
{
public:
    virtual ~ICodeCompletionChain() = default;
    virtual int Count() const = 0;
    virtual int ParamIndex() const = 0;
    // 0 "(" still open, 1 "[", 2 "{", 3 the argument index.
    virtual int Counter(int k) const = 0;
    virtual QByteArray Name(int i) const = 0;
    virtual uint8_t Kind(int i) const = 0;
    // The 1-based byte column and line of the operator that followed name i.
    virtual QPoint Position(int i) const = 0;
    virtual uint8_t Flags() const = 0;
    // Takes the last name off; empty when there is none.
    virtual QByteArray PopName() = 0;
};

// One nesting level of the scan, and the chain handed out.
class TCodeCompletionStackItem : public ICodeCompletionChain
{
public:
    struct TElement
    {
        QByteArray Name; // a variable keeps its "$"
        uint8_t Kind = cckMember;
        int32_t X = 0;
        int32_t Y = 0;
        // Made by "new": the name is a class, its value an instance ("(new Foo)->").
        bool Made = false;
        // "[...]" groups after the first bracket group ("$a[0][1]", "f()[0]").
        int MoreIndexes = 0;
        // How the name was reached: 0 it starts the chain, 1 "->", 2 "::".
        uint8_t Reached = 0;
    };

    int Count() const override { return Elements ? int(Elements->size()) : 0; }
    int ParamIndex() const override { return ParamIndexValue; }
    int Counter(int k) const override;
    QByteArray Name(int i) const override { return Element(i).Name; }
    uint8_t Kind(int i) const override { return Element(i).Kind; }
    QPoint Position(int i) const override { return QPoint(Element(i).X, Element(i).Y); }
    uint8_t Flags() const override { return ChainFlags; }
    QByteArray PopName() override;

    const TElement &Element(int i) const;
    TElement &Append(const QByteArray &name, uint8_t kind, int x, int y);
    // Clears the chain and the argument index; counters, depth and flags stay.
    void Reset();

    std::unique_ptr<QList<TElement>> Elements; // made on first use
    int Depth = 0;
    int ParenCount = 0;
    int BracketCount = 0;
    int BraceCount = 0;
    int ParamIndexValue = 0;
    uint8_t ChainFlags = 0;
    // The access operator that ends the text before the place: 0 none, 1 "->", 2 "::".
    uint8_t Access = 0;
};
using TCodeCompletionChainRef = std::shared_ptr<TCodeCompletionStackItem>;

// A token stream over lines held in memory, read the way the parser reads them (a page:
// markup, with its scripts, styles and PHP).
class TCodeLinesTokenizer : public IWebTokenizer
{
public:
    explicit TCodeLinesTokenizer(const QByteArrayList &lines);
    ~TCodeLinesTokenizer() override;
    TVmWebTokenizerInfo Current() const override;
    bool Next() override;
    bool Previous() override { return false; }

private:
    struct TState;
    std::unique_ptr<TState> State;
};
