#include "codeinsight/codecompletionchain.h"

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
    return Elements->last();
}

void TCodeCompletionStackItem::Reset()
{
    ParamIndexValue = 0;
    Elements.reset();
}
