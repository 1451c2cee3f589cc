/*
 * Completes HTML by running a small state machine over the text before the caret and loading the
 * list that fits the state it ends in: tags, attributes, attribute values, entities or templates.
 * The Load methods append to Items and put the index in the source table into Tags, or -1 for
 * entries that come from elsewhere, such as tags still open. That tag index is what later decides
 * how an entry looks, which hint it has and what Accept adds around the name. Prepare must clear
 * the lists before a load, and the filter is set after it. Mode ties these steps together and also
 * changes which characters end a word.
 */
#include "codeinsight/codeinsighthtml.h"

#include "weblang/vmwebmltables.h"

#include <QRegularExpression>

namespace {

struct TMarkupTemplate
{
    const char *Text; // "\r\n" stands for the document's line break
    int CaretOffset;  // counted back from the end, "\r\n" counting two
};

// The position in this table is the value stored in Tags. In the first entry the offset -6 steps
// back over "?>" and two line breaks, which puts the caret on the third line; in "<? ; ?>" the
// offset -4 puts it before the ";".
const TMarkupTemplate Templates[TCodeInsightHtml::TemplateCount] = {
    {"<?php\r\n\r\n\r\n\r\n?>", -6},
    {"<? ; ?>", -4},
    {"<?= ; ?>", -4},
    {"<script type=\"text/php\">\r\n\r\n\r\n\r\n</script>", -13},
    {"<script type=\"text/javascript\">\r\n\r\n\r\n\r\n</script>", -13},
    {"<style type=\"text/css\">\r\n\r\n\r\n\r\n</style>", -12},
    {"<!--  -->", -4},
};

const QString MissingCloseTag = QStringLiteral("Missing close tag");

// Bounds the dialect before the shift, which is undefined for counts outside 0 to 31. A dialect
// outside that range matches nothing.
bool HasDialect(uint32_t mask, int dialect)
{
    return dialect >= 0 && dialect < 32 && ((mask >> dialect) & 1u);
}

QString TagName(int tag)
{
    const std::string_view name = vmweb::MLTags[tag].name;
    return QString::fromLatin1(name.data(), qsizetype(name.size()));
}

// Accepts the colon, hyphen and dot so that names such as "xml:lang" and "http-equiv" are read as
// one word.
bool IsNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('_') ||
           c == QLatin1Char(':') || c == QLatin1Char('.');
}

// Where the caret stands in the markup: read from the text before it, start to end.
struct TMarkupContext
{
    enum TState {
        Text,
        TagName,
        Attributes,
        AttributeName,
        AfterName,
        AfterEquals,
        InValue,
        Comment,
        Other
    };
    TState State = Text;
    bool Closing = false;
    QString Tag;
    QString Word;
    QString Attribute;
    QString Value;
    QChar Quote;
    // Index just behind the last tag or comment that ended; PrepareMarkupAsking takes the running
    // text from there.
    int TextStart = 0;
};

