/*
 * Works out what PHP code stands before the caret and turns the chosen item into an edit.
 * BuildScope reads the access chain and ContextAtCaret the keyword that asks for a name; both read
 * forward from the tokenizer's current token and do not go back, so each needs its own positioned
 * tokens. Prepare decides whether a list opens, and SetFilter narrows AllItems to FilteredItems,
 * whose indices Accept and the display methods take. Filter, Mode, DeclarationContext and
 * OpenParenTyped carry state between these calls: IsWordBreakChar notes a typed "(" for Accept,
 * and SetFilter clears the note.
 */
#include "codeinsight/codeinsightphp.h"

#include "codeinsight/codeitem.h"
#include "codeinsight/codephpcontainer.h"
#include "weblang/vmwebadapters.h"
#include "weblang/vmwebengine.h"
#include "weblang/vmwebphpids.h"
#include "weblang/vmwebtokenizer.h"
#include "weblang/vmwebtypes.h"

#include <vector>

namespace {

const QChar PhpEsc(27);

bool IsVariableKind(uint8_t kind)
{
    return kind == cikParam || kind == cikVariable || kind == cikSmartyVariable;
}

// The backslash is a word character, so Accept replaces a qualified name such as "A\B" as a whole.
// "$" is not one, which is why the callers deal with it themselves. Characters from 127 up count
// as letters, since PHP takes non-ASCII bytes in names.
bool IsPhpWordChar(QChar c)
{
    const ushort u = c.unicode();
    const uchar low = uchar(u & 0xFF);
    if (u >= 127)
        return true;
    return (low >= '0' && low <= '9') || (low >= 'A' && low <= 'Z') || low == '\\' || low == '_'
           || (low >= 'a' && low <= 'z');
}

QString Modifiers(const TCodeItem *item)
{
    static const struct
    {
        uint8_t flag;
        const char *word;
    } words[] = {{cifPublic, "public "},   {cifProtected, "protected "}, {cifPrivate, "private "},
                 {cifStatic, "static "},   {cifAbstract, "abstract "},   {cifFinal, "final "}};
    QString text;
    for (const auto &w : words) {
        if (item->Flags & w.flag)
            text += QLatin1String(w.word);
    }
    return text;
}

// Relies on the tag kinds being numbered in one run from MLTag to MLTagKeyValueQuoted; another
// kind inserted between them would be taken for markup.
bool IsMarkupTagKind(int kind)
{
    return kind >= MLTag && kind <= MLTagKeyValueQuoted;
}

// Keys are included because BuildScope must see "new" and "function", which arrive as PhpKey.
bool IsChainName(int kind)
{
    return kind == PhpIdentifier || kind == PhpKey || kind == PhpFunction || kind == PhpVariable ||
           kind == PhpConst || kind == PhpMethod;
}

} // namespace

TCodeCompletionChainRef TCodeInsightPhp::BuildScope(const QByteArrayList &lines, int x, int y,
                                                    bool pop)
{
    TCodeLinesTokenizer tokens(lines);
    return BuildScope(tokens, x, y, pop);
}

