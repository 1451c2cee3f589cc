/*
 * Turns the editor's text into a finished HTML, RTF or LaTeX document held in a byte array. Each
 * of the three functions first has runsOf() style the text and cut it into runs of one style,
 * collecting the look of each style met on the way. It then walks the runs in order, escapes what
 * the target format would read as markup and wraps each run in that format's own marks. Nothing is
 * kept between calls, and an empty document still gives a complete frame with no runs in it.
 */
#include "editorexporter.h"

#include "editorcontrol.h"

#include <Qsci/qscilexer.h>

#include <QColor>
#include <QFont>
#include <QList>
#include <QMap>

namespace EditorExporter {

namespace {

struct StyleInfo
{
    QColor foreground;
    QColor background;
    bool bold = false;
    bool italic = false;
    bool underline = false;
};

struct Run
{
    int style;
    QString text;
};

StyleInfo styleInfo(EditorControl *editor, int style)
{
    StyleInfo s;
    // Without a lexer there are no per-style looks: each style number gets the editor's own two
    // colours, and the font flags stay false.
    if (QsciLexer *lexer = editor->lexer()) {
        s.foreground = lexer->color(style);
        s.background = lexer->paper(style);
        const QFont f = lexer->font(style);
        s.bold = f.bold();
        s.italic = f.italic();
        s.underline = f.underline();
    } else {
        s.foreground = editor->textColour();
        s.background = editor->backgroundColour();
    }
    return s;
}

// The document as runs of one style; line breaks are "\n" inside the runs.
QList<Run> runsOf(EditorControl *editor, QMap<int, StyleInfo> *styles)
{
    // Must come before the loop: styleAt() reads stored style bytes, which mean nothing for text
    // not styled yet.
    editor->styleAll();
    QList<Run> runs;
    const long length = editor->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
    // Points into Scintilla's own buffer, so it holds only while the text is not changed; the loop
    // only reads.
    const char *text = reinterpret_cast<const char *>(
        editor->SendScintilla(QsciScintillaBase::SCI_GETCHARACTERPOINTER));
    long start = 0;
    while (start < length) {
        const int style = editor->styleAt(start);
        long end = start + 1;
        // Offsets count bytes, not characters: "aé" is three bytes, and if the style changed at
        // the last one, the loop below would still keep both bytes of "é" in this run.
        while (end < length && editor->styleAt(end) == style)
            ++end;
        // Never split a UTF-8 sequence between two runs.
        while (end < length && (uchar(text[end]) & 0xC0) == 0x80)
            ++end;
        runs.append({style, QString::fromUtf8(text + start, int(end - start))});
        // Each style is looked up once, at its first run, so every style number in the runs has an
        // entry in the map.
        if (!styles->contains(style))
            styles->insert(style, styleInfo(editor, style));
        start = end;
    }
    return runs;
}

QString cssColour(const QColor &c)
{
    return c.name(QColor::HexRgb);
}

} // namespace

QByteArray ToHtml(EditorControl *editor, const QString &title)
{
    QMap<int, StyleInfo> styles;
    const QList<Run> runs = runsOf(editor, &styles);
    QString out;
    out += QStringLiteral("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>");
    out += title.toHtmlEscaped();
    out += QStringLiteral("</title>\n<style type=\"text/css\">\n");
    out += QStringLiteral("pre { font-family: monospace; background: %1; }\n")
               .arg(cssColour(editor->backgroundColour()));
    for (auto it = styles.cbegin(); it != styles.cend(); ++it) {
        const StyleInfo &s = it.value();
        out += QStringLiteral(".s%1 { color: %2; background: %3;").arg(it.key())
                   .arg(cssColour(s.foreground), cssColour(s.background));
        if (s.bold)
            out += QStringLiteral(" font-weight: bold;");
        if (s.italic)
            out += QStringLiteral(" font-style: italic;");
        if (s.underline)
            out += QStringLiteral(" text-decoration: underline;");
        out += QStringLiteral(" }\n");
    }
    out += QStringLiteral("</style>\n</head>\n<body>\n<pre>");
    // The text goes in with the last arg(): were it put in earlier, a "%2" in the document would
    // be taken for a placeholder by the next call.
    for (const Run &r : runs)
        out += QStringLiteral("<span class=\"s%1\">%2</span>").arg(r.style).arg(r.text.toHtmlEscaped());
    out += QStringLiteral("</pre>\n</body>\n</html>\n");
    return out.toUtf8();
}

QByteArray ToRtf(EditorControl *editor)
{
    QMap<int, StyleInfo> styles;
    const QList<Run> runs = runsOf(editor, &styles);
    QList<QRgb> colours;
    // Gives a colour its place in the table, adding it at first use. Black on white gives 1 and 2;
    // a following red on white gives 3 and 2.
    auto colourIndex = [&colours](const QColor &c) {
        const QRgb rgb = c.rgb();
        qsizetype i = colours.indexOf(rgb);
        if (i < 0) {
            colours << rgb;
            i = colours.size() - 1;
        }
        return int(i) + 1; // entry 0 is the automatic colour
    };
    // The body is built before the header, because the colour table written there is complete only
    // after every run has asked for its colours.
    QString body;
    for (const Run &r : runs) {
        const StyleInfo &s = styles.value(r.style);
        body += QStringLiteral("{\\cf%1\\highlight%2").arg(colourIndex(s.foreground))
                    .arg(colourIndex(s.background));
        if (s.bold)
            body += QStringLiteral("\\b");
        if (s.italic)
            body += QStringLiteral("\\i");
        if (s.underline)
            body += QStringLiteral("\\ul");
        // This space ends the last control word and is not shown. Without it, bold text "old"
        // would read as the unknown word "\bold".
        body += u' ';
        for (const QChar c : r.text) {
            const ushort u = c.unicode();
            if (c == u'\\' || c == u'{' || c == u'}')
                body += u'\\' + QString(c);
            else if (c == u'\n')
                body += QStringLiteral("\\par\n");
            else if (c == u'\t')
                body += QStringLiteral("\\tab ");
            else if (u < 0x80)
                body += c;
            else // signed 16-bit code unit with a plain fallback character
                body += QStringLiteral("\\u%1?").arg(qint16(u));
        }
        body += u'}';
    }
    QString out = QStringLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fmodern Courier New;}}\n"
                                 "{\\colortbl;");
    // Entries follow in the order of their indexes; the lone semicolon after \colortbl is entry 0.
    for (QRgb rgb : colours)
        out += QStringLiteral("\\red%1\\green%2\\blue%3;").arg(qRed(rgb)).arg(qGreen(rgb))
                   .arg(qBlue(rgb));
    out += QStringLiteral("}\n\\f0\\fs20\n") + body + QStringLiteral("\n}\n");
    return out.toLatin1();
}

