#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// One start of the PHP interpreter: the program, its arguments (a list, never a
// shell line), the environment and the working folder.
struct TPhpCommand
{
    QString Program;
    QStringList Arguments;
    QProcessEnvironment Environment;
    QString WorkingDirectory;
};