// Files each name once the token after it shows how it is used. In "$a->b(1, $c->" the arrow files
// $a as a member access, "(" files b as a call and opens a second level, the comma raises the
// argument index of the first level, and the last arrow files $c on the second. Without pop the
// level of $c comes back, with pop the one of b. The result is not null.
TCodeCompletionChainRef TCodeInsightPhp::BuildScope(IWebTokenizer &tokens, int x, int y, bool pop)
{
    std::vector<TCodeCompletionChainRef> levels{std::make_shared<TCodeCompletionStackItem>()};
    auto current = [&]() -> TCodeCompletionStackItem & { return *levels.back(); };
    auto push = [&] { levels.push_back(std::make_shared<TCodeCompletionStackItem>()); };
    auto drop = [&] {
        levels.pop_back();
        if (levels.empty())
            levels.push_back(std::make_shared<TCodeCompletionStackItem>());
    };
    const int firstLine = std::max(1, y - ScopeLines);
    QByteArray pending;
    bool pendingMade = false;
    uint8_t pendingReached = 0;
    uint8_t operatorPending = 0; // 1 "->", 2 "::"
    bool glue = false;           // a "\" joins the next name to the pending one
    bool sigil = false;
    bool closedGroup = false; // the last token closed a group back onto this level
    // The element takes the position of the operator t, not of the name. Its kind tells the
    // operator after the name and Reached the one before it: in "A::b->" the b is filed as
    // cckMember and was reached by 2.
    auto append = [&](uint8_t kind, const TVmWebTokenizerInfo &t) {
        if (pending.isEmpty())
            return;
        TCodeCompletionStackItem::TElement &e = current().Append(pending, kind, t.Column, t.Line);
        e.Made = pendingMade;
        e.Reached = pendingReached;
        pending.clear();
        pendingMade = false;
    };
    auto resetLevel = [&] {
        current().Reset();
        pending.clear();
        pendingMade = false;
    };
    QPoint pendingEnd; // where the last name ended: column after it, line
    for (bool more = true; more; more = tokens.Next()) {
        const TVmWebTokenizerInfo t = tokens.Current();
        if (t.Line < firstLine)
            continue;
        if (t.Line > y || (t.Line == y && t.Column >= x))
            break;
        const int kind = t.Kind;
        if (kind == VmWebEol || kind == PhpWhitespace || kind == PhpComment ||
            kind == PhpDocComment || kind == PhpDocCommentTag)
            continue;
        // Blanks and comments were skipped above, so in "$a[0] [1]" the second bracket still
        // counts as following a closed group.
        const bool wasClosed = closedGroup;
        closedGroup = false;
        if (t.PhpKeywordId == phpIdVarPrefix) {
            sigil = true;
            continue;
        }
        // Opening tags are kept out by their ids: they fall through to the reset below and leave
        // nothing waiting as a name.
        if (IsChainName(kind) && t.PhpKeywordId != phpIdOpenPhp &&
            t.PhpKeywordId != phpIdOpenEcho) {
            // The word the point touches is the one being typed.
            if (t.Line == y && t.Column + t.Length >= x)
                break;
            QByteArray name = t.Text;
            if ((kind == PhpVariable || sigil) && !name.startsWith('$'))
                name.prepend('$');
            sigil = false;
            pendingEnd = QPoint(t.Column + t.Length, t.Line);
            // A part after a backslash joins the waiting name, so "A\B\C" is filed as one element,
            // not three.
            if (glue) {
                pending += name;
                glue = false;
                continue;
            }
            const QByteArray lower = name.toLower();
            // The keyword becomes a flag and not a name, so in "function foo(" the call filed is
            // foo, and the flag lets the caller tell a declaration from a call.
            if (kind == PhpKey && lower == "function") {
                current().ChainFlags |= ccfFunction;
                continue;
            }
            // The name takes the place of the waiting "new", so the keyword has to be remembered
            // here for Foo in "new Foo" to be filed as an instance.
            const bool made = pending.compare("new", Qt::CaseInsensitive) == 0;
            if (!pending.isEmpty() || (current().Count() > 0 && !operatorPending))
                current().Reset();
            pendingReached = current().Count() > 0 ? operatorPending : 0;
            pending = name;
            pendingMade = made;
            if (kind == PhpKey && lower == "new")
                current().ChainFlags |= ccfNew;
            continue;
        }
        sigil = false;
        glue = false;
        if (kind != PhpSymbol) {
            resetLevel();
            operatorPending = 0;
            continue;
        }
        const int id = t.PhpSymbolId;
        if (id != phpSymArrow && id != phpSymNullsafeArrow && id != phpSymDoubleColon)
            operatorPending = 0;
        switch (id) {
        case phpSymArrow:
        case phpSymNullsafeArrow:
            append(cckMember, t);
            operatorPending = 1;
            break;
        case phpSymDoubleColon:
            append(cckStatic, t);
            operatorPending = 2;
            break;
        case phpSymBackslash:
            // A qualified name: its parts are one name. A "\\" apart from the name before it
            // starts a fully qualified one ("new \\A\\B").
            if (!pending.isEmpty() && (t.Line != pendingEnd.y() || t.Column != pendingEnd.x())) {
                // In "new \A" the keyword ends at column 4 and the backslash stands at 5, so they
                // do not touch. The waiting text becomes "\", marked as made, and A is then glued
                // to it as "\A". Joined directly, it would read "new\A".
                const bool made = pending.compare("new", Qt::CaseInsensitive) == 0;
                if (current().Count() > 0 && !operatorPending)
                    current().Reset();
                pendingReached = current().Count() > 0 ? operatorPending : 0;
                pending = "\\";
                pendingMade = made;
            } else if (!pending.isEmpty() && !pending.endsWith('\\')) {
                pending += '\\';
            } else if (pending.isEmpty()) {
                pending = "\\";
            }
            glue = true;
            break;
        case phpSymLParen:
        case phpSymLBracket: {
            const bool call = id == phpSymLParen;
            TCodeCompletionStackItem &level = current();
            if (pending.isEmpty() && wasClosed && level.Count() > 0 && !call) {
                // "$a[0][1]", "f()[0]": one more index on the last name.
                ++(*level.Elements)[level.Count() - 1].MoreIndexes;
            } else {
                append(call ? cckCall : cckIndex, t);
            }
            pending.clear();
            // With a chain on this level the group is its argument list or index and gets a level
            // of its own. Without one, as in "(new Foo)", it is counted in Depth. The counts below
            // go to whichever level is current after that.
            if (current().Count() > 0)
                push();
            else
                ++current().Depth;
            if (call)
                ++current().ParenCount;
            else
                ++current().BracketCount;
            break;
        }
        case phpSymRParen:
        case phpSymRBracket: {
            const bool call = id == phpSymRParen;
            if (current().Depth > 0) {
                // "(new Foo)": the name inside stays the chain's start.
                --current().Depth;
            } else {
                drop();
                // The last name among the arguments is dropped, so in "f($a)->" the arrow finds
                // nothing waiting and f stays the last element.
                pending.clear();
                pendingMade = false;
            }
            closedGroup = true;
            TCodeCompletionStackItem &level = current();
            int &count = call ? level.ParenCount : level.BracketCount;
            if (count > 0)
                --count;
            // The flags last until the group is closed: with the point inside "function foo(" the
            // level that pop returns still carries ccfFunction.
            if (level.Depth == 0)
                level.ChainFlags &= uint8_t(~(ccfFunction | ccfNew));
            break;
        }
        case phpSymLBrace:
            resetLevel();
            ++current().BraceCount;
            break;
        case phpSymRBrace:
            resetLevel();
            if (current().BraceCount > 0)
                --current().BraceCount;
            break;
        // The level below holds the call, so its argument index goes up by one in "f($a, ". In
        // "f([1, " the open bracket is counted on this level, and the comma is left out.
        case phpSymComma: {
            TCodeCompletionStackItem &level = current();
            if (levels.size() > 1 && level.BracketCount == 0 && level.BraceCount == 0)
                ++levels[levels.size() - 2]->ParamIndexValue;
            resetLevel();
            break;
        }
        case phpSymSemicolon:
            resetLevel();
            current().ChainFlags &= uint8_t(~(ccfFunction | ccfNew));
            break;
        default:
            resetLevel();
            break;
        }
    }
    // A chain survives only when the text before the word ends with an access operator.
    if (!pending.isEmpty() || !operatorPending)
        current().Reset();
    current().Access = operatorPending;
    if (pop) {
        // The level of the call around the point: what the hint shows.
        levels.pop_back();
        // Outside a call the only level was popped; an empty chain is returned instead of null.
        if (levels.empty())
            return std::make_shared<TCodeCompletionStackItem>();
    }
    return levels.back();
}

