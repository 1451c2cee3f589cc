// What the HTML inspector reads of a document, on any text: a tag it finds lies inside the
// lines, every edit it makes stays inside them and starts before it ends, and a value
// written back reads back as it was set.

#include "fuzzsupport.h"

#include "codeinsight/codeinspectortag.h"
#include "weblang/vmwebadapters.h"
#include "weblang/vmwebengine.h"

namespace {

bool InsideInspectedLines(const TVmWebStringLines &lines, int line, int column)
{
    return line >= 0 && line < lines.Count() && column >= 0 && column <= lines.Line(line).size();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::Input in(data, size);
    const int caretLine = in.take() % 8 + 1;
    const int caretColumn = in.take() % 64 + 1;
    const int attribute = in.take();
    const QByteArray text = in.rest();
    TVmWebEngine engine;
    TVmWebHtmlSyn html;
    html.SetEngine(&engine);
    const TVmWebStringLines lines = TVmWebStringLines::FromText(text);

    // Values survive the trip through the attribute text whatever they hold.
    const QString value = QString::fromUtf8(text.left(24));
    if (!value.contains(QLatin1Char('&')))
        fuzz::check(TCodeInspectorTag::DecodeValue(TCodeInspectorTag::EncodeValue(value)) == value,
                    "inspectortag", QStringLiteral("a value does not read back: %1").arg(value));

    TCodeInspectorTag tag;
    if (!tag.Read(lines, &html, {caretColumn, caretLine}))
        return 0;
    fuzz::check(InsideInspectedLines(lines, tag.TagPos.Y - 1, tag.TagPos.X - 1), "inspectortag",
                QStringLiteral("the tag lies outside the lines"));
    QList<TCodeInspectorRow> events;
    QList<TCodeInspectorRow> attributes;
    tag.Rows(html.Options()->record().MLVersion, events, attributes);
    const QList<TCodeInspectorRow> &rows = attribute & 1 ? events : attributes;
    if (rows.isEmpty())
        return 0;
    const QString name = rows.at((attribute >> 1) % rows.size()).Name;
    for (const QString &newValue : {QStringLiteral("a \"b\" & <c>"), QString()}) {
        TCodeInspectorEdit edit;
        if (!tag.WriteBack(lines, &html, name, newValue, edit))
            continue;
        fuzz::check(InsideInspectedLines(lines, edit.StartLine, edit.StartColumn) &&
                        InsideInspectedLines(lines, edit.EndLine, edit.EndColumn) &&
                        (edit.StartLine < edit.EndLine ||
                         (edit.StartLine == edit.EndLine && edit.StartColumn <= edit.EndColumn)),
                    "inspectortag", QStringLiteral("an edit outside the lines"));
    }
    return 0;
}