// Makes one pass without looking back, so the state after the last character is the state at the
// caret. For '<a href="x' it ends in InValue with Tag "a", Attribute "href" and Value "x".
TMarkupContext ScanMarkup(const QString &text)
{
    TMarkupContext x;
    const int size = int(text.size());
    for (int i = 0; i < size; ++i) {
        const QChar c = text.at(i);
        switch (x.State) {
        case TMarkupContext::Text:
            if (c != QLatin1Char('<'))
                break;
            if (text.mid(i, 4) == QLatin1String("<!--")) {
                x.State = TMarkupContext::Comment;
                // Three here and one from the loop step over the four characters of "<!--".
                i += 3;
                break;
            }
            // Starts from a fresh context so that the name, attribute and closing flag of the
            // previous tag do not leak into this one.
            x = TMarkupContext();
            x.State = TMarkupContext::TagName;
            if (i + 1 < size && text.at(i + 1) == QLatin1Char('/')) {
                x.Closing = true;
                ++i;
            }
            break;
        case TMarkupContext::Comment:
            if (text.mid(i, 3) == QLatin1String("-->")) {
                x.State = TMarkupContext::Text;
                i += 2;
                x.TextStart = i + 1;
            }
            break;
        case TMarkupContext::TagName:
            if (IsNameChar(c)) {
                x.Word += c;
            } else if (c == QLatin1Char('>')) {
                x.State = TMarkupContext::Text;
                // A tag that ends right after its name returns to text without filling Tag, which
                // is needed only while attributes may follow.
                x.TextStart = i + 1;
            } else if (!x.Word.isEmpty() && (c.isSpace() || c == QLatin1Char('/'))) {
                x.Tag = x.Word;
                x.State = TMarkupContext::Attributes;
            } else {
                x.State = TMarkupContext::Other; // "<!DOCTYPE", "<?", "< "
            }
            break;
        case TMarkupContext::Other:
            if (c == QLatin1Char('>')) {
                x.State = TMarkupContext::Text;
                x.TextStart = i + 1;
            }
            break;
        case TMarkupContext::Attributes:
        case TMarkupContext::AfterName:
            if (c == QLatin1Char('>')) {
                x.State = TMarkupContext::Text;
                // Both states share this code except for "=": it continues an attribute only after
                // a name, as in "class =". A name character after the blank begins another
                // attribute, which is how one without a value is passed over.
                x.TextStart = i + 1;
            } else if (c == QLatin1Char('=') && x.State == TMarkupContext::AfterName) {
                x.State = TMarkupContext::AfterEquals;
            } else if (IsNameChar(c)) {
                x.State = TMarkupContext::AttributeName;
                x.Word = c;
            } else if (!c.isSpace()) {
                x.State = TMarkupContext::Attributes;
            }
            break;
        case TMarkupContext::AttributeName:
            if (IsNameChar(c)) {
                x.Word += c;
            } else if (c == QLatin1Char('=')) {
                x.Attribute = x.Word;
                x.State = TMarkupContext::AfterEquals;
            } else if (c.isSpace()) {
                x.Attribute = x.Word;
                x.State = TMarkupContext::AfterName;
            } else if (c == QLatin1Char('>')) {
                x.State = TMarkupContext::Text;
                x.TextStart = i + 1;
            } else {
                x.State = TMarkupContext::Attributes;
            }
            break;
        case TMarkupContext::AfterEquals:
            if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
                x.Quote = c;
                x.Value.clear();
                x.State = TMarkupContext::InValue;
            } else if (c == QLatin1Char('>')) {
                x.State = TMarkupContext::Text;
                x.TextStart = i + 1;
            } else if (!c.isSpace()) {
                // The null quote marks an unquoted value, and its first character is already part
                // of the value.
                x.Quote = QChar();
                x.Value = c;
                x.State = TMarkupContext::InValue;
            }
            break;
        case TMarkupContext::InValue:
            // A quoted value ends at its own quote alone, so ">" and the other kind of quote may
            // stand inside it, as in title="a > b". An unquoted one ends at a blank or ">".
            if (x.Quote.isNull() ? (c.isSpace() || c == QLatin1Char('>')) : c == x.Quote) {
                x.State = c == QLatin1Char('>') ? TMarkupContext::Text : TMarkupContext::Attributes;
                x.TextStart = i + 1;
            } else {
                x.Value += c;
            }
            break;
        }
    }
    return x;
}

} // namespace

// False for an unknown name too, so a tag missing from the table is treated as needing no close
// tag.
bool TCodeInsightHtml::TagNeedsClosing(const QString &tagName)
{
    const int tag = TagId(tagName);
    return tag >= 0 && !(vmweb::MLTags[tag].mask & vmweb::TagEmpty);
}

// Finds the name in the table without regard to case, by a search from start to end, and gives -1
// for an empty or unknown one. The callers use -1 as "no such tag".
int TCodeInsightHtml::TagId(const QString &tagName)
{
    const QByteArray name = tagName.toLatin1().toLower();
    if (name.isEmpty() || tagName.size() != name.size())
        return -1;
    for (int i = 0; i < vmweb::MLTagCount; ++i) {
        if (vmweb::MLTags[i].name == std::string_view(name.constData(), size_t(name.size())))
            return i;
    }
    return -1;
}

void TCodeInsightHtml::LoadEntities()
{
    Mode = ModeEntities;
    for (int i = 0; i < vmweb::MLEntityCount; ++i) {
        if (!HasDialect(vmweb::MLEntities[i].mask, Dialect))
            continue;
        const std::string_view name = vmweb::MLEntities[i].name;
        Items << QString::fromLatin1(name.data(), qsizetype(name.size()));
        Tags << i;
    }
}

