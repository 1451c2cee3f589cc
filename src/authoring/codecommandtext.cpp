/*
 * Turns selected editor text into the text that replaces it. The comment, DocBlock and conversion
 * functions first split the selection with MemoLines, which drops the original line breaks, and
 * then rebuild it with the caller's eol. A conversion takes two steps: ConvertFormOf splits a
 * command's texts into parts, and ConvertLines wraps each non-empty line in them. Nothing is kept
 * between calls.
 */
#include "authoring/codecommandtext.h"

namespace {

// Control characters count as blank along with the space and tab; a no-break space (160) does not.
bool isBlankChar(QChar c)
{
    return c.unicode() <= 32;
}

} // namespace

QStringList TCodeCommandText::MemoLines(const QString &text)
{
    QStringList lines;
    QString line;
    bool pending = false; // text or a break since the last stored line
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            // CR LF is one break; without skipping the LF it would add an empty line.
            if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
                ++i;
            lines << line;
            line.clear();
            pending = false;
        } else {
            line += c;
            pending = true;
        }
    }
    // Stores a last line that has no break behind it. "a" and "a\n" both give one line, while
    // "a\n\n" gives "a" and an empty line.
    if (pending)
        lines << line;
    return lines;
}

QString TCodeCommandText::LineIndentation(const QString &line)
{
    int i = 0;
    while (i < line.size() && isBlankChar(line[i]))
        ++i;
    return line.left(i);
}

QString TCodeCommandText::IndentationAbove(const QStringList &lines, int index)
{
    // An index past the end starts at the last line; a negative one, or an empty list, gives an
    // empty indentation.
    for (int i = std::min(index, int(lines.size()) - 1); i >= 0; --i) {
        if (!lines[i].isEmpty())
            return LineIndentation(lines[i]);
    }
    return {};
}

QString TCodeCommandText::HtmlComment(const QString &selected, const QString &eol)
{
    QString result = QStringLiteral("<!--") + eol;
    for (const QString &line : MemoLines(selected))
        result += line + eol;
    return result + QStringLiteral("-->");
}

QString TCodeCommandText::LineComment(const QString &selected, const QString &marker,
                                      const QString &eol)
{
    const QStringList lines = MemoLines(selected);
    QStringList out;
    out.reserve(lines.size());
    for (const QString &line : lines)
        out << marker + line;
    QString result = out.join(eol);
    // MemoLines doesn't report a final break, so it is put back here from the selection itself.
    if (selected.endsWith(QLatin1Char('\n')) || selected.endsWith(QLatin1Char('\r')))
        result += eol;
    return result;
}

QString TCodeCommandText::BlockComment(const QString &selected, const QString &indent,
                                       const QString &open, const QString &linePrefix,
                                       const QString &close, const QString &eol)
{
    QString result = open + eol;
    // The first line of the block gets no indent, because open goes in where the selection starts;
    // only the lines after it need one.
    for (const QString &line : MemoLines(selected))
        result += line.isEmpty() ? eol : indent + linePrefix + line + eol;
    return result + indent + close;
}

QString TCodeCommandText::DocBlock(const QString &selected, const QString &eol)
{
    QString result = QStringLiteral("/**") + eol;
    for (const QString &line : MemoLines(selected))
        result += QStringLiteral("* ") + line + eol;
    return result + QStringLiteral("*/");
}

TCodeCommandText::TConvertForm TCodeCommandText::ConvertFormOf(const QString &open,
                                                               const QString &close)
{
    TConvertForm form;
    if (open.isEmpty())
        return form;
    // The last character of open is taken as the quote. With open `echo "` and close `\n";` the
    // parts are Prefix `echo `, Quote `"`, LineEscape `\n` (backslash and n) and Terminator `;`.
    form.Quote = open.back();
    form.Prefix = open.chopped(1);
    const int quote = close.indexOf(form.Quote);
    form.LineEscape = quote < 0 ? QString() : close.left(quote);
    form.Terminator = quote < 0 ? close : close.mid(quote + 1);
    return form;
}

QString TCodeCommandText::PhpStringBody(const QString &text, QChar quote)
{
    QString body;
    body.reserve(text.size());
    for (const QChar c : text) {
        if (c == QLatin1Char('\\') || c == quote ||
            (quote == QLatin1Char('"') && c == QLatin1Char('$')))
            body += QLatin1Char('\\');
        body += c;
    }
    return body;
}

QString TCodeCommandText::ConvertLines(const QString &selected, const TConvertForm &form,
                                       const QString &removeIndent, const QString &before,
                                       const QString &eol)
{
    QString result;
    QString indent;
    QString lastWritten = before; // the line the last statement went onto
    const QStringList lines = MemoLines(selected);
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        // Only indentation where it starts the line goes: the same characters
        // inside the line are the line's own text.
        if (!removeIndent.isEmpty() && line.startsWith(removeIndent))
            line.remove(0, removeIndent.size());
        // An empty line gets no statement, just its break. Clearing lastWritten marks a new line,
        // but indent stays, so the statement after the gap lines up with those before it.
        if (line.isEmpty()) {
            result += eol;
            lastWritten.clear();
            continue;
        }
        if (i > 0) {
            result += eol;
            lastWritten.clear();
        }
        // LineEscape goes in after the escaping, so its backslash stays an escape sequence for
        // PHP. Trimming takes blanks off the outer ends of the statement; those inside the quotes
        // stay.
        const QString statement = (form.Prefix + form.Quote + PhpStringBody(line, form.Quote) +
                                   form.LineEscape + form.Quote + form.Terminator)
                                      .trimmed();
        result += indent + statement;
        lastWritten += indent + statement;
        // The first statement has no indent of its own, since before already stands in front of
        // it. If before is four blanks, lastWritten starts with them and the next statement gets
        // four blanks.
        indent = LineIndentation(lastWritten);
    }
    return result;
}

QString TCodeCommandText::EscapeQuotes(const QString &text, QChar quote, bool around)
{
    // Empty text stays empty even with around set, so no bare pair of quotes is written.
    if (text.isEmpty())
        return text;
    const QString escaped = QString(QLatin1Char('\\')) + quote;
    QString result = text;
    // Unescaping has to come first: `a\"b` becomes `a"b` and then `a\"b` again, where escaping
    // alone would add a second backslash.
    result.replace(escaped, QString(quote));
    result.replace(QString(quote), escaped);
    if (around)
        result = quote + result + quote;
    return result;
}

QString TCodeCommandText::ColourText(unsigned rgb)
{
    // The mask drops bits above the lower 24, and padding to six digits keeps leading zeros: 0xff
    // gives "#0000FF".
    return QStringLiteral("#%1").arg(rgb & 0xFFFFFF, 6, 16, QLatin1Char('0')).toUpper();
}
