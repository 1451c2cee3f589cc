#pragma once

#include <QString>
#include <QStringList>

// Runs ApplicationName with Arguments (an argument list: no shell ever reads
// them), standard input from InputFile (none when empty), standard output and
// error into OutputFile (made anew), in WorkingDir (ours when empty; only the
// child's folder changes). Waits at most TimeoutMs; the windows stay painted
// meanwhile. Raises EVelmoraError, ErrMsg appended to the text, when the input
// file is missing or unreadable, the output file cannot be made, the folder is
// missing, the start fails, or the run outlasts the time-out (the program is
// then killed). Returns true.
bool CreateDOSProcessRedirected(const QString &ApplicationName, const QStringList &Arguments,
                                const QString &InputFile, const QString &OutputFile,
                                const QString &ErrMsg, const QString &WorkingDir,
                                int TimeoutMs = 50000);

// Runs Command (program first, then its arguments) in Folder with our standard
// input, waits for its end and returns what it wrote to standard output and
// error; an empty text when it cannot be started.
QString RunCommandCaptured(const QStringList &Command, const QString &Folder);

// Hands a file name or address to the desktop to open; failures are not reported.
void ShellOpen(const QString &Target);
// The same; always true.
bool OpenLink(const QString &Target);
