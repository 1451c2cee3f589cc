// Prints the code model of each file named on the command line: one declaration per line
// with its kind, name, parameters, type, class and position.
//   codeinsight-dump [--locals] FILE...
#include "codeinsight/codefilecontainer.h"
#include "codeinsight/codeitemmanager.h"
#include "codeinsight/codemodeldump.h"
#include "codeinsight/codeparser.h"
#include "weblang/vmwebtokenizer.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

// Returns 2 when no file is named, 1 when at least one file could not be opened and 0 otherwise.
// An unreadable file is reported on stderr and skipped, so the files after it are still dumped.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    // The switch is taken out wherever it stands, so what remains in args is only paths.
    const bool locals = args.removeAll(QStringLiteral("--locals")) > 0;
    if (args.isEmpty()) {
        std::fprintf(stderr, "usage: codeinsight-dump [--locals] FILE...\n");
        return 2;
    }
    TCodeItemManager manager;
    TCodeParser parser(&manager);
    int status = 0;
    for (const QString &path : args) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(path), qPrintable(f.errorString()));
            status = 1;
            continue;
        }
        const TVmWebStringLines lines = TVmWebStringLines::FromText(f.readAll());
        const QString suffix = QFileInfo(path).suffix().toLower();
        // The suffix was lowercased, so "A.CSS" starts as a style sheet just as "a.css" does.
        // Every other suffix, and a path without one, starts as markup.
        const int start = suffix == QLatin1String("css")  ? TCodeParser::StartCss
                          : suffix == QLatin1String("js") ? TCodeParser::StartJs
                                                          : TCodeParser::StartMarkup;
        // One container per file, while the manager and the parser serve the whole run.
        TCodeFileContainer file(&manager);
        file.FileName = path;
        parser.Parse(lines, &file, start);
        if (args.size() > 1)
            std::printf("== %s\n", qPrintable(path));
        for (const QString &line : DumpCodeFile(&file, locals))
            std::printf("%s\n", line.toUtf8().constData());
    }
    return status;
}
