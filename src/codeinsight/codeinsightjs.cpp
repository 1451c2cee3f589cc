/*
 * Reads what JavaScript expression stands before the caret and turns a chosen item into an edit.
 * BuildScope files names with the operator behind them and stacks a level for an open call or
 * index, so the top level is the expression being typed and the one below it the call around it.
 * Prepare decides whether a list opens. SetFilter then rebuilds FilteredItems and SelectedIndex
 * from AllItems, and Accept and the display methods take indices into FilteredItems, so an index
 * is good until the filter changes or Clear runs.
 */
#include "codeinsight/codeinsightjs.h"

#include "codeinsight/codeitem.h"
#include "weblang/vmwebtypes.h"

#include <vector>

namespace {
const QChar JsEsc(27);

// The default goes before the name and the brackets go around both, so an optional parameter "s"
// with the default "String" reads "[String s]". The PHP lists put the default after the name
// instead.
QString JsParameters(const TCodeItem *function)
{
    QStringList parts;
    for (const TCodeItem *p = function->Function.FirstParam; p; p = p->Next) {
        QString text = QString::fromUtf8(p->Name);
        const QByteArray def = p->defaultValue();
        if (!def.isEmpty())
            text = QString::fromUtf8(def) + QLatin1Char(' ') + text;
        if (p->Param.Optional)
            text = QLatin1Char('[') + text + QLatin1Char(']');
        parts << text;
    }
    return parts.join(QStringLiteral(", "));
}
} // namespace

TCodeCompletionChainRef TCodeInsightJs::BuildScope(const QByteArrayList &lines, int x, int y,
                                                   bool pop)
{
    TCodeLinesTokenizer tokens(lines);
    return BuildScope(tokens, x, y, pop);
}

