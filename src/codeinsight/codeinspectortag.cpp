/*
 * Finds the start tag around the caret, lists the attributes and events its element may have with
 * their current values, and turns a changed value into a text edit. Read tokenizes from a little
 * above the caret and keeps the tag's position, id and decoded values. Rows and WriteBack work
 * from that state and yield nothing until a Read has succeeded. WriteBack walks the lines again
 * from the kept start line and tag position, so after an edit that moves the tag, Read has to run
 * first.
 */
#include "codeinsight/codeinspectortag.h"

#include "base/htmltext.h"
#include "weblang/vmwebbase.h"
#include "weblang/vmwebengine.h"
#include "weblang/vmwebmltables.h"

#include <QRegularExpression>

#include <algorithm>

std::function<QString(const QString &name)> TCodeInspectorTag::NamedEntity;

namespace {

constexpr int InspectorLinesAbove = 20;

// A token the caret may stand in while it still is inside the start tag: markup tokens of
// the tag, the style sheet of a style="..." value, and PHP inside a value.
bool InsideStartTag(const TVmWebTokenizerInfo &t)
{
    if (t.TagId != -1)
        return true;
    const uint32_t language = t.Range >> vmweb::LanguageShift;
    if (language == swlML) {
        // After a style value the scanner no longer keeps the tag, only its state.
        const int state = int((t.Range >> 13) & 0xFu);
        // These states are compared as bare numbers, so they must stay in step with the scanner's
        // four state bits, which begin at bit 13 of Range.
        return state == 3 || state == 4 || (state >= 7 && state <= 11);
    }
    // The style attribute bit is required because CSS tokens alone do not show that the sheet is
    // an attribute's value.
    if (language == swlCss && (t.Range & (1u << vmweb::StyleAttrBit)))
        return true;
    // The comparison relies on the PHP token kinds being contiguous in the enum, from
    // PhpWhitespace to PhpError.
    return t.Kind >= PhpWhitespace && t.Kind <= PhpError;
}

bool IsInspectorBlank(const TVmWebTokenizerInfo &t)
{
    return t.Kind == MLWhitespace || t.Kind == VmWebEol;
}

// Takes the text between "&" and ";" and returns an empty string for a reference it can't resolve;
// both callers read empty as "leave the source text alone". Names are compared case-sensitively,
// first with the XML five, then the entity table, then the optional hook.
QString DecodeInspectorReference(const QString &ref)
{
    if (ref.startsWith(QLatin1Char('#'))) {
        bool ok = false;
        const bool hex =
            ref.size() > 1 && (ref.at(1) == QLatin1Char('x') || ref.at(1) == QLatin1Char('X'));
        const uint code = hex ? ref.mid(2).toUInt(&ok, 16) : ref.mid(1).toUInt(&ok, 10);
        // The pattern lets through up to seven decimal digits, so 9999999 gets here and must be
        // refused, as must zero and lone surrogates.
        if (!ok || code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return {};
        const char32_t c = code;
        // Code points above 0xFFFF need two UTF-16 units, hence a string and not a single QChar.
        return QString::fromUcs4(&c, 1);
    }
    static const struct
    {
        const char *name;
        char16_t c;
    } xml[] = {{"lt", u'<'}, {"gt", u'>'}, {"quot", u'"'}, {"apos", u'\''}, {"amp", u'&'}};
    for (const auto &e : xml) {
        if (ref == QLatin1String(e.name))
            return QString(QChar(e.c));
    }
    int count = 0;
    const THtmlEntity *table = HtmlEntityTable(&count);
    for (int i = 0; i < count; ++i) {
        if (ref == QLatin1String(table[i].Name))
            return QString(QChar(table[i].Char));
    }
    // An unset std::function would throw when called.
    if (TCodeInspectorTag::NamedEntity)
        return TCodeInspectorTag::NamedEntity(ref);
    return {};
}

const QRegularExpression &InspectorReferencePattern()
{
    // The closing semicolon is required, so the "&" in "?a=1&b=2" stays plain text.
    static const QRegularExpression pattern(
        QStringLiteral("&(#[0-9]{1,7}|#[xX][0-9A-Fa-f]{1,6}|[A-Za-z][A-Za-z0-9]{0,31});"));
    return pattern;
}

} // namespace

QString TCodeInspectorTag::DecodeValue(const QString &value)
{
    if (!value.contains(QLatin1Char('&')))
        return value;
    QString out;
    qsizetype from = 0;
    QRegularExpressionMatchIterator it = InspectorReferencePattern().globalMatch(value);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        const QString decoded = DecodeInspectorReference(m.captured(1));
        // For "a&lt;b" the match covers 1 to 5: "a" is copied, "<" added, and from becomes 5, so
        // the tail after the loop is "b".
        out += value.mid(from, m.capturedStart() - from);
        out += decoded.isEmpty() ? m.captured(0) : decoded;
        from = m.capturedEnd();
    }
    out += value.mid(from);
    return out;
}

