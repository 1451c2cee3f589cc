// Formats a file with the PHP beautifier and prints the result, for looking at what the
// beautifier makes of real files.
//   codeformat-run [--window|--stress] FILE
// --window: the main window's values before a profile is loaded; --stress: every Space
// option off, tabs, arrays from one entry, wrap 20/40, comments removed.
#include "codeinsight/beautifier/vmwebcodeformat.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    const bool window = args.removeAll(QStringLiteral("--window")) > 0;
    const bool stress = args.removeAll(QStringLiteral("--stress")) > 0;
    if (args.size() != 1) {
        std::fprintf(stderr, "usage: codeformat-run [--window|--stress] FILE\n");
        return 2;
    }
    QFile f(args.first());
    if (!f.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(args.first()));
        return 1;
    }
    QByteArray text = f.readAll();
    TVmWebCodeFormat format;
    TCodeFormatOptions &o = format.Options;
    if (window) {
        o.NewLineAfterPhpStart = -1;
        o.NewLineBeforePhpEnd = -1;
        o.AddNewLineBeforeBrace = false;
    }
    if (stress) {
#define X(name, type, value)                                                                       \
    if (QByteArray(#name).startsWith("Space"))                                                     \
        o.name = false;
#include "codeinsight/beautifier/codeformatoptionlist.inc"
#undef X
        o.IndentAsTabs = true;
        o.FormatArrayEntries = 1;
        o.WordwrapStart = 20;
        o.WordwrapAfter = 40;
        o.RemoveComments = true;
        o.RemoveDocComments = true;
    }
    const bool crlf = text.contains("\r\n");
    format.LineBreak = crlf ? QByteArrayLiteral("\r\n") : QByteArrayLiteral("\n");
    if (crlf)
        text.replace("\r\n", "\n");
    QByteArray out;
    const bool ok = format.Format(text.split('\n'), out);
    std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
    if (!ok)
        std::fprintf(stderr, "formatting failed; the text is unchanged\n");
    return ok ? 0 : 1;
}