// Puts the open tags first, so they are offered before the names of the table. In a list opened by
// "<" they carry the slash, as in "/div", while after "</" it is already on the line. No
// duplicates are removed: an open "div" can appear again from the table. Empty elements are left
// out of the closing list.
void TCodeInsightHtml::LoadTags(bool closing, const QStringList &openTags)
{
    Mode = closing ? ModeClosingTags : ModeTags;
    for (const QString &open : openTags) {
        Items << (closing ? open : QLatin1Char('/') + open);
        Tags << -1;
    }
    for (int i = 0; i < vmweb::MLTagCount; ++i) {
        const uint32_t mask = vmweb::MLTags[i].mask;
        if (!HasDialect(mask, Dialect) || (mask & vmweb::TagPI) ||
            (closing && (mask & vmweb::TagEmpty)))
            continue;
        Items << TagName(i);
        Tags << i;
    }
}

QStringList TCodeInsightHtml::AttributesOf(int tag) const
{
    QStringList names;
    // Dialect is used as an array index below, so it is checked against the number of attribute
    // dialects and not just against the mask width.
    if (tag < 0 || tag >= vmweb::MLTagCount || Dialect < 0 || Dialect >= vmweb::AttrDialects)
        return names;
    for (int a = 0; a < vmweb::MLAttrCount; ++a) {
        // Two lookups: the attribute and dialect give the number of a tag set, and that set tells
        // whether the tag may carry the attribute.
        if (!vmweb::MLTagSets[vmweb::MLAttrSets[a][Dialect]].contains(tag))
            continue;
        names << QString::fromLatin1(vmweb::MLAttrNames[a].data(),
                                     qsizetype(vmweb::MLAttrNames[a].size()));
    }
    return names;
}

void TCodeInsightHtml::LoadAttributes(int tag)
{
    Mode = ModeAttributes;
    // One more than the tag index, so that an unknown tag gives 0. The list then stays empty and
    // PrepareMarkupAsking answers false.
    ContextId = tag + 1;
    if (tag < 0 || tag >= vmweb::MLTagCount || Dialect < 0 || Dialect >= vmweb::AttrDialects)
        return;
    for (int a = 0; a < vmweb::MLAttrCount; ++a) {
        if (!vmweb::MLTagSets[vmweb::MLAttrSets[a][Dialect]].contains(tag))
            continue;
        Items << QString::fromLatin1(vmweb::MLAttrNames[a].data(),
                                     qsizetype(vmweb::MLAttrNames[a].size()));
        Tags << a;
    }
}

// The values come from the OnGetAttribValues callback; without one the list stays empty and
// nothing is offered. An unknown tag is passed on as an empty name, and ContextId holds the tag
// index itself, -1 in that case.
void TCodeInsightHtml::LoadValues(const QString &tag, const QString &attribute)
{
    Mode = ModeAttributeValues;
    const int id = TagId(tag);
    ContextId = id;
    ValuesTag = id < 0 ? QString() : tag;
    ValuesAttribute = attribute;
    if (OnGetAttribValues)
        OnGetAttribValues(ValuesTag, attribute, Items);
    // The callback is given Items but not Tags, so Tags is filled up to keep the two parallel.
    while (Tags.size() < Items.size())
        Tags << -1;
}

// Open tags are written out whole, as "</div>", because nothing of them has been typed yet. The
// empty filter set at the end preselects the first entry, and the caller returns without filtering
// again.
void TCodeInsightHtml::LoadClosingAndTemplates(const QStringList &openTags)
{
    Mode = ModeTagsAndTemplates;
    for (const QString &open : openTags) {
        Items << QStringLiteral("</") + open + QLatin1Char('>');
        Tags << -1;
    }
    for (int i = 0; i < TemplateCount; ++i) {
        Items << QString::fromLatin1(Templates[i].Text);
        Tags << i;
    }
    SetFilter(QString());
}

bool TCodeInsightHtml::PrepareMarkup(QChar typed, const QString &before,
                                     const QStringList &openTags)
{
    // Capturing by reference is enough, since the function is called before this method returns.
    return PrepareMarkupAsking(typed, before, [&openTags] { return openTags; });
}

