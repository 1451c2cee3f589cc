// The document decoder: whatever a file holds, the text it loads as is written back in
// the encoding it was found in and loads again as the same text, in the same encoding
// and with the same mark. The first byte picks the load options.

#include "fuzzsupport.h"

#include "base/documenttext.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::Input in(data, size);
    const uint8_t choice = in.take();
    TTextLoadOptions options;
    options.detectEncoding = (choice & 1) == 0;
    options.defaultEncoding = (choice >> 1) & 3;
    options.forceUtf8 = (choice & 8) != 0;
    options.defaultWithBom = (choice & 16) != 0;
    options.defaultLineBreak = (choice >> 5) % 3;
    const QByteArray bytes = in.rest();

    const TDecodedText first = DocumentText::Decode(bytes, options);
    const TEncodedText saved =
        DocumentText::Encode(first.text, first.encoding, first.withBom, first.lineBreak,
                             options.detectEncoding, 0, first.otherBreaks);
    if (!saved.lossless)
        return 0; // the save refuses such text with a message
    // UTF-16 without a mark and without a single zero byte (a line separator first,
    // then no Latin character) is also plain 8-bit text: the reader takes it for that.
    const bool markless16 = first.encoding != encUtf8 && first.encoding != encAnsi
                            && !first.withBom;
    if (markless16 && !saved.bytes.contains('\0'))
        return 0;
    // 8-bit text is told from the rest only by its bytes: text with NUL characters (a
    // binary file, or UTF-16 cut short) or text that begins with the bytes of a mark
    // ("\u00fe\u00ff", "\u00ef\u00bb\u00bf") keeps its bytes, but reopens as what
    // those bytes say once its line breaks are written in one style.
    if (first.encoding == encAnsi
        && (first.text.contains(QChar(0)) || saved.bytes.startsWith("\xFF\xFE")
            || saved.bytes.startsWith("\xFE\xFF") || saved.bytes.startsWith("\xEF\xBB\xBF")))
        return 0;
    const TDecodedText second = DocumentText::Decode(saved.bytes, options);
    const auto show = [](const TDecodedText &d) {
        return QStringLiteral("encoding %1, mark %2, %3 characters")
            .arg(d.encoding)
            .arg(d.withBom)
            .arg(d.text.size());
    };
    fuzz::check(second.text == first.text && second.encoding == first.encoding
                    && second.withBom == first.withBom,
                "documenttext",
                QStringLiteral("loaded as %1, reloaded as %2").arg(show(first), show(second)));
    if (first.text.contains(QLatin1Char('\n'))) {
        fuzz::check(second.lineBreak == first.lineBreak, "documenttext",
                    QStringLiteral("line breaks %1 became %2")
                        .arg(first.lineBreak)
                        .arg(second.lineBreak));
        // The lines of a mixed file keep their own breaks.
        fuzz::check(second.otherBreaks == first.otherBreaks, "documenttext",
                    QStringLiteral("%1 lines with their own break became %2")
                        .arg(first.otherBreaks.size())
                        .arg(second.otherBreaks.size()));
    }
    return 0;
}