QByteArray ToLatex(EditorControl *editor)
{
    QMap<int, StyleInfo> styles;
    const QList<Run> runs = runsOf(editor, &styles);
    QString out = QStringLiteral(
        "\\documentclass{article}\n\\usepackage[utf8]{inputenc}\n\\usepackage[T1]{fontenc}\n"
        "\\usepackage{xcolor}\n\\usepackage{alltt}\n\\begin{document}\n\\begin{alltt}\n");
    for (const Run &r : runs) {
        const StyleInfo &s = styles.value(r.style);
        QString text;
        for (const QChar c : r.text) {
            // Inside alltt only the backslash and the braces keep a meaning.
            if (c == u'\\')
                text += QStringLiteral("\\textbackslash{}");
            else if (c == u'{' || c == u'}')
                text += u'\\' + QString(c);
            else
                text += c;
        }
        // Wrapping comes after escaping, or these braces would be escaped too. Bold ends up
        // innermost, then italic, then the colour.
        if (s.bold)
            text = QStringLiteral("\\textbf{") + text + u'}';
        if (s.italic)
            text = QStringLiteral("\\textit{") + text + u'}';
        const QColor f = s.foreground;
        // The text is joined on after the last arg(), so a percent sign and digit in the document
        // stay as they are.
        out += QStringLiteral("\\textcolor[RGB]{%1,%2,%3}{").arg(f.red()).arg(f.green())
                   .arg(f.blue())
               + text + u'}';
    }
    out += QStringLiteral("\n\\end{alltt}\n\\end{document}\n");
    return out.toUtf8();
}

} // namespace EditorExporter