int TCodeInsightPhp::ContextAtCaret(const QByteArrayList &lines, int x, int y)
{
    TCodeLinesTokenizer tokens(lines);
    return ContextAtCaret(tokens, x, y);
}

// Judges by the last tokens before the point: first a "global" statement, then "new" and
// "instanceof", then class and interface headers, which are read backwards from the name position
// to the keyword that opens them. Text that fits none of these gives kcNone.
int TCodeInsightPhp::ContextAtCaret(IWebTokenizer &tokens, int x, int y)
{
    // The tokens that start before the point, blanks and comments left out.
    QList<TVmWebTokenizerInfo> seen;
    const int firstLine = std::max(1, y - ScopeLines);
    for (bool more = true; more; more = tokens.Next()) {
        const TVmWebTokenizerInfo t = tokens.Current();
        if (t.Line < firstLine)
            continue;
        if (t.Line > y || (t.Line == y && t.Column >= x))
            break;
        const int kind = t.Kind;
        if (kind == VmWebEol || kind == PhpWhitespace || kind == PhpComment ||
            kind == PhpDocComment || kind == PhpDocCommentTag)
            continue;
        if (kind == PhpKey && t.PhpKeywordId == phpIdVarPrefix)
            continue; // a variable's "$" belongs to its name
        seen << t;
    }
    auto endOf = [](const TVmWebTokenizerInfo &t) { return t.Column + t.Length; };
    // True when the token reaches the point or passes it: in "new Fo" with the point at column 7,
    // Fo starts at 5 and ends at 7, so it is the word being typed.
    auto touches = [&](const TVmWebTokenizerInfo &t) { return t.Line == y && endOf(t) >= x; };
    auto isWord = [](const TVmWebTokenizerInfo &t, const char *word) {
        return t.Kind == PhpKey && t.Text.compare(word, Qt::CaseInsensitive) == 0;
    };
    auto isSymbol = [](const TVmWebTokenizerInfo &t, int id) {
        return t.Kind == PhpSymbol && t.PhpSymbolId == id;
    };
    if (seen.isEmpty())
        return kcNone;
    // "global $a, $b": anywhere in the statement once a blank followed the keyword.
    for (qsizetype i = seen.size() - 1; i >= 0; --i) {
        const TVmWebTokenizerInfo &t = seen.at(i);
        if (isWord(t, "global"))
            return (t.Line == y && endOf(t) == x) ? kcNone : kcGlobal;
        // A name that is not yet a variable is let through in the last place only, so "global fo"
        // counts while it is typed, but such a name further back ends the search.
        const bool typing = i == seen.size() - 1 && touches(t) && IsChainName(t.Kind);
        if (t.Kind != PhpVariable && !isSymbol(t, phpSymComma) && !typing)
            break;
    }
    // The token that precedes the name position: the one before the word being typed, or
    // the last one, which must be followed by a blank (or be a comma).
    qsizetype k = seen.size() - 1;
    // For "new Fo" the search steps back from the word to "new", which ends at column 4 while Fo
    // starts at 5, so a blank lies between them. A word with no token before it has no context.
    if (touches(seen.at(k))) {
        if (!IsChainName(seen.at(k).Kind) || k == 0)
            return kcNone;
        const TVmWebTokenizerInfo &word = seen.at(k);
        --k;
        const TVmWebTokenizerInfo &key = seen.at(k);
        const bool blank = key.Line != word.Line || endOf(key) < word.Column;
        if (!blank && !isSymbol(key, phpSymComma))
            return kcNone;
    } else if (seen.at(k).Line == y && endOf(seen.at(k)) == x &&
               !isSymbol(seen.at(k), phpSymComma)) {
        return kcNone; // "new|": the keyword itself is being typed
    }
    const TVmWebTokenizerInfo &key = seen.at(k);
    if (isWord(key, "new"))
        return kcNew;
    if (isWord(key, "instanceof"))
        return kcInstanceof;
    // A header: "class Name extends", "class Name [extends Parent] implements A, B",
    // "interface Name extends A, B". Names are words other than keywords, and may be
    // qualified.
    auto isName = [&](qsizetype i) {
        // Keywords are left out so that the walk back stops at "extends" or "implements" instead
        // of running past it. A backslash counts as part of a qualified name.
        const TVmWebTokenizerInfo &t = seen.at(i);
        return (IsChainName(t.Kind) && t.Kind != PhpKey) || isSymbol(t, phpSymBackslash);
    };
    qsizetype i = k;
    const bool list = isSymbol(key, phpSymComma);
    while (i >= 0 && (isSymbol(seen.at(i), phpSymComma) || isName(i)))
        --i; // back over "A, B\C," to the keyword that opened the list
    // Without a comma the keyword must stand right before the name position: "implements A " is
    // already past its name and gives kcNone, while "implements A, " goes on with the list.
    if (i < 0 || (!list && i != k))
        return kcNone;
    const TVmWebTokenizerInfo &opener = seen.at(i);
    qsizetype j = i - 1;
    auto skipName = [&] {
        const qsizetype from = j;
        while (j >= 0 && isName(j))
            --j;
        return j < from;
    };
    // For "class A extends B implements C, " j steps over B, the optional "extends" and A, and
    // must then stand on "class".
    if (isWord(opener, "implements")) {
        if (!skipName())
            return kcNone;
        if (j >= 0 && isWord(seen.at(j), "extends")) {
            --j;
            if (!skipName())
                return kcNone;
        }
        return j >= 0 && isWord(seen.at(j), "class") ? kcImplements : kcNone;
    }
    if (isWord(opener, "extends")) {
        if (!skipName() || j < 0)
            return kcNone;
        if (isWord(seen.at(j), "interface"))
            return kcInterfaceExtends;
        // A class has one parent, so a comma after "extends" is accepted for an interface and
        // refused for a class.
        return isWord(seen.at(j), "class") && !list ? kcExtends : kcNone;
    }
    return kcNone;
}