// Walks forward once and keeps the last name in pending until the token after it shows how it is
// used. In "a.b(c." the first dot files a as a member access, the parenthesis files b as a call
// and opens a second level, and the last dot files c there. Without pop the level of c comes back,
// with pop the one of a and b. The result is not null, and tokens is left where the walk stopped.
TCodeCompletionChainRef TCodeInsightJs::BuildScope(IWebTokenizer &tokens, int x, int y, bool pop)
{
    // Symbol ids of the script lexer.
    enum : int {
        RegExpOpen = 0,
        RegExpClose = 1,
        BraceOpen = 33,
        BraceClose = 34,
        BracketOpen = 35,
        BracketClose = 36,
        ParenOpen = 37,
        ParenClose = 38,
        Dot = 39,
        Comma = 41,
        OptionalChain = 49,
    };
    // At least one level exists throughout: current() takes the last one without a check, and drop
    // refills the stack after a closing bracket whose opener lies above the window.
    std::vector<TCodeCompletionChainRef> levels{std::make_shared<TCodeCompletionStackItem>()};
    // For each level, what each group open at its depth is.
    enum Group : uint8_t { CallGroup, ArrayLiteral, Parenthesized };
    // Grows and shrinks together with levels, which is why push and drop change both. An entry
    // stands for a group opened without a new level, so that its closer can tell what it ends.
    std::vector<std::vector<Group>> literals(1);
    auto current = [&]() -> TCodeCompletionStackItem & { return *levels.back(); };
    auto push = [&] {
        levels.push_back(std::make_shared<TCodeCompletionStackItem>());
        literals.emplace_back();
    };
    auto drop = [&] {
        levels.pop_back();
        literals.pop_back();
        if (levels.empty()) {
            levels.push_back(std::make_shared<TCodeCompletionStackItem>());
            literals.emplace_back();
        }
    };
    const int firstLine = std::max(1, y - ScopeLines);
    QByteArray pending;
    bool pendingMade = false;
    bool operatorPending = false;
    bool afterNew = false;
    // Files the waiting name with the operator behind it. t is that operator's token, so the
    // element takes the operator's position, not the name's. With no name waiting, as at the dot
    // in "f().", nothing is added and the call stays the last element.
    auto append = [&](uint8_t kind, const TVmWebTokenizerInfo &t) {
        if (pending.isEmpty())
            return;
        TCodeCompletionStackItem::TElement &e = current().Append(pending, kind, t.Column, t.Line);
        e.Made = pendingMade;
        pending.clear();
        pendingMade = false;
    };
    auto resetLevel = [&] {
        current().Reset();
        pending.clear();
        pendingMade = false;
    };
    // A name, or an instance a literal makes.
    auto takeName = [&](const QByteArray &name, bool made) {
        // Two names with no access operator between them are two expressions: in "a.b c" the c
        // drops the chain of a, while in "a.b" the dot has set operatorPending and b continues the
        // chain.
        if (!pending.isEmpty() || (current().Count() > 0 && !operatorPending))
            current().Reset();
        pending = name;
        pendingMade = made;
    };
    auto before = [&](const TVmWebTokenizerInfo &t) {
        return t.Line < y || (t.Line == y && t.Column < x);
    };
    bool more = true;
    bool again = false; // the current token is handled once more
    // The regular expression branch may have read one token too far; again keeps the loop from
    // stepping on, or that token would be lost.
    for (; more; more = again || tokens.Next()) {
        again = false;
        const TVmWebTokenizerInfo t = tokens.Current();
        if (t.Line < firstLine)
            continue;
        if (!before(t))
            break;
        const int kind = t.Kind;
        if (kind == VmWebEol || kind == EsWhitespace || kind == EsComment)
            continue;
        if (kind == EsIdentifier || kind == EsString || kind == EsNumber) {
            // The word the point touches is the one being typed.
            if (t.Line == y && t.Column + t.Length >= x)
                break;
            if (kind == EsIdentifier)
                takeName(t.Text, afterNew);
            else
                takeName(kind == EsString ? QByteArray("String") : QByteArray("Number"), true);
            afterNew = false;
            continue;
        }
        afterNew = false;
        if (kind != EsSymbol) {
            // "new Name": the value is an instance of the class.
            afterNew = kind == EsKey && t.Text == "new";
            resetLevel();
            operatorPending = false;
            continue;
        }
        const int id = t.EsSymbolId;
        if (id == RegExpOpen) {
            // "/pattern/flags": an instance of RegExp, once the literal lies before the point.
            bool closed = false;
            // The pattern arrives as string or error tokens. The result goes into more, so that a
            // text ending inside the literal ends the outer loop as well.
            while ((more = tokens.Next())) {
                const TVmWebTokenizerInfo r = tokens.Current();
                if (!before(r))
                    break;
                if (r.Kind == EsSymbol && r.EsSymbolId == RegExpClose) {
                    closed = true;
                    break;
                }
                if (r.Kind != EsString && r.Kind != EsError)
                    break;
            }
            if (!more)
                break;
            if (!closed) {
                again = true; // what stopped the literal is read as itself
                resetLevel();
                operatorPending = false;
                continue;
            }
            const TVmWebTokenizerInfo close = tokens.Current();
            if ((more = tokens.Next())) {
                const TVmWebTokenizerInfo flags = tokens.Current();
                const bool adjacent = flags.Line == close.Line &&
                                      flags.Column == close.Column + close.Length &&
                                      (flags.Kind == EsString || flags.Kind == EsIdentifier);
                // In "/ab/g." the closing slash is at column 4 and g at 5, so they touch, and g
                // ends at 6. With the point at 7 the flags are passed over; with the point at 6
                // they are still being typed and the walk stops.
                if (adjacent && (flags.Line != y || flags.Column + flags.Length < x))
                    more = tokens.Next(); // the flags
                else if (adjacent)
                    break; // the flags are being typed
            }
            takeName("RegExp", true);
            operatorPending = false;
            again = more;
            if (!more)
                break;
            continue;
        }
        if (id != Dot && id != OptionalChain)
            operatorPending = false;
        switch (id) {
        case Dot:
        case OptionalChain:
            append(cckMember, t);
            operatorPending = true;
            break;
        case ParenOpen:
        case BracketOpen: {
            const bool call = id == ParenOpen;
            const bool literal = !call && pending.isEmpty();
            // "(5)", "(new Date())": the value of what the parentheses hold.
            const bool parenthesized = call && pending.isEmpty() && current().Count() == 0;
            append(call ? cckCall : cckIndex, t);
            // A call or an index gets a level of its own, so the chain outside is kept while the
            // arguments are read. A group with no chain before it stays on this level and is
            // counted in Depth.
            if (current().Count() > 0 && !literal) {
                push();
            } else {
                ++current().Depth;
                literals.back().push_back(literal         ? ArrayLiteral
                                          : parenthesized ? Parenthesized
                                                          : CallGroup);
            }
            if (call)
                ++current().ParenCount;
            else
                ++current().BracketCount;
            break;
        }
        case ParenClose:
        case BracketClose: {
            Group group = CallGroup;
            if (current().Depth > 0) {
                --current().Depth;
                if (!literals.back().empty()) {
                    group = literals.back().back();
                    literals.back().pop_back();
                }
            } else {
                drop();
            }
            TCodeCompletionStackItem &level = current();
            int &count = id == ParenClose ? level.ParenCount : level.BracketCount;
            if (count > 0)
                --count;
            if (group == Parenthesized)
                continue; // the value inside stands for the group
            const bool literal = group == ArrayLiteral;
            // The last name inside the group must not follow it out: after "f(a)" the next dot
            // belongs to f, not to a.
            pending.clear();
            pendingMade = false;
            if (literal) {
                // "[1, 2]": an instance of Array.
                level.Reset();
                pending = "Array";
                pendingMade = true;
            }
            continue;
        }
        case BraceOpen:
            resetLevel();
            ++current().BraceCount;
            break;
        case BraceClose:
            resetLevel();
            if (current().BraceCount > 0)
                --current().BraceCount;
            break;
        // The level below holds the call, so its argument index goes up by one in "f(a, ". The
        // comma in "f([1, 2" belongs to the array, which is still listed in literals, and is not
        // counted.
        case Comma: {
            TCodeCompletionStackItem &level = current();
            if (levels.size() > 1 && level.BracketCount == 0 && level.BraceCount == 0 &&
                literals.back().empty())
                ++levels[levels.size() - 2]->ParamIndexValue;
            resetLevel();
            break;
        }
        default:
            resetLevel();
            break;
        }
        pending.clear();
        pendingMade = false;
    }
    // A chain survives only when the text before the word ends with an access operator.
    if (!pending.isEmpty() || !operatorPending)
        current().Reset();
    current().Access = operatorPending ? 1 : 0;
    // Outside a call the only level is popped, and the caller gets an empty chain instead of null.
    if (pop) {
        levels.pop_back();
        if (levels.empty())
            return std::make_shared<TCodeCompletionStackItem>();
    }
    return levels.back();
}

