/*
 * Finds the indentation file by trying two fixed places relative to the program folder, and reads
 * it into lines; a failure at either step shows as an empty result, and ReadLines accepts the
 * empty path that Find may return.
 */
#include "authoring/indentationfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace IndentationFile {

QString Find(const QString &programFolder)
{
    const QDir program(programFolder);
    const QStringList candidates = {
        program.filePath(QStringLiteral("Data/tab.dat")),
        program.filePath(QStringLiteral("../share/velmora/Data/tab.dat")),
    };
    for (const QString &path : candidates) {
        const QString clean = QDir::cleanPath(path);
        if (QFileInfo(clean).isFile())
            return clean;
    }
    return {};
}

QStringList ReadLines(const QString &path)
{
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return {};
    QString text = QString::fromUtf8(file.readAll());
    if (text.isEmpty())
        return {};
    // "\r\n" must come first among the alternatives, or a Windows line break would count as two
    // and add an empty line.
    static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
    QStringList lines = text.split(breaks);
    // A line break ends the last line; it does not start another.
    if (lines.size() > 1 && lines.back().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace IndentationFile
