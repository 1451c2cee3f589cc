#pragma once

#include "codeinsight/codeinsight.h"

// CSS completion from the engine's tables: selectors outside a rule (element names, and
// the classes and ids the parsed files declare), property names inside a declaration
// block or a style attribute, and after "name:" the values of that property, led by
// "!important" and, for colour properties, the colour dialog entry and the file's own
// colours.
class TCodeInsightCss : public TCodeInsight
{
public:
    TCodeInsightCss() : TCodeInsight(0) {}

    void Clear() override;
    // declaration: the text of the declaration block before the caret (after "{", or the
    // style attribute's value so far). False when no list belongs there.
    bool PrepareDeclaration(QChar typed, const QString &declaration);
    // selector: the selector text before the caret (after the last rule). After "." the
    // classes, after "#" the ids, else the element names of the markup dialect.
    bool PrepareSelector(QChar typed, const QString &selector, QStringList classes,
                         QStringList ids);
    // Whether the declaration so far ends in a "!" typed after a value ("color: red !").
    static bool ImportantAfter(const QString &declaration);
    // The colours of the file ("#..."), sorted, go to the top of a values list.
    void InsertFileColours(QStringList colours);
    bool IsWordBreakChar(QChar c) override;
    int ClassifyChar(QChar &c) override;
    TCodeInsightEdit Accept(int filteredIndex, QChar &ch, const QString &line,
                            int caret) override;
    QString FilteredItemDisplay(int filteredIndex) const override;
    TCodeCompletionImage FilteredItemImage(int filteredIndex) const override;

    bool ValueMode = false;
    // The highlighter's markup dialect (0..12) and CSS version (0..2).
    int Dialect = 3;
    int CssVersion = 2;
    // The property of a values list: its index in the engine's table, -1 unknown.
    int Property = -1;

private:
    void LoadSelectors();
    void LoadProperties();
    void LoadValues(int property);
};