// Empties the lists without deleting the items, which they hold as plain pointers.
void TCodeInsightJs::Clear()
{
    TCodeInsight::Clear();
    AllItems.clear();
    FilteredItems.clear();
}

bool TCodeInsightJs::Prepare(QChar typed, const TVmWebTokenizerInfo &caretToken)
{
    const int kind = caretToken.Kind;
    if (kind == EsSymbol && caretToken.Text == "." && HasOption(Options, ccoAutoTrigger))
        return true;
    if (typed.unicode() == 1 &&
        (kind == EsString || kind == EsComment || kind == EsNumber || kind == EsError))
        return false;
    return TCodeInsight::Prepare(typed);
}

bool TCodeInsightJs::IsWordBreakChar(QChar c)
{
    const uchar low = uchar(c.unicode() & 0xFF);
    return !(low == '$' || low == '_' || (low >= 'A' && low <= 'Z') || (low >= 'a' && low <= 'z'));
}

void TCodeInsightJs::SetFilter(const QString &filter)
{
    Filter = filter;
    FilteredItems.clear();
    SelectedIndex = -1;
    if (filter.isEmpty()) {
        FilteredItems = AllItems;
    } else {
        const QByteArray prefix = filter.toUtf8();
        for (TCodeItem *item : std::as_const(AllItems)) {
            if (!item->Name.startsWith(prefix))
                continue;
            // Equal length after a prefix match means the full name. The size is read before the
            // item is added, so it is the index the item is about to get.
            if (SelectedIndex < 0 && item->Name.size() == prefix.size())
                SelectedIndex = int(FilteredItems.size());
            FilteredItems << item;
        }
    }
    if (SelectedIndex < 0 && HasOption(Options, ccoSelectFirstIfNoMatch)
        && !FilteredItems.isEmpty())
        SelectedIndex = 0;
}

