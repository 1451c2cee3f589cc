#pragma once

#include "codeinsight/codeinsight.h"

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
    // typed: the character just typed; before: the caret line before the caret.
    bool PrepareTyped(QChar typed, const QString &before);
    TCodeInsightEdit Accept(int filteredIndex, QChar &ch, const QString &line,
                            int caret) override;
    bool IsWordBreakChar(QChar c) override;
    QString ItemText(int index) const override;
    QString FilteredItemText(int filteredIndex) const override;
    QString FilteredItemHint(int filteredIndex) const override;
    QString FilteredItemDisplay(int filteredIndex) const override;
    TCodeCompletionImage FilteredItemImage(int filteredIndex) const override;

    QList<TCodeItem *> AllItems;
    QList<TCodeItem *> FilteredItems;
};