// The text is wrapped step by step: an optional by-reference parameter "n" with the default 5
// becomes "&n", then "&n = 5", then "[&n = 5]".
QString TCodeInsightPhp::ParameterList(const TCodeItem *function)
{
    QStringList parts;
    for (const TCodeItem *p = function->Function.FirstParam; p; p = p->Next) {
        QString text = QString::fromUtf8(p->Name);
        if (p->Param.ByRef)
            text.prepend(QLatin1Char('&'));
        const QByteArray def = p->defaultValue();
        if (!def.isEmpty())
            text += QStringLiteral(" = ") + QString::fromUtf8(def);
        if (p->Param.Optional)
            text = QLatin1Char('[') + text + QLatin1Char(']');
        parts << text;
    }
    return parts.join(QStringLiteral(", "));
}

// Gives one parameter in the form "[int n='5']", leaving out the type, default or brackets that do
// not apply. Both values go to a single arg() call, so a "%1" inside a type or default stays plain
// text.
QString TCodeInsightPhp::ParamText(const TCodeItem *param)
{
    QString text = QString::fromUtf8(param->Name);
    if (!param->TypeName.isEmpty())
        text = QStringLiteral("%1 %2").arg(QString::fromUtf8(param->TypeName), text);
    const QByteArray def = param->defaultValue();
    if (!def.isEmpty())
        text = QStringLiteral("%1='%2'").arg(text, QString::fromUtf8(def));
    if (param->Param.Optional)
        text = QStringLiteral("[%1]").arg(text);
    return text;
}