QString TCodeInspectorTag::EncodeValue(const QString &value)
{
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c == QLatin1Char('&')) {
            // What decoding left as it stood is written back as it stood.
            const QRegularExpressionMatch m =
                InspectorReferencePattern().match(value, i, QRegularExpression::NormalMatch,
                                         QRegularExpression::AnchorAtOffsetMatchOption);
            const bool unknown = m.hasMatch() && DecodeInspectorReference(m.captured(1)).isEmpty();
            out += unknown ? QStringLiteral("&") : QStringLiteral("&amp;");
        } else if (c == QLatin1Char('<')) {
            out += QStringLiteral("&lt;");
        } else if (c == QLatin1Char('>')) {
            out += QStringLiteral("&gt;");
        } else if (c == QLatin1Char('"')) {
            out += QStringLiteral("&quot;");
        } else if (c == QLatin1Char('\'')) {
            out += QStringLiteral("&#39;");
        } else {
            out += c;
        }
    }
    return out;
}

bool TCodeInspectorTag::Read(const TVmWebLines &lines, TVmWebBase *highlighter, TVmWebPoint caret)
{
    // Reset first, so a failed Read leaves no earlier tag for Rows or WriteBack to use.
    TagId = -1;
    TagName.clear();
    Values.clear();
    if (!highlighter || lines.Count() == 0)
        return false;
    StartLine = std::max(1, std::min(caret.Y, lines.Count()) - InspectorLinesAbove);
    IVmWebTokenStreamRef s = TVmWebTokenizer::Create(&lines, 0, {1, StartLine}, highlighter);
    s->SetCaretXY(caret);
    bool found = false;
    bool closing = false;
    int id = -1;
    TVmWebPoint pos;
    QString name;
    for (;;) {
        const TVmWebTokenizerInfo t = s->GetToken();
        // Tested before the caret check below, so a caret on the tag name itself still finds that
        // tag. A later name replaces an earlier one.
        if (t.Kind == MLTagName && t.TagId >= 0) {
            found = true;
            id = t.TagId;
            closing = t.TagKind == -1;
            pos = {t.Column, t.Line};
            name = QString::fromUtf8(t.Text);
        }
        if (t.CaretRelation == 0 || t.CaretRelation == 1)
            break;
        // Once a token lies outside the tag, the remembered name no longer counts, and text
        // between tags gives no result.
        if (found && !InsideStartTag(t))
            found = false;
        if (!s->Next())
            break;
    }
    if (!found || closing || id < 0 || id >= vmweb::MLTagCount)
        return false;
    TagPos = pos;
    QList<TAttribute> attributes;
    TVmWebPoint end;
    if (!ReadAttributes(lines, highlighter, attributes, end))
        return false;
    // Keys are lower-cased to match the lookup in Rows.
    for (const TAttribute &a : std::as_const(attributes))
        Values.insert(a.Name.toLower(), DecodeValue(a.Value));
    TagName = name;
    TagId = id;
    return true;
}

