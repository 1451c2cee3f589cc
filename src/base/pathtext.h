#pragma once

#include <QString>

// The text before the first Delimiter, or empty when it does not occur.
QString CopyUpTo(const QString &source, const QString &delimiter);
// Runs of characters other than the blank (code 32).
int CountWords(const QString &text);
// The temporary folder in its long form, ending with "/".
QString GetTempFolder();
// The absolute, symlink-free form of an existing path; empty when it does not exist.
QString GetLongPath(const QString &path);
// Linux has no short names: the path itself.
QString GetShortPath(const QString &path);
