/*
 * Small helpers that cut text, count words and resolve paths; GetTempFolder builds on GetLongPath
 * and keeps the unresolved path when that comes back empty.
 */
#include "base/pathtext.h"

#include <QDir>
#include <QFileInfo>

QString CopyUpTo(const QString &source, const QString &delimiter)
{
    const qsizetype at = source.indexOf(delimiter);
    return at < 0 ? QString() : source.left(at);
}

int CountWords(const QString &text)
{
    int words = 0;
    bool inWord = false;
    for (QChar c : text) {
        // Only code 32 parts words: two letters with a tab between them count as one word.
        const bool blank = c == QLatin1Char(' ');
        if (!blank && !inWord)
            ++words;
        inWord = !blank;
    }
    return words;
}

QString GetTempFolder()
{
    QString path = GetLongPath(QDir::tempPath());
    if (path.isEmpty())
        path = QDir::tempPath();
    return path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/');
}

QString GetLongPath(const QString &path)
{
    if (path.isEmpty())
        return {};
    return QFileInfo(path).canonicalFilePath();
}

QString GetShortPath(const QString &path)
{
    return path;
}