QString TCodeInsightJs::ItemText(int index) const
{
    return index >= 0 && index < AllItems.size() ? QString::fromUtf8(AllItems.at(index)->Name)
                                                 : QString();
}

QString TCodeInsightJs::FilteredItemText(int filteredIndex) const
{
    const TCodeItem *item = FilteredItems.value(filteredIndex, nullptr);
    return item ? QString::fromUtf8(item->Name) : QString();
}

TCodeInsightEdit TCodeInsightJs::Accept(int filteredIndex, QChar &ch, const QString &line,
                                        int caret)
{
    TCodeInsightEdit edit;
    const TCodeItem *item = FilteredItems.value(filteredIndex, nullptr);
    if (!item)
        return edit;
    ReplaceExtent(line, caret, edit.Start, edit.End);
    edit.Text = QString::fromUtf8(item->Name);
    // A parenthesis already behind the replaced text is kept and none is added. Otherwise, with
    // Start 4 and the name "alert", the text has 7 characters and the caret goes to 4 + 7 - 1 =
    // 10, between the parentheses, if there are parameters.
    if (item->Kind == cikJsFunction && HasOption(Options, ccoJSAddBraceAfterFunctionCompletion)
        && (edit.End >= line.size() || line.at(edit.End) != QLatin1Char('('))) {
        edit.Text += QStringLiteral("()");
        if (item->Function.FirstParam)
            edit.Caret = edit.Start + int(edit.Text.size()) - 1;
        edit.SwallowChar = ch == QLatin1Char('(');
    }
    if (ch == QLatin1Char('.') && HasOption(Options, ccoAutoTrigger)) {
        edit.Text += QLatin1Char('.');
        // Undoes the position between the parentheses that may have been set above, since typing
        // goes on behind the dot. The text holds that dot already, so the key is swallowed.
        edit.Caret = -1;
        edit.SwallowChar = true;
        edit.Reopen = true;
    }
    return edit;
}

QString TCodeInsightJs::FilteredItemHint(int filteredIndex) const
{
    const TCodeItem *item = FilteredItems.value(filteredIndex, nullptr);
    return item ? GetCodeItemDescription(item) : QString();
}

QString TCodeInsightJs::FilteredItemDisplay(int filteredIndex) const
{
    const TCodeItem *item = FilteredItems.value(filteredIndex, nullptr);
    if (!item)
        return {};
    const QString name = QString::fromUtf8(item->Name);
    switch (item->Kind) {
    case cikKeyword: return QStringLiteral("keyword ") + JsEsc + name;
    case cikParam:
    case cikJsVariable: return QStringLiteral("var ") + JsEsc + name;
    case cikJsFunction:
        return QStringLiteral("function ") + JsEsc + name + QLatin1Char('(') + JsParameters(item)
               + QLatin1Char(')');
    case cikJsConst: return QStringLiteral("const ") + JsEsc + name;
    case cikJsClass: return QStringLiteral("class ") + JsEsc + name;
    default: return {};
    }
}

TCodeCompletionImage TCodeInsightJs::FilteredItemImage(int filteredIndex) const
{
    const TCodeItem *item = FilteredItems.value(filteredIndex, nullptr);
    // A missing item is read as cikNone and so takes the default image.
    switch (item ? int(item->Kind) : int(cikNone)) {
    case cikKeyword: return cciJsKeyword;
    case cikJsFunction: return cciJsFunction;
    case cikJsVariable: return cciJsVariable;
    case cikJsConst: return cciJsConst;
    case cikJsClass: return cciJsClass;
    default: return cciDefault;
    }
}
