#pragma once

#include <QString>
#include <QStringList>

// Splits a typed command into arguments the way a shell splits words: blanks
// separate them, '...' keeps everything literally, "..." keeps blanks and
// takes \" and \\ as escapes, and a backslash outside quotes takes the next
// character as it is. Nothing is expanded and no shell ever runs the result.
QStringList SplitToolCommand(const QString &command);