void TCodeInsightPhp::Clear()
{
    TCodeInsight::Clear();
    AllItems.clear();
    FilteredItems.clear();
    MadeItems.clear();
}

// A typed blank is decided on the spot and does not reach the base class. The checks after the
// base class add cases that it turned down.
bool TCodeInsightPhp::Prepare(QChar typed, const TVmWebTokenizerInfo &caretToken,
                              const QString &before)
{
    const int kind = caretToken.Kind;
    const QByteArray &text = caretToken.Text;
    if (typed == QLatin1Char(' ')) {
        // A blank after a keyword that a class, interface or variable name follows.
        if (!HasOption(Options, ccoAutoTrigger) || kind != PhpKey)
            return false;
        const QByteArray word = text.toLower();
        return word == "extends" || word == "global" || word == "implements" ||
               word == "instanceof" || word == "new";
    }
    // The pause after a letter lists nothing inside a string or a comment.
    if (typed.unicode() == 1 &&
        (kind == PhpString || kind == PhpStringSpecial || kind == PhpComment ||
         kind == PhpDocComment || kind == PhpDocCommentTag))
        return false;
    const bool base = TCodeInsight::Prepare(typed);
    if (base)
        return true;
    if (IsMarkupTagKind(kind) && typed == QLatin1Char('{'))
        return HasOption(Options, ccoAutoTrigger);
    // Both "$" and "$$" open the list, matching the two signs that SetFilter strips and Accept
    // keeps.
    if ((kind == PhpKey || kind == PhpError) && (text == "$" || text == "$$") &&
        typed == QLatin1Char('$'))
        return HasOption(Options, ccoPhpTriggerVariable);
    // The first "@" in the text must also be its last character, so "see a@b @" opens nothing.
    if ((kind == PhpDocComment || kind == PhpDocCommentTag) && typed == QLatin1Char('@'))
        return HasOption(Options, ccoAutoTrigger) &&
               before.indexOf(QLatin1Char('@')) == before.size() - 1;
    if (kind != PhpSymbol)
        return false;
    switch (caretToken.PhpSymbolId) {
    case phpSymArrow:
    case phpSymNullsafeArrow:
        return typed == QLatin1Char('>') && HasOption(Options, ccoPhpTriggerObjectMethod);
    case phpSymDoubleColon:
        return typed == QLatin1Char(':') && HasOption(Options, ccoPhpTriggerClassMethod);
    case phpSymBackslash:
        return typed == QLatin1Char('\\');
    default:
        return false;
    }
}

// Besides answering, it notes whether "(" was typed, so it has to see the typed character before
// Accept runs. "$" belongs to the word at its start only, up to "$$"; later it ends the word.
bool TCodeInsightPhp::IsWordBreakChar(QChar c)
{
    OpenParenTyped = c == QLatin1Char('(');
    if (c == QLatin1Char('$') && (Filter.isEmpty() || Filter == QLatin1String("$")))
        return false;
    return !IsPhpWordChar(c);
}

void TCodeInsightPhp::SetFilter(const QString &filter)
{
    OpenParenTyped = false;
    FilteredItems.clear();
    SelectedIndex = -1;
    Filter = filter;
    if (filter.isEmpty()) {
        FilteredItems = AllItems;
    } else {
        // Strips at most two signs: "$$na" leaves "na" and "$$$na" leaves "$na". The items' names
        // carry no sign, so what is left can be compared with them directly.
        QString stripped = filter;
        const bool variables = stripped.startsWith(QLatin1Char('$'));
        while (stripped.startsWith(QLatin1Char('$')) && filter.size() - stripped.size() < 2)
            stripped.remove(0, 1);
        const QString upper = UpperAscii(stripped);
        for (TCodeItem *item : std::as_const(AllItems)) {
            const bool variable = IsVariableKind(item->Kind);
            // A filter with "$" keeps variables alone. One without it hides them, except in the
            // static and member modes, where they stay listed under their plain names, as for
            // "$a->na".
            if (variables ? !variable
                          : (variable && Mode != ModePhpStatic && Mode != ModePhpMember))
                continue;
            const QString name = QString::fromUtf8(item->Name);
            if (name.size() < upper.size() || UpperAscii(name.left(upper.size())) != upper)
                continue;
            if (SelectedIndex < 0 && name.size() == stripped.size())
                SelectedIndex = int(FilteredItems.size());
            FilteredItems << item;
        }
    }
    if (SelectedIndex < 0 && HasOption(Options, ccoSelectFirstIfNoMatch)
        && !FilteredItems.isEmpty())
        SelectedIndex = 0;
}

