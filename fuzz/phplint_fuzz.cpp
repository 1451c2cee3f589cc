// What the PHP interpreter prints for a lint run: any output is read, every error it
// yields names a line of the text, and a failed run never reads as a clean file.
// The first byte chooses the exit (bit 7: a non-zero code, bit 6: a crash).

#include "fuzzsupport.h"

#include "codeinsight/phplintoutput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::Input input(data, size);
    const uint8_t exit = input.take();
    const int exitCode = (exit & 0x80) ? 255 : 0;
    const bool crashed = exit & 0x40;
    const QString output = QString::fromUtf8(input.rest());
    const TCodeSyntaxErrorItems errors = TPhpLintOutput::Parse(output, exitCode, crashed);
    for (const TCodeSyntaxErrorItem &e : errors) {
        fuzz::check(e.Line >= 1, "phplint", "an error before the first line");
        fuzz::check(e.Column == 1, "phplint", "a PHP error with a column");
    }
    fuzz::check(!errors.isEmpty() || (exitCode == 0 && !crashed), "phplint",
                "a failed run read as a clean file");
    return 0;
}