// Collects name="value" pairs up to the tag's end. On false, attributes still holds the pairs read
// before the failure, which WriteBack uses, but end is not set.
bool TCodeInspectorTag::ReadAttributes(const TVmWebLines &lines, TVmWebBase *highlighter,
                                       QList<TAttribute> &attributes, TVmWebPoint &end) const
{
    // From the walk's start again, so the lines before the tag set the scanner's state.
    IVmWebTokenStreamRef s = TVmWebTokenizer::Create(&lines, 0, {1, StartLine}, highlighter);
    for (;;) {
        const TVmWebTokenizerInfo t = s->GetToken();
        if (t.Line == TagPos.Y && t.Column == TagPos.X)
            break;
        if (t.Line > TagPos.Y || !s->Next())
            return false;
    }
    TVmWebTokenizerInfo t;
    // Skips blanks and line ends, so a tag may spread over several lines; t is left on the token
    // found.
    auto nextSolid = [&] {
        do {
            if (!s->Next())
                return false;
            t = s->GetToken();
        } while (IsInspectorBlank(t));
        return true;
    };
    for (;;) {
        if (!nextSolid())
            return false;
        if (t.Kind == MLTag) {
            if (t.Text != ">" && t.Text != "/>")
                return false;
            end = {t.Column, t.Line};
            return true;
        }
        if (t.Kind != MLTagKey)
            return false;
        TAttribute a;
        a.Name = QString::fromUtf8(t.Text);
        a.NamePos = {t.Column, t.Line};
        if (!nextSolid() || t.Kind != MLSymbol || t.Text != "=" || !nextSolid())
            return false;
        if (t.Kind == MLTagKeyValue) {
            a.Value = QString::fromUtf8(t.Text);
            a.ValueStart = {t.Column, t.Line};
            a.ValueEnd = {t.Column + t.Length, t.Line};
        } else if (t.Kind == MLTagKeyValueQuoted && !t.Text.isEmpty() &&
                   (t.Text.at(0) == '"' || t.Text.at(0) == '\'')) {
            // A style or script value comes as several tokens: the line says where the
            // value's closing quote is.
            const QByteArray line = lines.Line(t.Line - 1);
            // Columns are 1-based bytes. In a="xy" the quote is at column 3: open is 2, close 5,
            // and ValueEnd column 7, just past the closing quote. The value range includes both
            // quotes.
            const qsizetype open = t.Column - 1;
            const qsizetype close = line.indexOf(t.Text.at(0), open + 1);
            // A quoted value has to close on the line it opens on.
            if (close < 0)
                return false;
            a.Value = QString::fromUtf8(line.mid(open + 1, close - open - 1));
            a.ValueStart = {t.Column, t.Line};
            a.ValueEnd = {int(close) + 2, t.Line};
            const int valueLine = t.Line;
            // Steps over the value's remaining tokens until one reaches the closing quote, so the
            // outer loop resumes after the value.
            while (t.Column - 1 + t.Length < close + 1) {
                if (!s->Next())
                    return false;
                t = s->GetToken();
                if (t.Line != valueLine)
                    return false;
            }
        } else {
            return false;
        }
        attributes << a;
    }
}

void TCodeInspectorTag::Rows(int dialect, QList<TCodeInspectorRow> &events,
                             QList<TCodeInspectorRow> &attributes) const
{
    events.clear();
    attributes.clear();
    if (TagId < 0)
        return;
    // Walks the table of known attributes and not the tag's own, so unset ones appear with an
    // empty value.
    for (int attr = 0; attr < vmweb::MLAttrCount; ++attr) {
        if (!TVmWebEngine::MLAttrAllowed(attr, TagId, dialect))
            continue;
        const std::string_view n = vmweb::MLAttrNames[attr];
        TCodeInspectorRow row;
        row.Name = QString::fromLatin1(n.data(), qsizetype(n.size()));
        row.Value = Values.value(row.Name.toLower());
        if (row.Name.startsWith(QLatin1String("on"), Qt::CaseInsensitive))
            events << row;
        else
            attributes << row;
    }
}

// Fills edit with 0-based byte positions, the end exclusive, and returns false when there is
// nothing to change. An existing attribute is replaced or, for an empty value, removed; a missing
// one is added at the tag's end.
bool TCodeInspectorTag::WriteBack(const TVmWebLines &lines, TVmWebBase *highlighter,
                                  const QString &name, const QString &value,
                                  TCodeInspectorEdit &edit) const
{
    if (TagId < 0 || !highlighter)
        return false;
    QList<TAttribute> attributes;
    TVmWebPoint end;
    const bool complete = ReadAttributes(lines, highlighter, attributes, end);
    const QString quoted = QLatin1Char('"') + EncodeValue(value) + QLatin1Char('"');
    for (const TAttribute &a : std::as_const(attributes)) {
        if (a.Name.compare(name, Qt::CaseInsensitive) != 0)
            continue;
        edit.EndLine = a.ValueEnd.Y - 1;
        edit.EndColumn = a.ValueEnd.X - 1;
        if (!value.isEmpty()) {
            edit.StartLine = a.ValueStart.Y - 1;
            edit.StartColumn = a.ValueStart.X - 1;
            edit.Text = quoted;
            return true;
        }
        const QByteArray line = lines.Line(a.NamePos.Y - 1);
        int start = a.NamePos.X - 1;
        // Takes the blanks before the name along: removing b from <a b="x"> cuts columns 2 to 8
        // and leaves <a>.
        while (start > 0 && (line.at(start - 1) == ' ' || line.at(start - 1) == '\t'))
            --start;
        edit.StartLine = a.NamePos.Y - 1;
        edit.StartColumn = start;
        edit.Text.clear();
        return true;
    }
    // Adding needs end, which is known only after a complete read.
    if (!complete || value.isEmpty())
        return false;
    const QByteArray line = lines.Line(end.Y - 1);
    int column = end.X - 1;
    // Goes in before the blank, so <br /> becomes <br id="x" />.
    if (column > 0 && line.at(column - 1) == ' ')
        --column;
    edit.StartLine = edit.EndLine = end.Y - 1;
    edit.StartColumn = edit.EndColumn = column;
    edit.Text = QLatin1Char(' ') + name + QLatin1Char('=') + quoted;
    return true;
}
