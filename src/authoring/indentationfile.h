#pragma once

#include <QString>
#include <QStringList>

// The indentation that generated CSS rule blocks put in front of their
// declarations, read from "tab.dat" in the program's data folder.
namespace IndentationFile {

// The file in the data folder beside the program ("Data/tab.dat") or, for a program
// installed under a prefix (bin/), in the prefix's "share/velmora/Data"; empty
// when neither exists.
QString Find(const QString &programFolder);
// The file's lines (any line-break style, no empty line after the last break);
// none when it is missing or unreadable.
QStringList ReadLines(const QString &path);

} // namespace IndentationFile