// Takes the open tags as a function so that they are worked out only where a list uses them: in a
// tag name and for the closing tags and templates. Returns true when the typed character asks for
// a list and the list has entries, even if the filter matches none of them.
bool TCodeInsightHtml::PrepareMarkupAsking(QChar typed, const QString &before,
                                           const std::function<QStringList()> &openTags)
{
    bool answer = TCodeInsight::Prepare(typed);
    // Clear leaves ContextId alone, so the value of the previous request is dropped here.
    ContextId = 0;
    const TMarkupContext x = ScanMarkup(before);
    QString filter;
    switch (x.State) {
    case TMarkupContext::Comment:
    case TMarkupContext::Other:
        return false;
    case TMarkupContext::TagName:
        LoadTags(x.Closing, openTags());
        filter = x.Word;
        // The "<" or "/" just typed opens the list if its option is set. Once a name has begun,
        // the shortcut or the auto-trigger is needed.
        if (x.Word.isEmpty()) {
            if (!x.Closing && typed == QLatin1Char('<') &&
                HasOption(Options, ccoHtmlTriggerTagOpen))
                answer = true;
            if (x.Closing && typed == QLatin1Char('/') &&
                HasOption(Options, ccoHtmlTriggerTagClose))
                answer = true;
        }
        break;
    case TMarkupContext::Attributes:
    case TMarkupContext::AfterName:
        LoadAttributes(TagId(x.Tag));
        if (typed == QLatin1Char(' '))
            answer = true;
        break;
    case TMarkupContext::AttributeName:
        LoadAttributes(TagId(x.Tag));
        filter = x.Word;
        break;
    case TMarkupContext::AfterEquals:
    case TMarkupContext::InValue: {
        // Set ahead of LoadValues because the loop below asks IsWordBreakChar, which depends on
        // Mode: without it a "-" could split the word.
        Mode = ModeAttributeValues;
        int start = int(x.Value.size());
        while (start > 0 && !IsWordBreakChar(x.Value.at(start - 1)))
            --start;
        // Only the last word of the value filters the list: for class="big bo" that is "bo".
        filter = x.Value.mid(start);
        LoadValues(x.Tag, x.Attribute);
        break;
    }
    case TMarkupContext::Text: {
        if (typed == QLatin1Char('>'))
            return false;
        const QString text = before.mid(x.TextStart);
        static const QRegularExpression entity(QStringLiteral("&[#\\w]*;?$"));
        const QRegularExpressionMatch m = entity.match(text);
        // "&am" at the end of the text gives the filter "am". With the ";" typed the entity is
        // complete and no longer counts.
        if (m.hasMatch() && !m.captured().endsWith(QLatin1Char(';'))) {
            LoadEntities();
            filter = m.captured().mid(1);
            if (typed == QLatin1Char('&') && HasOption(Options, ccoHtmlTriggerSpecialEntity))
                answer = true;
        } else if (typed.unicode() == 0 || (text.isEmpty() && typed.unicode() != 1)) {
            // Right after a tag's ">" or on the shortcut: the tags to close, the templates.
            LoadClosingAndTemplates(openTags());
            return !Items.isEmpty();
        } else {
            return false;
        }
        break;
    }
    }
    SetFilter(filter);
    return answer && !Items.isEmpty();
}

// The hyphen and the colon are breaks in the base. Here they must join the filter where attribute
// names contain them, or typing "http-equiv" would accept an entry at the hyphen.
bool TCodeInsightHtml::IsWordBreakChar(QChar c)
{
    if (c == QLatin1Char('-') && (Mode == ModeAttributes || Mode == ModeAttributeValues))
        return false;
    if (c == QLatin1Char(':') && Mode == ModeAttributes)
        return false;
    return TCodeInsight::IsWordBreakChar(c);
}

// Starts from the base answer and overrides it by list. The character decides between taking the
// focused entry and getting out of the way of what the user writes by hand.
int TCodeInsightHtml::ClassifyChar(QChar &c)
{
    const int base = TCodeInsight::ClassifyChar(c);
    const ushort u = c.unicode();
    switch (Mode) {
    case ModeEntities:
        // A "#" starts a numeric entity such as "&#160;", which the list of names cannot help
        // with; the base would accept an entry.
        if (u == '#')
            return 2;
        if (u == ';')
            return 1;
        break;
    case ModeTags:
        if (u == ' ')
            return 1;
        // Right after "<" these begin a comment, a closing tag or a processing instruction, so the
        // list closes. With a name begun, "/" accepts the entry instead, as the next test shows.
        if ((u == '!' || u == '/' || u == '?') && Filter.isEmpty())
            return 2;
        if (u == '/' || u == '>')
            return 1;
        break;
    case ModeClosingTags:
        if (u == '>')
            return 1;
        break;
    case ModeAttributes:
        if (u == '"' || u == '\'' || u == '=')
            return 1;
        // These end the tag, so no attribute is wanted and the list closes without inserting the
        // focused one.
        if (u == '/' || u == '>')
            return 2;
        break;
    case ModeTagsAndTemplates:
        return 2;
    default:
        break;
    }
    return base;
}

