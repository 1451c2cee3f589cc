/*
 * Builds a complete HTML document as one string, with its style sheet inside, so the result needs
 * no second file. Page writes the head, the caption row and then the body rows, passing title,
 * captions and cells through one escaping helper.
 */
#include "panels/todobughtmlexport.h"

#include "base/htmltext.h"

namespace {
// Text for an element's content: markup characters and quotes as references, line
// breaks as <br>.
QString TodoBugHtmlText(const QString &text)
{
    // Escaping must come first: done after the break tags are inserted, it would turn them into
    // visible text.
    QString out = EscapeHtmlAttribute(text);
    // CR LF is folded before a lone CR, so that it gives one break and not two.
    out.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    out.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    out.replace(QLatin1Char('\n'), QLatin1String("<br>"));
    return out;
}
} // namespace

QString TTodoBugHtmlExport::Page(const QString &title, const QList<Column> &columns,
                                 const QList<QStringList> &rows, const QList<bool> &done)
{
    QString html;
    html += QLatin1String("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n"
                          "<meta charset=\"utf-8\">\n<title>");
    html += TodoBugHtmlText(title);
    html += QLatin1String("</title>\n<style>\n"
                          "table { border-collapse: collapse; font-family: sans-serif; }\n"
                          "th, td { border: 1px solid #c8c8c8; padding: 2px 4px; "
                          "vertical-align: top; }\n"
                          "th { background-color: #ececec; }\n"
                          "tr.done td { color: #808080; text-decoration: line-through; }\n"
                          "</style>\n</head>\n<body>\n<table>\n<tr>\n");
    for (const Column &c : columns) {
        if (!c.Visible)
            continue;
        html += QStringLiteral("<th style=\"width: %1px\"><b>").arg(c.Width);
        html += TodoBugHtmlText(c.Caption);
        html += QLatin1String("</b></th>\n");
    }
    html += QLatin1String("</tr>\n");
    for (qsizetype r = 0; r < rows.size(); ++r) {
        // done may be shorter than rows; rows past its end count as unfinished.
        const bool isDone = r < done.size() && done[r];
        html += isDone ? QLatin1String("<tr class=\"done\">\n") : QLatin1String("<tr>\n");
        // The index counts hidden columns too, because it also addresses the row's cells.
        for (qsizetype i = 0; i < columns.size(); ++i) {
            const Column &c = columns[i];
            if (!c.Visible)
                continue;
            html += QStringLiteral("<td style=\"width: %1px; text-align: %2; "
                                   "background-color: #ffffff\">")
                        .arg(c.Width)
                        .arg(c.AlignRight ? QLatin1String("right") : QLatin1String("left"));
            // Appended and not passed through arg(), so a cell holding "%1" stays as written.
            // value() gives an empty string where a row is shorter than the columns.
            html += TodoBugHtmlText(rows[r].value(i));
            html += QLatin1String("</td>\n");
        }
        html += QLatin1String("</tr>\n");
    }
    html += QLatin1String("</table>\n</body>\n</html>\n");
    return html;
}