QString TCodeInsightPhp::ItemText(int index) const
{
    return index >= 0 && index < AllItems.size() ? QString::fromUtf8(AllItems.at(index)->Name)
                                                 : QString();
}

QString TCodeInsightPhp::FilteredItemText(int filteredIndex) const
{
    const TCodeItem *item = FilteredItem(filteredIndex);
    return item ? QString::fromUtf8(item->Name) : QString();
}

// Finds the replaced range first, then the text by the item's kind. For "$na" with the caret at 3
// the filter has 3 characters, so Start is 0; the sign goes into prefix, the range grows over "na"
// to 3, and the text for the variable "name" is "$name".
TCodeInsightEdit TCodeInsightPhp::Accept(int filteredIndex, QChar &ch, const QString &line,
                                         int caret)
{
    TCodeInsightEdit edit;
    const TCodeItem *item = FilteredItem(filteredIndex);
    if (!item)
        return edit;
    const bool openParenTyped = OpenParenTyped;
    caret = qBound(0, caret, int(line.size()));
    // The typed prefix is counted in characters, so a name of non-ASCII letters
    // ("$größe") is replaced whole.
    edit.Start = qMax(0, caret - int(Filter.size()));
    QString prefix;
    int pos = edit.Start;
    const bool variable = item->Kind == cikVariable || item->Kind == cikSmartyVariable
                          || item->Kind == cikParam;
    // Keeps one or two signs already typed and supplies one where there is none. In member mode a
    // property gets no sign.
    if (variable && Mode != ModePhpMember) {
        while (pos < line.size() && line.at(pos) == QLatin1Char('$') && prefix.size() < 2) {
            prefix += QLatin1Char('$');
            ++pos;
        }
        if (prefix.isEmpty())
            prefix = QStringLiteral("$");
    }
    edit.End = pos;
    // The range grows over the rest of the word behind the caret. For a function this happens only
    // with ccoReplaceKeyword; otherwise the text behind the caret is kept.
    if (HasOption(Options, ccoReplaceKeyword) || item->Kind != cikFunction) {
        while (edit.End < line.size() && IsPhpWordChar(line.at(edit.End)))
            ++edit.End;
    } else {
        edit.End = edit.Start + int(Filter.size());
    }
    edit.End = qMax(edit.End, qMin(caret, int(line.size())));
    const QString name = QString::fromUtf8(item->Name);
    switch (item->Kind) {
    case cikFunction: {
        // A stub has filled the whole edit, so the call text below must not touch it.
        if (MethodStub(item, line, edit))
            break;
        edit.Text = name;
        // A comment names a function; only code calls it.
        if (DeclarationContext == 1)
            break;
        if (!openParenTyped) {
            const QString rest = line.mid(edit.End);
            const QChar next = rest.isEmpty() ? QChar() : rest.at(0);
            // At the end of the line or before one of these characters both parentheses are added,
            // and with parameters the caret goes between them: "foo" at Start 4 gives 4 + 5 - 1 =
            // 8. Before other text, such as "$x", a single "(" is added, and before "(" nothing.
            if (rest.isEmpty() || QStringLiteral("\t ),;[]}").contains(next)) {
                edit.Text += QStringLiteral("()");
                if (item->Function.FirstParam)
                    edit.Caret = edit.Start + int(edit.Text.size()) - 1;
            } else if (next != QLatin1Char('(')) {
                edit.Text += QLatin1Char('(');
            }
        }
        if (HasOption(Options, ccoPhpAddClosingBraceAtEnd))
            edit.AppendAtLineEnd = QStringLiteral(")");
        break;
    }
    case cikVariable:
    case cikSmartyVariable:
    case cikParam:
        edit.Text = prefix + name;
        break;
    case cikPhpDocTag:
        // With "@" already on the line the name alone goes in; otherwise the sign and a trailing
        // blank come with it.
        edit.Text = edit.Start > 0 && line.at(edit.Start - 1) == QLatin1Char('@')
                        ? name
                        : QStringLiteral("@%1 ").arg(name);
        break;
    default:
        edit.Text = name;
        break;
    }
    // The typed character is passed on unchanged. A typed "(" was handled through OpenParenTyped,
    // which kept the parentheses out of the text.
    Q_UNUSED(ch);
    return edit;
}