// Maps a popup position to its Tags value in the same way as the base does for texts. A result of
// -1 means either an entry without a table index or a position outside the list.
int TCodeInsightHtml::FilteredTag(int filteredIndex) const
{
    const int index = Filter.isEmpty() ? filteredIndex : FilteredIndexes.value(filteredIndex, -1);
    return index >= 0 && index < Tags.size() ? Tags.at(index) : -1;
}

// Relies on the -1 that the Load methods give to open tags. A position outside the list answers
// true as well in these modes, so the callers have to pass a valid one.
bool TCodeInsightHtml::FromOpenTag(int filteredIndex) const
{
    return (Mode == ModeTags || Mode == ModeClosingTags || Mode == ModeTagsAndTemplates) &&
           FilteredTag(filteredIndex) < 0;
}

// -1: closed by ">" alone (an open tag's entry, or an empty element outside XML mode);
// 0: an empty element in XML mode (" />"); 1: a tag with content.
int TCodeInsightHtml::TagForm(int filteredIndex) const
{
    const int tag = FilteredTag(filteredIndex);
    if (tag < 0)
        return -1;
    if (vmweb::MLTags[tag].mask & vmweb::TagEmpty)
        return XmlMode ? 0 : -1;
    return 1;
}

TCodeInsightEdit TCodeInsightHtml::Accept(int filteredIndex, QChar &ch, const QString &line,
                                          int caret)
{
    // The base replaces the typed prefix by the bare name; the mode then adds the markup around
    // it, leaving out what already follows on the line.
    TCodeInsightEdit edit = TCodeInsight::Accept(filteredIndex, ch, line, caret);
    // The first character after the replaced text that is no blank or tab.
    QChar next;
    for (int i = edit.End; i < line.size(); ++i) {
        if (line.at(i) != QLatin1Char(' ') && line.at(i) != QLatin1Char('\t')) {
            next = line.at(i);
            break;
        }
    }
    // Index just behind the bare name in the new line, taken before more text is added. The caret
    // positions below count from it.
    const int end = edit.Start + int(edit.Text.size());
    const bool blank = ch == QLatin1Char(' ');
    switch (Mode) {
    case ModeEntities:
        if (next != QLatin1Char(';'))
            edit.Text += QLatin1Char(';');
        edit.SwallowChar = ch == QLatin1Char(';');
        break;
    case ModeTags: {
        // The text added below brings its own ending, so a typed "/" or ">" would otherwise appear
        // twice.
        edit.SwallowChar = ch == QLatin1Char('/') || ch == QLatin1Char('>');
        const int form = TagForm(filteredIndex);
        if (form < 0) {
            if (next != QLatin1Char('>'))
                edit.Text += QLatin1Char('>');
            if (blank)
                edit.Caret = end;
        } else if (form == 1) {
            if (next == QLatin1Char('>'))
                break;
            const QString name = edit.Text;
            if (HasOption(Options, ccoHtmlAutoCompleteTags))
                edit.Text += QStringLiteral("></") + name + QLatin1Char('>');
            else
                edit.Text += QLatin1Char('>');
            // The caret goes between the tags; a typed blank goes before the ">".
            edit.Caret = end + (blank ? 0 : 1);
        } else if (next != QLatin1Char('/')) {
            // The typed blank is inserted at the caret and supplies the space before "/>", so both
            // branches end up with "<br />".
            if (blank) {
                edit.Text += QStringLiteral("/>");
                edit.Caret = end;
            } else {
                edit.Text += QStringLiteral(" />");
            }
        }
        break;
    }
    case ModeClosingTags:
        if (next != QLatin1Char('>'))
            edit.Text += QLatin1Char('>');
        edit.SwallowChar = ch == QLatin1Char('>');
        break;
    case ModeAttributes:
        edit.SwallowChar =
            ch == QLatin1Char('"') || ch == QLatin1Char('\'') || ch == QLatin1Char('=');
        if (next == QLatin1Char('='))
            break;
        if (AttributeQuotes) {
            edit.Text += QStringLiteral("=\"\"");
            // Past the "=" and the first quote, which is between the two quotes.
            edit.Caret = end + 2;
        } else {
            edit.Text += QLatin1Char('=');
        }
        // The values list follows at once when the entry was not accepted by a character.
        edit.Reopen = ch.isNull();
        break;
    case ModeTagsAndTemplates: {
        const int tag = FilteredTag(filteredIndex);
        // Entries for open tags have no template, and the text set by the base, such as "</div>",
        // stands.
        if (tag < 0 || tag >= TemplateCount)
            break;
        const QString raw = QString::fromLatin1(Templates[tag].Text);
        // CaretOffset is negative, so adding it cuts the text off at the caret. It counts "\r\n"
        // as two, which is why the raw text is measured before LineBreak replaces the breaks.
        const QString before = raw.left(raw.size() + Templates[tag].CaretOffset);
        const QStringList lines = before.split(QStringLiteral("\r\n"));
        edit.Text = raw;
        edit.Text.replace(QStringLiteral("\r\n"), LineBreak);
        // For the first template the text before the caret is "<?php" and two breaks, which splits
        // into three parts: CaretLine is 2 and Caret 0. In a template of one line the caret shares
        // the line with what stands before the entry, so Start is added: "<? ; ?>" gives Start +
        // 3.
        edit.CaretLine = int(lines.size()) - 1;
        edit.Caret =
            edit.CaretLine == 0 ? edit.Start + int(before.size()) : int(lines.last().size());
        break;
    }
    default:
        break;
    }
    return edit;
}

