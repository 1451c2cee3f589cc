#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

// A generated PHP project: files of a namespace with three classes of six methods, two
// properties and a constant, and one function, 32 declarations a file. Names are made of
// common words, so that a search text matches as many as in a real project. perFolder
// files go into each folder "partN" below root; 0 puts them all into root. Returns the
// number of files written.
inline int writeGeneratedProject(const QString &root, int files, int perFolder = 0)
{
    static const char *const Nouns[] = {"User",  "Order",   "Title",   "Page",
                                        "Cache", "Route",   "Token",   "Query",
                                        "Session", "Product", "Media", "Invoice",
                                        "Mail",  "Event",   "Config",  "Report"};
    static const char *const Roles[] = {"Repository", "Controller", "Service", "Factory",
                                        "Manager",    "Provider",   "Handler", "Builder",
                                        "Test",       "Helper"};
    static const char *const Verbs[] = {"get",  "set",    "find",   "load",
                                        "save", "create", "update", "delete"};
    int n = 0;
    int written = 0;
    for (int f = 0; f < files; ++f) {
        const QString module = QStringLiteral("Module%1").arg(f);
        QByteArray text = "<?php\nnamespace App\\" + module.toUtf8() + ";\n\n";
        for (int c = 0; c < 3; ++c, ++n) {
            const QByteArray noun = Nouns[(n / 10) % 16];
            const QByteArray cls = noun + Roles[n % 10] + QByteArray::number(n / 160);
            text += "class " + cls + "\n{\n    const VERSION = 1;\n";
            text += "    private $" + noun.toLower() + ";\n    protected $items = [];\n";
            for (int m = 0; m < 6; ++m)
                text += "    public function " + QByteArray(Verbs[(n + m) % 8]) +
                        Nouns[(n + m) % 16] + "($id = null)\n    {\n        return $id;\n    }\n";
            text += "}\n\n";
        }
        text += "function " + module.toLower().toUtf8() + "_boot()\n{\n}\n";
        const QString folder =
            perFolder > 0 ? QStringLiteral("%1/part%2").arg(root).arg(f / perFolder) : root;
        QDir().mkpath(folder);
        QFile out(QDir(folder).filePath(module + QStringLiteral(".php")));
        if (out.open(QIODevice::WriteOnly) && out.write(text) == text.size())
            ++written;
    }
    return written;
}
