#pragma once

#include <QString>

// Remote paths use "/" only; the account root is the empty path.

// True when the 1-based index names a "/" of text.
bool IsSlashAt(const QString &text, int index);
// One final "/" removed ("/" gives the empty path).
QString ExcludeTrailingSlash(const QString &path);
// Exactly one final "/" (the empty path gives "/").
QString IncludeTrailingSlash(const QString &path);
// Up to and including the last "/"; empty when there is none.
QString ExtractRemotePath(const QString &path);
// After the last "/"; the whole text when there is none.
QString ExtractRemoteFileName(const QString &path);
