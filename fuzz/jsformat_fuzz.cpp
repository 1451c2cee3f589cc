// The JavaScript minifier and beautifier over any text: the minifier ends with a text or
// one of its three messages; the beautifier changes nothing but white space.

#include "fuzzsupport.h"

#include "tools/jsbeautifier.h"
#include "tools/jsminifier.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::Input input(data, size);
    const uint8_t choice = input.take();
    const QByteArray text = input.rest();

    QString error;
    const QByteArray minified = JsMinify(text, 1 + choice % 3, &error);
    fuzz::check(error.isEmpty() || minified.isEmpty(), "jsformat",
                QStringLiteral("a failed minification gave text"));
    fuzz::check(error.isEmpty() || error.startsWith(QStringLiteral("Error: ")), "jsformat",
                QStringLiteral("an unknown message: ") + error);

    TJsBeautifyOptions options;
    options.IndentSize = (choice & 8) ? 1 : 4;
    options.IndentChar = options.IndentSize == 1 ? '\t' : ' ';
    options.PreserveEmptyLines = choice & 16;
    options.BracesOnOwnLine = choice & 32;
    options.KeepArrayIndentation = choice & 64;
    options.InitialIndentationLevel = (choice & 128) ? 2 : 0;
    const QByteArray beautified = JsBeautify(text, options);
    fuzz::check(fuzz::WithoutWhiteSpace(beautified) == fuzz::WithoutWhiteSpace(text), "jsformat",
                QStringLiteral("the beautifier changed more than white space:\n") +
                    QString::fromUtf8(beautified));
    return 0;
}
