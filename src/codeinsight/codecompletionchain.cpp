/*
 * Holds the names of a completion chain and a token stream over lines in memory. The name list is
 * made by the first Append, and reading a missing list or index gives blank values, so callers
 * need no check of their own. The tokenizer keeps lines, engine and markup syntax together in one
 * TState because its stream is built on their addresses.
 */
#include "codeinsight/codecompletionchain.h"

#include "weblang/vmwebadapters.h"
#include "weblang/vmwebengine.h"
#include "weblang/vmwebtokenizer.h"

int TCodeCompletionStackItem::Counter(int k) const
{
    switch (k) {
    case 0:
        return ParenCount;
    case 1:
        return BracketCount;
    case 2:
        return BraceCount;
    case 3:
        return ParamIndexValue;
    default:
        return 0;
    }
}

QByteArray TCodeCompletionStackItem::PopName()
{
    if (!Elements || Elements->isEmpty())
        return {};
    return Elements->takeLast().Name;
}

const TCodeCompletionStackItem::TElement &TCodeCompletionStackItem::Element(int i) const
{
    static const TElement none;
    // With two names, Element(5) gives the shared blank element: an empty name of kind cckMember.
    return Elements && i >= 0 && i < Elements->size() ? Elements->at(i) : none;
}

TCodeCompletionStackItem::TElement &TCodeCompletionStackItem::Append(const QByteArray &name,
                                                                     uint8_t kind, int x, int y)
{
    if (!Elements)
        Elements = std::make_unique<QList<TElement>>();
    TElement e;
    e.Name = name;
    e.Kind = kind;
    e.X = x;
    e.Y = y;
    Elements->append(e);
    // The reference points into the list, so use it before the next Append, PopName or Reset.
    return Elements->last();
}

void TCodeCompletionStackItem::Reset()
{
    ParamIndexValue = 0;
    Elements.reset();
}

struct TCodeLinesTokenizer::TState
{
    explicit TState(const QByteArrayList &lines)
        : Lines(lines)
    {
        Engine.Options()->SetPhpAspTags(true);
        Html.SetEngine(&Engine);
        Html.Options()->SetUseEngineOptions(true);
        Stream = TVmWebTokenizer::Create(&Lines, 0, {1, 1}, &Html);
    }
    TVmWebStringLines Lines;
    TVmWebEngine Engine;
    TVmWebHtmlSyn Html;
    // Declared last, so it is destroyed before the objects it was created over.
    IVmWebTokenStreamRef Stream;
};

TCodeLinesTokenizer::TCodeLinesTokenizer(const QByteArrayList &lines)
    : State(std::make_unique<TState>(lines))
{
}

// Defined here because deleting State needs the complete TState.
TCodeLinesTokenizer::~TCodeLinesTokenizer() = default;

TVmWebTokenizerInfo TCodeLinesTokenizer::Current() const
{
    return State->Stream->GetToken();
}

bool TCodeLinesTokenizer::Next()
{
    return State->Stream->Next();
}
