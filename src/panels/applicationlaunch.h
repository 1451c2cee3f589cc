#pragma once

#include <QString>
#include <QStringList>

// How the application manager starts one of the user's programs: the program with
// an argument list (never a shell line), or, for a file that is no program, the
// desktop's default program for it.
struct TApplicationLaunch
{
    enum class Kind {
        Start,           // Program with Arguments
        OpenWithDesktop, // Program is a document or folder: the desktop opens it
        Missing          // nothing of that name
    };
    Kind How = Kind::Missing;
    QString Program;
    QStringList Arguments;

    // The placeholders "-$activeFile" and "-$activeFileDir" (any case) stand alone
    // for the current file or its folder, each one argument however many blanks it
    // holds; a folder ends with "/". An empty current file gives no argument. Any
    // other text is split as a command line is (quotes group, no shell runs).
    static QStringList ArgumentsFor(const QString &parameters, const QString &currentFile);
    // application: a path, or a program name looked up on PATH.
    static TApplicationLaunch Plan(const QString &application, const QString &parameters,
                                   const QString &currentFile);
};
