/*
 * Builds the opening and closing texts of a CSS rule from selector strings. The functions that
 * take a selector differ in how they join its parts and which indentation they pass on;
 * selectorBlock then adds the braces. ClassSelector and SwitchClassMark only prepare a selector
 * string, which can then be handed to the block functions. Selectors are used as given, with no
 * check of their syntax.
 */
#include "authoring/cssselectorblocks.h"

namespace {

// Open ends with the indentation, so a selection put behind it starts indented. For "p", "\n" and
// two blanks, Open is "p {\n  " and Close is "\n}".
TCssSelectorBlocks::TBlock selectorBlock(const QString &selector, const QString &lineBreak,
                                         const QString &indent)
{
    return {selector + QLatin1String(" {") + lineBreak + indent, lineBreak + QLatin1Char('}')};
}

} // namespace

const QStringList &TCssSelectorBlocks::Elements()
{
    // Built on the first call and kept for the program's run, so the returned reference stays
    // valid.
    static const QStringList elements = {
        "a",    "a:hover", "a:link",   "a:visited", "address", "b",     "big",  "blockquote",
        "body", "cite",    "code",     "comment",   "dfn",     "div",   "em",   "h1",
        "h2",   "h3",      "h4",       "h5",        "h6",      "hr",    "i",    "kbd",
        "li",   "listing", "multicol", "ol",        "p",       "pre",   "samp", "small",
        "span", "strike",  "strong",   "sub",       "sup",     "table", "td",   "tr",
        "tt",   "u",       "ul",       "var"};
    return elements;
}

const QStringList &TCssSelectorBlocks::PseudoEntries()
{
    static const QStringList entries = {":after",      ":before", ":first-child", ":first-letter",
                                        ":first-line", ":active", ":focus",       ":hover",
                                        ":link",       ":visited"};
    return entries;
}

TCssSelectorBlocks::TBlock
TCssSelectorBlocks::Simple(const QString &selector, const QString &lineBreak, const QString &indent)
{
    return selectorBlock(selector, lineBreak, indent);
}

TCssSelectorBlocks::TBlock TCssSelectorBlocks::Contextual(const QString &ancestor,
                                                          const QString &element,
                                                          const QString &lineBreak,
                                                          const QString &indent)
{
    // The blank is CSS's descendant combinator: "div" and "p" give "div p", which matches a p at
    // any depth inside a div, whereas Child's " > " matches direct children only.
    return selectorBlock(ancestor + QLatin1Char(' ') + element, lineBreak, indent);
}

TCssSelectorBlocks::TBlock TCssSelectorBlocks::Child(const QString &parent, const QString &child,
                                                     const QString &lineBreak)
{
    return selectorBlock(parent + QLatin1String(" > ") + child, lineBreak, QStringLiteral("  "));
}

TCssSelectorBlocks::TBlock TCssSelectorBlocks::Sibling(const QString &first, const QString &second,
                                                       const QString &lineBreak)
{
    return selectorBlock(first + QLatin1String(" + ") + second, lineBreak, QStringLiteral("  "));
}

TCssSelectorBlocks::TBlock
TCssSelectorBlocks::Pseudo(const QString &selector, const QString &pseudo, const QString &lineBreak)
{
    // The two parts are joined without a blank, since "a :hover" would select hovered elements
    // inside an a instead of the a itself.
    return selectorBlock(selector + pseudo, lineBreak, QString());
}

TCssSelectorBlocks::TBlock TCssSelectorBlocks::Plain(const QString &lineBreak,
                                                     const QString &indent)
{
    // Open is empty and the indentation stands on a line of its own between the braces, so a
    // selection in front of the block takes the selector's place.
    return {QString(), QLatin1String(" {") + lineBreak + indent + lineBreak + QLatin1Char('}')};
}

QString TCssSelectorBlocks::ClassSelector(const QString &element, const QString &name, bool id)
{
    // No name means no mark either, as a lone "." or "#" is not a valid selector. An empty element
    // with a name gives ".name", which matches any element.
    if (name.isEmpty())
        return element;
    return element + (id ? QLatin1Char('#') : QLatin1Char('.')) + name;
}

QString TCssSelectorBlocks::SwitchClassMark(const QString &selector, bool id)
{
    // Looks for the opposite mark, so a selector that already has just the chosen one comes back
    // unchanged. Only the first match is switched: with id set, "p.note" becomes "p#note" and
    // "a.b.c" becomes "a#b.c".
    const int mark = selector.indexOf(id ? QLatin1Char('.') : QLatin1Char('#'));
    if (mark < 0)
        return selector;
    QString switched = selector;
    switched[mark] = id ? QLatin1Char('#') : QLatin1Char('.');
    return switched;
}
