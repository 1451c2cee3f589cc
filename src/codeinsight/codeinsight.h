#pragma once

#include "codeinsight/api/codecompletionoption.h"

#include <QChar>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

constexpr bool HasOption(TCodeCompletionOptions set, TCodeCompletionOption option)
{
    return (set >> option) & 1u;
}

enum TCodeCompletionImage : uint8_t {
    cciDefault,
    cciHtmlOpenTag,
    cciHtmlCloseTag,
    cciHtmlSpecialEntity,
    cciHtmlAttribute,
    cciHtmlTemplate,
    cciHtmlAttributeValue,
    cciCssProperty,
    cciCssPropertyValue,
    cciPhpVariable,
    cciPhpConstant,
    cciPhpFunction,
    cciPhpClass,
    cciPhpInterface,
    cciPhpKeyword,
    cciPhpDoc,
    cciPhpNamespace,
    cciSmartyTag,
    cciSmartyVariable,
    cciSmartyFunction,
    cciJsFunction,
    cciJsVariable,
    cciJsKeyword,
    cciJsClass,
    cciJsConst,
};

// What an accepted entry does to the caret line: the characters Start..End (indexes into
// the line's characters, so a word of non-ASCII letters is replaced whole) become Text, and
// the caret goes to Caret (an index into the new line; -1: right after Text).
struct TCodeInsightEdit
{
    int Start = 0;
    int End = 0;
    QString Text;
    int Caret = -1;
    // With Text of several lines: the caret is on the line that many lines below, at
    // index Caret, and the editor indents there once more (TabAtCaret).
    int CaretLine = 0;
    bool TabAtCaret = false;
    // Written at the end of the line besides.
    QString AppendAtLineEnd;
    // The accepting character was used up by the entry.
    bool SwallowChar = false;
    // Completion opens again at the new caret.
    bool Reopen = false;
};

// A completion provider: the entries offered for one request, the typed prefix that filters
// them, the entry to preselect, how entries look and what accepting one writes.
class TCodeInsight
{
public:
    // Lists the modes are named after.
    enum {
        ModeEntities = 0,
        ModeTags = 1,
        ModeClosingTags = 2,
        ModeAttributes = 3,
        ModeTagsAndTemplates = 4,
        ModeAttributeValues = 5,
        ModeCssSelectors = 6,
        ModeCssProperties = 7,
        ModeCssValues = 8,
        ModePhp = 9,
        ModePhpStatic = 10,
        ModePhpMember = 11,
        ModeJs = 13,
    };

    explicit TCodeInsight(int language) : Language(language) {}
    virtual ~TCodeInsight() = default;
    TCodeInsight(const TCodeInsight &) = delete;
    TCodeInsight &operator=(const TCodeInsight &) = delete;

    virtual int Count() const { return int(Items.size()); }
    virtual int FilteredCount() const;
    virtual void SetFilter(const QString &filter);
    virtual void Clear();
    // Whether the character typed (0 the shortcut, 1 the auto-trigger) asks for a list.
    virtual bool Prepare(QChar typed);
    virtual TCodeInsightEdit Accept(int filteredIndex, QChar &ch, const QString &line,
                                    int caret);
    virtual bool IsWordBreakChar(QChar c);
    // 0 the character joins the filter, 1 it accepts the focused entry, 2 it closes.
    virtual int ClassifyChar(QChar &c) { return IsWordBreakChar(c) ? 1 : 0; }
    virtual QString ItemText(int index) const;
    virtual QString FilteredItemText(int filteredIndex) const;
    virtual QString FilteredItemHint(int filteredIndex) const;
    virtual QString FilteredItemDisplay(int filteredIndex) const;
    virtual TCodeCompletionImage FilteredItemImage(int filteredIndex) const;

    // Upper case of the letters a to z only, as the filters compare.
    static QString UpperAscii(const QString &text);

    QString Filter;
    int Mode = 0;
    // "text" or "text~display"; Tags parallels it (the index in the source table, or -1).
    QStringList Items;
    QList<int> Tags;
    QList<int> FilteredIndexes;
    int Language;
    TCodeCompletionOptions Options = DefaultCompletionOptions;
    int SelectedIndex = -1;
    int ContextId = 0;
    // Fired when the popup closes or had nothing to show.
    std::function<void()> OnRelease;

protected:
    // The start of the typed prefix and the end of the text an accept replaces.
    void ReplaceExtent(const QString &line, int caret, int &start, int &end);
};
