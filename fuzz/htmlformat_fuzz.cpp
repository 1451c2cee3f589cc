// The HTML beautifier over any text: it changes nothing but white space, and with every
// switch off nothing at all.

#include "fuzzsupport.h"

#include "tools/htmlbeautifier.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The order of the takes is the input format: switches, line length, then text. Changing it
    // gives saved inputs another meaning.
    fuzz::Input input(data, size);
    const uint8_t choice = input.take();
    const uint8_t width = input.take();
    const QByteArray text = input.rest();

    THtmlBeautifyOptions options;
    // Bit 0 picks one tab or two spaces; choice 11 gives a tab, with HTML and CSS on and
    // JavaScript off.
    options.IndentSize = (choice & 1) ? 1 : 2;
    options.IndentChar = options.IndentSize == 1 ? '\t' : ' ';
    options.MaxLineLength = width;
    options.FormatHtml = choice & 2;
    options.FormatJavaScript = choice & 4;
    options.FormatCss = choice & 8;
    const QByteArray beautified = HtmlBeautify(text, options);
    fuzz::check(fuzz::WithoutWhiteSpace(beautified) == fuzz::WithoutWhiteSpace(text), "htmlformat",
                QStringLiteral("the beautifier changed more than white space:\n") +
                    QString::fromUtf8(beautified));
    // The check above would let moved white space pass; here the bytes must match exactly.
    if (!options.FormatHtml && !options.FormatJavaScript && !options.FormatCss)
        fuzz::check(beautified == text, "htmlformat",
                    QStringLiteral("with every switch off the text changed"));
    return 0;
}
