/*
 * Works out from the text before the caret which CSS list belongs there and fills it from the
 * engine's tables or from the names passed in. PrepareDeclaration splits on the colon into
 * property names and values, PrepareSelector looks at the character in front of the word. Both
 * start with the base Prepare, load a list and set the filter last, since filtering reads the
 * loaded Items. ValueMode and Mode then steer which characters belong to a word, how a typed
 * character acts and what Accept writes.
 */
#include "codeinsight/codeinsightcss.h"

#include "weblang/vmwebcsstables.h"
#include "weblang/vmwebmltables.h"

#include <algorithm>

namespace {

// Characters from 128 up count as word characters, and "#" does in values alone, so that in
// "color: #ff" the filter is "#ff" and not "ff".
bool IsCssWordChar(QChar c, bool value)
{
    const ushort u = c.unicode();
    return (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u == '_'
           || u == '-' || (value && u == '#') || u >= 128;
}

int PropertyIndex(const QString &name)
{
    // The table leaves "-" out of its order, so it is searched whole.
    const QByteArray wanted = name.trimmed().toLower().toLatin1();
    for (int i = 0; i < vmwebcss::PropertyCount; ++i) {
        if (vmwebcss::PropertyNames[i] == std::string_view(wanted.constData(), wanted.size()))
            return i;
    }
    return -1;
}

} // namespace

void TCodeInsightCss::Clear()
{
    TCodeInsight::Clear();
    ValueMode = false;
    Property = -1;
}

void TCodeInsightCss::LoadSelectors()
{
    Mode = ModeCssSelectors;
    for (int i = 0; i < vmweb::MLTagCount; ++i) {
        const uint32_t mask = vmweb::MLTags[i].mask;
        // The range test comes first because shifting a 32-bit mask by a negative count or by 32
        // and more is undefined.
        if (Dialect < 0 || Dialect >= 32 || !((mask >> Dialect) & 1u)
            || (mask & (vmweb::TagPI | vmweb::TagNotCssSelector)))
            continue;
        Items << QString::fromLatin1(vmweb::MLTags[i].name.data(),
                                     qsizetype(vmweb::MLTags[i].name.size()));
        Tags << i;
    }
}

void TCodeInsightCss::LoadProperties()
{
    Mode = ModeCssProperties;
    // The version flags are neighbouring bits starting at FlagCss1, so version 2 tests the bit two
    // places above it. The bound keeps the shift on these three.
    const uint32_t version = vmwebcss::FlagCss1 << qBound(0, CssVersion, 2);
    for (int i = 0; i < vmwebcss::PropertyCount; ++i) {
        if (!(vmwebcss::PropertyFlags[i] & version))
            continue;
        Items << QString::fromLatin1(vmwebcss::PropertyNames[i].data(),
                                     qsizetype(vmwebcss::PropertyNames[i].size()));
        Tags << i;
    }
}

void TCodeInsightCss::LoadValues(int property)
{
    Mode = ModeCssValues;
    ValueMode = true;
    Property = property;
    // Shifted by one so that an unknown property (-1) gives 0. Such a property leaves the list
    // empty, though ValueMode is already set and PrepareDeclaration still returns true.
    ContextId = property + 1;
    if (property < 0)
        return;
    Items << QStringLiteral("!important");
    Tags << -1;
    if (vmwebcss::PropertyFlags[property] & vmwebcss::FlagColor) {
        // The part before the "~" is what the filter compares and an accept inserts; the popup
        // shows "[color]".
        Items << QStringLiteral("color/dialog~[color]");
        Tags << -1;
    }
    for (int v = 0; v < vmwebcss::ValueCount; ++v) {
        if (!vmwebcss::valueAllowed(v, property, qBound(0, CssVersion, 2)))
            continue;
        Items << QString::fromLatin1(vmwebcss::ValueNames[v].data(),
                                     qsizetype(vmwebcss::ValueNames[v].size()));
        Tags << v;
    }
}

bool TCodeInsightCss::PrepareDeclaration(QChar typed, const QString &declaration)
{
    // Has to run before anything is loaded: the base calls Clear virtually, which resets ValueMode
    // and Property along with the lists.
    const bool base = TCodeInsight::Prepare(typed);
    // The declaration the caret is in: after the last ";" or "{".
    const qsizetype start = std::max(declaration.lastIndexOf(QLatin1Char(';')),
                                     declaration.lastIndexOf(QLatin1Char('{')))
                            + 1;
    const QString current = declaration.mid(start);
    const qsizetype colon = current.indexOf(QLatin1Char(':'));
    const bool value = colon >= 0;
    int end = int(current.size());
    int begin = end;
    while (begin > 0 && IsCssWordChar(current.at(begin - 1), value))
        --begin;
    const QString filter = current.mid(begin);
    if (value && typed == QLatin1Char('!'))
        return false; // "!" is completed into "!important" by the accept of the list
    // A blank asks for a list after the colon, as in "color: ", but not while a property name is
    // being written.
    if (!base && !(value && typed == QLatin1Char(' ')))
        return false;
    if (value)
        LoadValues(PropertyIndex(current.left(colon)));
    else if (current.trimmed() == filter)
        LoadProperties();
    else
        return false;
    // Property names were loaded only if nothing but blanks stands before the word: "  col"
    // passes, "a b" does not, as its trimmed text differs from the filter "b".
    SetFilter(filter);
    return true;
}

bool TCodeInsightCss::PrepareSelector(QChar typed, const QString &selector, QStringList classes,
                                      QStringList ids)
{
    if (!TCodeInsight::Prepare(typed))
        return false;
    int begin = int(selector.size());
    while (begin > 0 && IsCssWordChar(selector.at(begin - 1), false))
        --begin;
    // The character in front of the word chooses the list. In "div.na" the word is "na" and the
    // lead ".", which gives the classes; in "a:ho" the lead is ":" and there is no list.
    const QChar lead = begin > 0 ? selector.at(begin - 1) : QChar();
    if (lead == QLatin1Char('.') || lead == QLatin1Char('#')) {
        // The names the parsed files declare, each once.
        QStringList &names = lead == QLatin1Char('.') ? classes : ids;
        names.removeDuplicates();
        names.sort(Qt::CaseInsensitive);
        Mode = ModeCssSelectors;
        for (const QString &name : std::as_const(names)) {
            Items << name;
            Tags << -1;
        }
    } else if (lead.isNull() || lead.isSpace() || QStringLiteral(",>+~(").contains(lead)) {
        LoadSelectors();
    } else {
        return false; // a pseudo-class or an attribute selector
    }
    SetFilter(selector.mid(begin));
    // False when the files declare no such name. A filter that matches none of the entries does
    // not count here.
    return !Items.isEmpty();
}

bool TCodeInsightCss::ImportantAfter(const QString &declaration)
{
    if (!declaration.endsWith(QLatin1Char('!')))
        return false;
    const qsizetype start = std::max(declaration.lastIndexOf(QLatin1Char(';')),
                                     declaration.lastIndexOf(QLatin1Char('{')))
                            + 1;
    const QString current = declaration.mid(start).chopped(1);
    const qsizetype colon = current.indexOf(QLatin1Char(':'));
    // "color: red !" leaves " red " after the colon and qualifies; "color: !" leaves blanks alone
    // and does not.
    return colon >= 0 && !current.mid(colon + 1).trimmed().isEmpty();
}

void TCodeInsightCss::InsertFileColours(QStringList colours)
{
    if (!ValueMode || colours.isEmpty())
        return;
    colours.sort(Qt::CaseInsensitive);
    for (int i = 0; i < colours.size(); ++i) {
        // Inserting at the running index keeps the sorted order at the top, and Tags gets its
        // entry at the same place to stay parallel.
        Items.insert(i, colours.at(i));
        Tags.insert(i, -1);
    }
    // The insertions moved the older entries down, so FilteredIndexes and SelectedIndex have to be
    // worked out again.
    SetFilter(Filter);
}

// Unlike in the base, "-" belongs to the word, so ReplaceExtent treats a name such as
// "background-color" as one piece.
bool TCodeInsightCss::IsWordBreakChar(QChar c)
{
    return !IsCssWordChar(c, ValueMode);
}

int TCodeInsightCss::ClassifyChar(QChar &c)
{
    // As a word break the ";" would accept the focused entry and overwrite a value the user has
    // just finished, so it closes the list instead.
    if (ValueMode && c == QLatin1Char(';'))
        return 2;
    return TCodeInsight::ClassifyChar(c);
}

TCodeInsightEdit TCodeInsightCss::Accept(int filteredIndex, QChar &ch, const QString &line,
                                         int caret)
{
    TCodeInsightEdit edit = TCodeInsight::Accept(filteredIndex, ch, line, caret);
    if (ch == QLatin1Char('!')) {
        edit.End = edit.Start;
        edit.Text.clear();
        return edit;
    }
    if (Mode == ModeCssProperties) {
        const QString rest = line.mid(edit.End);
        const QString trimmed = rest.trimmed();
        if (!trimmed.startsWith(QLatin1Char(':'))) {
            edit.Text += QStringLiteral(": ;");
            // Puts the caret before the ";". With "color" accepted at the start of a line, the
            // text "color: ;" has 8 characters and the caret goes to 7, where Reopen brings up the
            // values. A typed ":" or ";" is swallowed because the text already has both.
            edit.Caret = edit.Start + int(edit.Text.size()) - 1;
            edit.Reopen = true;
            edit.SwallowChar = ch == QLatin1Char(':') || ch == QLatin1Char(';');
        } else {
            const int colonAt = int(edit.End + rest.indexOf(QLatin1Char(':')));
            const int shift = colonAt + 1 < line.size() && line.at(colonAt + 1) == QLatin1Char(' ')
                                  ? 2
                                  : 1;
            // The colon is already there, so the caret just moves past it and one following blank.
            // In "col: red" with "col" replaced by "color", the colon is at 3, End is 3 and shift
            // is 2: the caret lands at 0 + 5 + 0 + 2 = 7, before "red".
            edit.Caret = edit.Start + int(edit.Text.size()) + (colonAt - edit.End) + shift;
        }
    }
    return edit;
}

QString TCodeInsightCss::FilteredItemDisplay(int filteredIndex) const
{
    QString display = TCodeInsight::FilteredItemDisplay(filteredIndex);
    if (Mode == ModeCssProperties && !display.isEmpty())
        display += QLatin1Char(':');
    return display;
}

TCodeCompletionImage TCodeInsightCss::FilteredItemImage(int filteredIndex) const
{
    Q_UNUSED(filteredIndex);
    if (Mode == ModeCssSelectors)
        return cciHtmlOpenTag;
    return ValueMode ? cciCssPropertyValue : cciCssProperty;
}
