#pragma once

#include <QString>

// The names the file browser accepts for the files and folders it makes or
// renames: one plain name inside the folder, never a path.
class TFileBrowserNames
{
public:
    // Not empty, not "." or "..", without "/" or NUL.
    static bool IsPlainName(const QString &name);
    // The path of name inside folder; empty when folder is empty or name is not plain.
    static QString PathIn(const QString &folder, const QString &name);
};
