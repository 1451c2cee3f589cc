#pragma once

#include "codeinsight/codecompletionchain.h"
#include "codeinsight/codeinsight.h"
#include "weblang/api/vmwebtokenizerinfo.h"

#include <QList>

struct TCodeItem;

// JavaScript completion over the code model: the browser's objects from the definition
// files and the declarations of the parsed files. Names match case-sensitively.
class TCodeInsightJs : public TCodeInsight
{
public:
    TCodeInsightJs() : TCodeInsight(3) { Mode = ModeJs; }

    int Count() const override { return int(AllItems.size()); }
    int FilteredCount() const override { return int(FilteredItems.size()); }
    void SetFilter(const QString &filter) override;
    void Clear() override;
    // Whether a list opens: typed as for the PHP provider; caretToken the token that holds
    // the character before the caret.
    bool Prepare(QChar typed, const TVmWebTokenizerInfo &caretToken);
    TCodeInsightEdit Accept(int filteredIndex, QChar &ch, const QString &line,
                            int caret) override;
    bool IsWordBreakChar(QChar c) override;
    QString ItemText(int index) const override;
    QString FilteredItemText(int filteredIndex) const override;
    QString FilteredItemHint(int filteredIndex) const override;
    QString FilteredItemDisplay(int filteredIndex) const override;
    TCodeCompletionImage FilteredItemImage(int filteredIndex) const override;

    // The chain before a point (1-based byte column x and line y), read from the tokens of
    // the 40 lines above it; tokens starts at or before the first of them. A string, number,
    // regular expression or array literal, and a name after "new", start the chain with an
    // instance of String, Number, RegExp, Array or that class (the element's Made). With
    // pop, the level that holds the call around the point.
    static TCodeCompletionChainRef BuildScope(IWebTokenizer &tokens, int x, int y, bool pop);
    static TCodeCompletionChainRef BuildScope(const QByteArrayList &lines, int x, int y, bool pop);
    static constexpr int ScopeLines = 40;

    QList<TCodeItem *> AllItems;
    QList<TCodeItem *> FilteredItems;
};
