#pragma once

#include "codeinsight/codecompletionchain.h"
#include "codeinsight/codeinsight.h"

#include <QByteArrayList>
#include <QList>

#include <memory>
#include <vector>

#include "codeinsight/codeitem.h"

// PHP completion over the code model: the entries are code items owned by the code
// manager's containers; the provider only points at them.
class TCodeInsightPhp : public TCodeInsight
{
public:
    TCodeInsightPhp() : TCodeInsight(2) { Mode = ModePhp; }

    int Count() const override { return int(AllItems.size()); }
    int FilteredCount() const override { return int(FilteredItems.size()); }
    void SetFilter(const QString &filter) override;
    void Clear() override;
    // Whether a list opens: typed is the character just typed (0 the shortcut, 1 the
    // pause after a letter); caretToken the token that holds the character before the
    // caret (for a typed blank, the one before the blank); before the caret line's text
    // before the caret.
    bool Prepare(QChar typed, const TVmWebTokenizerInfo &caretToken, const QString &before);
    TCodeInsightEdit Accept(int filteredIndex, QChar &ch, const QString &line,
                            int caret) override;
    bool IsWordBreakChar(QChar c) override;
    QString ItemText(int index) const override;
    QString FilteredItemText(int filteredIndex) const override;
    QString FilteredItemHint(int filteredIndex) const override;
    QString FilteredItemDisplay(int filteredIndex) const override;
    TCodeCompletionImage FilteredItemImage(int filteredIndex) const override;

    // The parameter list as the list shows it: "string $string, [?string $encoding]".
    static QString ParameterList(const TCodeItem *function);
    // One parameter as the parameter hint shows it.
    static QString ParamText(const TCodeItem *param);

    // The chain before a point (1-based byte column x and line y), read from the tokens of
    // the 40 lines above it; tokens starts at or before the first of them. With pop, the
    // level that holds the call around the point instead of the innermost one.
    static TCodeCompletionChainRef BuildScope(IWebTokenizer &tokens, int x, int y, bool pop);
    // The same over lines held in memory (0-based list, the point as above).
    static TCodeCompletionChainRef BuildScope(const QByteArrayList &lines, int x, int y, bool pop);
    // What the keyword before a point asks for (the point as for BuildScope): 1 a
    // variable after "global", 2 a class after "new", 3 the parent after a class header's
    // "extends", 4 an interface after "implements" (and each comma after it), 5 an
    // interface after an interface header's "extends" (and each comma), 6 a class or
    // interface after "instanceof"; 0 anything else.
    enum TKeywordContext {
        kcNone = 0,
        kcGlobal,
        kcNew,
        kcExtends,
        kcImplements,
        kcInterfaceExtends,
        kcInstanceof
    };
    static int ContextAtCaret(IWebTokenizer &tokens, int x, int y);
    static int ContextAtCaret(const QByteArrayList &lines, int x, int y);
    // How many lines above the point a chain may start.
    static constexpr int ScopeLines = 40;

    QList<TCodeItem *> AllItems;
    QList<TCodeItem *> FilteredItems;
    // Entries made for the list alone (a trait's method under the name or visibility a
    // "use ... { x as y; }" gives it); they point into the held files' items.
    std::vector<std::unique_ptr<TCodeItem>> MadeItems;
    // 0 PHP code, 1 doc comment, 2 template, 3 a class body, 4 an interface body.
    int DeclarationContext = 0;
    // The document's line break, for the lines of a method stub.
    QString LineBreak = QStringLiteral("\n");
    bool OpenParenTyped = false;

private:
    // A whole declaration for a method picked in a class or interface body.
    bool MethodStub(const TCodeItem *item, const QString &line, TCodeInsightEdit &edit) const;
    const TCodeItem *FilteredItem(int filteredIndex) const
    {
        return FilteredItems.value(filteredIndex, nullptr);
    }
};