// Shows the entry roughly as it will look in the document, with brackets and ending that are not
// part of the item text. For tags it follows TagForm and the same option as Accept, so the popup
// and the inserted text agree on the close tag.
QString TCodeInsightHtml::FilteredItemDisplay(int filteredIndex) const
{
    const QString text = FilteredItemText(filteredIndex);
    switch (Mode) {
    case ModeEntities:
        return QLatin1Char('&') + text + QLatin1Char(';');
    case ModeTags:
        switch (TagForm(filteredIndex)) {
        case -1:
            return QLatin1Char('<') + text + QLatin1Char('>');
        case 0:
            return QLatin1Char('<') + text + QStringLiteral(" />");
        default:
            if (HasOption(Options, ccoHtmlAutoCompleteTags))
                return QLatin1Char('<') + text + QStringLiteral("></") + text + QLatin1Char('>');
            return QLatin1Char('<') + text + QLatin1Char('>');
        }
    case ModeClosingTags:
        return QStringLiteral("</") + text + QLatin1Char('>');
    case ModeAttributes:
        return text + QStringLiteral(" = \"\"");
    case ModeTagsAndTemplates:
        // A popup entry has one line, so the breaks of a template are taken out for display.
        return QString(text).remove(QStringLiteral("\r\n"));
    default:
        return TCodeInsight::FilteredItemDisplay(filteredIndex);
    }
}

// A tag from the table lists the attributes it may have in the current dialect; an entry made from
// an open tag says that its close tag is missing.
QString TCodeInsightHtml::FilteredItemHint(int filteredIndex) const
{
    switch (Mode) {
    case ModeTags: {
        if (FromOpenTag(filteredIndex))
            return MissingCloseTag;
        const QStringList names = AttributesOf(FilteredTag(filteredIndex));
        if (names.isEmpty())
            return QStringLiteral("Attributes: (none)");
        return QStringLiteral("Attributes: ") + names.join(QStringLiteral(", "));
    }
    case ModeClosingTags:
    case ModeTagsAndTemplates:
        return FromOpenTag(filteredIndex) ? MissingCloseTag : QString();
    default:
        return {};
    }
}

TCodeCompletionImage TCodeInsightHtml::FilteredItemImage(int filteredIndex) const
{
    switch (Mode) {
    case ModeEntities:
        return cciHtmlSpecialEntity;
    case ModeTags:
        return cciHtmlOpenTag;
    case ModeClosingTags:
        return cciHtmlCloseTag;
    case ModeAttributes:
        return cciHtmlAttribute;
    case ModeTagsAndTemplates:
        // Both kinds of entry share this list, and the missing table index tells the close tags
        // from the templates.
        return FromOpenTag(filteredIndex) ? cciHtmlCloseTag : cciHtmlTemplate;
    case ModeAttributeValues:
        return cciHtmlAttributeValue;
    default:
        return cciDefault;
    }
}
