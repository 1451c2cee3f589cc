// The CSS minifier and beautifier over any text: with every switch off both change
// nothing but white space.

#include "fuzzsupport.h"

#include "tools/cssbeautifier.h"
#include "tools/cssminifier.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::Input input(data, size);
    const uint8_t choice = input.take();
    const QByteArray text = input.rest();
    const QByteArray bare = fuzz::WithoutWhiteSpace(text);

    // Bit 0 still varies the first switch, so the output must match the bare text with it on or
    // off; only the last two are held off.
    const QByteArray minified = CssMinify(text, choice & 1, false, false);
    fuzz::check(fuzz::WithoutWhiteSpace(minified) == bare, "cssformat",
                QStringLiteral("the minifier changed more than white space:\n") +
                    QString::fromUtf8(minified));
    (void)CssMinify(text, choice & 1, choice & 2, choice & 4);

    const int indent = (choice & 8) ? 1 : 4;
    // Bit 3 picks one tab or four spaces, and the top two bits give a last argument of 0 to 3. A
    // choice of 200 means one tab and 200 >> 6 = 3.
    const QByteArray beautified = CssBeautify(text, indent, indent == 1 ? '\t' : ' ', choice >> 6);
    fuzz::check(fuzz::WithoutWhiteSpace(beautified) == bare, "cssformat",
                QStringLiteral("the beautifier changed more than white space:\n") +
                    QString::fromUtf8(beautified));
    return 0;
}
