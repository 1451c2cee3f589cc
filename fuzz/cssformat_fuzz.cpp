// The CSS minifier and beautifier over any text: with every switch off both change
// nothing but white space.

#include "fuzzsupport.h"

#include "tools/cssbeautifier.h"
#include "tools/cssminifier.h"

namespace {

QByteArray cssFuzzWithoutWhiteSpace(const QByteArray &text)
{
    QByteArray out;
    for (const char c : text) {
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != '\f' && c != '\v')
            out.append(c);
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::Input input(data, size);
    const uint8_t choice = input.take();
    const QByteArray text = input.rest();
    const QByteArray bare = cssFuzzWithoutWhiteSpace(text);

    const QByteArray minified = CssMinify(text, choice & 1, false, false);
    fuzz::check(cssFuzzWithoutWhiteSpace(minified) == bare, "cssformat",
                QStringLiteral("the minifier changed more than white space:\n") +
                    QString::fromUtf8(minified));
    (void)CssMinify(text, choice & 1, choice & 2, choice & 4);

    const int indent = (choice & 8) ? 1 : 4;
    const QByteArray beautified = CssBeautify(text, indent, indent == 1 ? '\t' : ' ', choice >> 6);
    fuzz::check(cssFuzzWithoutWhiteSpace(beautified) == bare, "cssformat",
                QStringLiteral("the beautifier changed more than white space:\n") +
                    QString::fromUtf8(beautified));
    return 0;
}