// Writes a method declaration in place of the typed prefix: DeclarationContext 3 gives one with a
// body, 4 one that ends in ";". On false the edit is unchanged, and Accept goes on to insert a
// plain name or call.
bool TCodeInsightPhp::MethodStub(const TCodeItem *item, const QString &line,
                                 TCodeInsightEdit &edit) const
{
    if (DeclarationContext != 3 && DeclarationContext != 4)
        return false;
    // Only on a line that holds nothing but the typed prefix.
    const QString rest = line.left(edit.Start) + line.mid(edit.End);
    if (!rest.trimmed().isEmpty())
        return false;
    static const struct
    {
        // In the written declaration final and abstract come before the visibility, whereas
        // Modifiers puts them last for display.
        uint8_t flag;
        const char *word;
    } order[] = {{cifFinal, "final "},     {cifAbstract, "abstract "}, {cifPublic, "public "},
                 {cifProtected, "protected "}, {cifPrivate, "private "}, {cifStatic, "static "}};
    QString head;
    for (const auto &o : order) {
        // A stub in a class implements the method: it is never abstract there.
        if ((item->Flags & o.flag) && !(DeclarationContext == 3 && o.flag == cifAbstract))
            head += QLatin1String(o.word);
    }
    QStringList params;
    for (const TCodeItem *p = item->Function.FirstParam; p; p = p->Next) {
        // Turns a listed parameter into a plain variable: "int n" loses its type and becomes "$n",
        // and "A::b" becomes "$A_b", since "::" cannot stand in a variable's name.
        QString name = QString::fromUtf8(p->Name);
        if (const qsizetype blank = name.indexOf(QLatin1Char(' ')); blank >= 0)
            name = name.mid(blank + 1);
        name.replace(QStringLiteral("::"), QStringLiteral("_"));
        if (!name.startsWith(QLatin1Char('$')))
            name.prepend(QLatin1Char('$'));
        params << name;
    }
    const QString name = QString::fromUtf8(item->Name);
    const QString list = params.join(QStringLiteral(", "));
    const QString declaration = head + QStringLiteral("function ") + name + QLatin1Char('(')
                                + list + QLatin1Char(')');
    QString indent;
    for (const QChar c : line) {
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t'))
            break;
        indent += c;
    }
    if (DeclarationContext == 4) {
        edit.Text = declaration + QLatin1Char(';');
        // Start, the new text and what the line holds after End add up to the line's new length,
        // so the caret goes behind any trailing blanks.
        edit.Caret = edit.Start + int(edit.Text.size()) + int(line.size() - edit.End);
        return true;
    }
    const QString &eol = LineBreak;
    edit.Text = declaration + QStringLiteral(" {") + eol + indent + eol + indent
                + QLatin1Char('}') + eol;
    // The body line, one indentation step in, where the typed text ended.
    edit.CaretLine = 1;
    edit.Caret = int(indent.size());
    edit.TabAtCaret = true;
    const TCodePhpContainerEx *owner = OwnerClassOf(item);
    if (owner && owner->Shape() == TCodePhpContainer::ClassShape && !(item->Flags & cifAbstract)) {
        // A method of a parent class: its body calls the parent's. An interface's method, or
        // an abstract one, has no body to call.
        const QString call = QStringLiteral("parent::") + name + QLatin1Char('(') + list
                             + QStringLiteral(");");
        edit.Text = declaration + QStringLiteral(" {") + eol + indent + QLatin1Char('\t') + call
                    + eol + indent + QLatin1Char('}') + eol;
        // The text holds the tab already, so no further one is asked for. With an indent of 4 the
        // call "parent::foo();" has 14 characters, and the caret goes to 4 + 1 + 14 - 2 = 17,
        // right before the closing parenthesis.
        edit.TabAtCaret = false;
        edit.Caret = int(indent.size()) + 1 + int(call.size()) - 2;
    }
    return true;
}

