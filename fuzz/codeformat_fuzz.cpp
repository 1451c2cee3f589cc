// The PHP beautifier over any text: the first byte picks option values, the rest is the
// document. A run ends; a failed one gives the text back unchanged; a successful one can be
// formatted again, and the caret it reports lies inside the output.

#include "fuzzsupport.h"

#include "codeinsight/beautifier/vmwebcodeformat.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::Input input(data, size);
    const uint8_t choice = input.take();
    const QByteArray text = input.rest();
    TVmWebCodeFormat format;
    TCodeFormatOptions &o = format.Options;
    o.IndentAsTabs = choice & 1;
    o.RemoveComments = o.RemoveDocComments = choice & 2;
    o.KeepSingleIfInstrInSingleLine = choice & 4;
    o.FormatArrayEntries = (choice & 8) ? 1 : 3;
    o.WordwrapAfter = (choice & 16) ? 20 : 80;
    o.NewLineAfterPhpStart = o.NewLineBeforePhpEnd = (choice & 32) ? -1 : 2;
    o.AddNewLineBeforeBrace = choice & 64;
    o.AddStarInMultiLineComment = choice & 128;
    format.LineBreak = QByteArrayLiteral("\n");
    const QByteArrayList lines = text.split('\n');
    format.SetCaret(int(choice) % qMax<qsizetype>(1, lines.size()), int(choice) % 7);
    QByteArray out;
    if (!format.Format(lines, out)) {
        fuzz::check(out == text, "codeformat", QStringLiteral("a failed run changed the text"));
        return 0;
    }
    fuzz::check(format.CaretOutPos() <= out.size(), "codeformat",
                QStringLiteral("the caret lies past the output"));
    QByteArray again;
    format.SetCaret(-1, 0);
    if (!out.contains('\0'))
        format.Format(out.split('\n'), again);
    return 0;
}
