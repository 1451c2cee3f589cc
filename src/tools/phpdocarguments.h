#pragma once

#include <QString>
#include <QStringList>

// What the documentation wizard asks for.
struct TPhpDocRequest
{
    QString Script;    // the phpDocumentor script the interpreter runs
    QString OutputDir; // -t
    QString Style;     // -o
    bool UseFiles = true;
    QStringList Files; // -f, one comma-separated list
    QString InputDir;  // -d
    QString Title;     // -ti, when not empty
};

// The interpreter's arguments for a request, each value one argument (a title
// with blanks stays one). Empty, with the reason in error, when a listed file's
// name holds a comma: the file list is comma-separated and would split it.
QStringList PhpDocArguments(const TPhpDocRequest &request, QString *error);