QString TCodeInsightPhp::FilteredItemDisplay(int filteredIndex) const
{
    const TCodeItem *item = FilteredItem(filteredIndex);
    if (!item)
        return {};
    const QString name = QString::fromUtf8(item->Name);
    // A class member's row gets its modifiers and two separator characters, a free function or
    // constant gets one separator and no modifiers.
    const bool owned = OwnerClassOf(item) != nullptr;
    auto params = [&] {
        return HasOption(Options, ccoPhpShowFunctionParameters)
                   ? QLatin1Char('(') + ParameterList(item) + QLatin1Char(')')
                   : QString();
    };
    switch (item->Kind) {
    case cikKeyword:
        return QStringLiteral("keyword ") + PhpEsc + name;
    case cikParam:
        return QStringLiteral("var ") + PhpEsc + QLatin1Char('$') + name;
    case cikVariable:
        if (owned)
            return Modifiers(item) + QStringLiteral("var") + PhpEsc + PhpEsc + QLatin1Char('$') + name;
        return QStringLiteral("var ") + PhpEsc + QLatin1Char('$') + name;
    case cikFunction: {
        const QString ref = item->ReturnsRef ? QStringLiteral("&") : QString();
        if (owned)
            return Modifiers(item) + QStringLiteral("function ") + PhpEsc + PhpEsc + ref + name
                   + params();
        return QStringLiteral("function ") + PhpEsc + ref + name + params();
    }
    case cikConst:
        if (owned)
            return Modifiers(item) + QStringLiteral("const ") + PhpEsc + PhpEsc + name;
        return QStringLiteral("const ") + PhpEsc + name;
    case cikClass: {
        // The cast rests on the item's kind: cikClass items keep this container type in Members,
        // while the interface case casts to another. Members may be null, so each use is guarded.
        const auto *members = static_cast<const TCodePhpClassContainer *>(item->Class.Members);
        QString text;
        if (members && members->ClassKind == 1)
            text = QStringLiteral("abstract ");
        else if (members && members->ClassKind == 2)
            text = QStringLiteral("final ");
        text += QStringLiteral("class ") + PhpEsc + name;
        if (members && !members->ParentName.isEmpty())
            text += QStringLiteral(" extends ") + QString::fromUtf8(members->ParentName);
        if (members && members->Heritage && !members->Heritage->isEmpty())
            text += QStringLiteral(" implements ") + members->Heritage->join(QStringLiteral(", "));
        return text;
    }
    case cikInterface: {
        const auto *members = static_cast<const TCodePhpObjectContainer *>(item->Class.Members);
        QString text = QStringLiteral("interface ") + PhpEsc + name;
        if (members && members->Heritage && !members->Heritage->isEmpty())
            text += QStringLiteral(" extends ") + members->Heritage->join(QStringLiteral(", "));
        return text;
    }
    case cikPhpDocTag:
        return QStringLiteral("phpDocumentor ") + PhpEsc + QLatin1Char('@') + name + QLatin1Char(' ');
    case cikNamespace:
        return QStringLiteral("namespace ") + PhpEsc + name;
    case cikSmartyTag:
        return QStringLiteral("smarty tag") + PhpEsc + name + QLatin1Char(' ');
    case cikSmartyVariable:
        return QStringLiteral("smarty var") + PhpEsc + QLatin1Char('$') + name + QLatin1Char(' ');
    case cikSmartyMethod:
        return QStringLiteral("smarty function") + PhpEsc + name + QStringLiteral("() ");
    default:
        return name;
    }
}

QString TCodeInsightPhp::FilteredItemHint(int filteredIndex) const
{
    const TCodeItem *item = FilteredItem(filteredIndex);
    if (!item)
        return {};
    // Built from back to front: the description, then the owning class before it, then the
    // namespace, so the hint reads in the opposite order.
    QString hint = GetCodeItemDescription(item);
    if (const TCodePhpContainerEx *owner = OwnerClassOf(item)) {
        QString cls = QString::fromUtf8(owner->GetOwnerName());
        if (owner->OwnerItem && !owner->OwnerItem->Namespace.isEmpty())
            cls = QString::fromUtf8(owner->OwnerItem->Namespace) + QLatin1Char('\\') + cls;
        const QString label = item->Kind == cikFunction ? QStringLiteral("Method of")
                                                        : QStringLiteral("Field of");
        hint = QStringLiteral("%1 %2 class.\r\n").arg(label, cls) + hint;
    }
    if (!item->Namespace.isEmpty())
        hint = QStringLiteral("namespace: %1\r\n").arg(QString::fromUtf8(item->Namespace)) + hint;
    return hint;
}

TCodeCompletionImage TCodeInsightPhp::FilteredItemImage(int filteredIndex) const
{
    const TCodeItem *item = FilteredItem(filteredIndex);
    switch (item ? int(item->Kind) : int(cikNone)) {
    case cikKeyword: return cciPhpKeyword;
    case cikFunction: return cciPhpFunction;
    case cikVariable: return cciPhpVariable;
    case cikConst: return cciPhpConstant;
    case cikClass: return cciPhpClass;
    case cikInterface: return cciPhpInterface;
    case cikPhpDocTag: return cciPhpDoc;
    case cikNamespace: return cciPhpNamespace;
    case cikSmartyTag: return cciSmartyTag;
    case cikSmartyVariable: return cciSmartyVariable;
    case cikSmartyMethod: return cciSmartyFunction;
    default: return cciDefault;
    }
}
