/*
 * Reads and edits single settings in a php.ini and asks a PHP interpreter about its setup. Read()
 * and Write() share the same helpers: splitKeepingEnds() cuts the file into lines with their line
 * ends, and findKey() locates the value inside a line, so both act on the first active line that
 * holds the key, in whatever section it stands. ProfilerOutputDir() builds on Read() and needs the
 * Xdebug major version, since ProfilerKey() depends on it. XdebugMajor() and LoadedConfiguration()
 * each run a child process and block until it ends or ten seconds pass.
 */
#include "panels/phpinifile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>

namespace {
// "key = value ; comment" with the value's span in the line.
struct KeyLine
{
    // A negative start means that the line does not set the key. An empty value still counts as
    // found: "key =" gives 5 and 5.
    qsizetype valueStart = -1;
    qsizetype valueEnd = -1;
};

KeyLine findKey(const QByteArray &line, const QByteArray &key)
{
    qsizetype i = 0;
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
        ++i;
    if (!line.mid(i).startsWith(key))
        return {};
    i += key.size();
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
        ++i;
    // Refuses longer keys that merely begin with the wanted one. A commented line has already
    // failed above, as its first non-blank character is ";".
    if (i >= line.size() || line[i] != '=')
        return {};
    ++i;
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
        ++i;
    // Line end and trailing blanks stay outside the span, so Write() puts them back untouched.
    qsizetype end = line.size();
    while (end > i && (line[end - 1] == '\r' || line[end - 1] == '\n' || line[end - 1] == ' ' ||
                       line[end - 1] == '\t'))
        --end;
    return {i, end};
}

// The name comes out in lower case, so Write() compares sections without regard to case.
bool isSection(const QByteArray &line, QByteArray *name = nullptr)
{
    const QByteArray t = line.trimmed();
    if (!t.startsWith('[') || !t.endsWith(']'))
        return false;
    if (name)
        *name = t.mid(1, t.size() - 2).trimmed().toLower();
    return true;
}

// Joining the pieces gives the data back byte for byte; "a\nb" becomes "a\n" and "b", and empty
// data gives no lines.
QList<QByteArray> splitKeepingEnds(const QByteArray &data)
{
    QList<QByteArray> lines;
    qsizetype start = 0;
    while (start < data.size()) {
        qsizetype nl = data.indexOf('\n', start);
        if (nl < 0)
            nl = data.size() - 1;
        lines << data.mid(start, nl - start + 1);
        start = nl + 1;
    }
    return lines;
}

QString unquote(QString v)
{
    // An opening quote turns off the cut at ";", so a semicolon inside quotes survives.
    const qsizetype semicolon = v.startsWith(QLatin1Char('"')) ? -1 : v.indexOf(QLatin1Char(';'));
    if (semicolon >= 0)
        v.truncate(semicolon);
    v = v.trimmed();
    if (v.size() >= 2 && v.startsWith(QLatin1Char('"')) && v.endsWith(QLatin1Char('"')))
        v = v.mid(1, v.size() - 2);
    return v;
}
} // namespace

std::optional<QString> TPhpIniFile::Read(const QString &path, const QString &key)
{
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray k = key.toUtf8();
    for (const QByteArray &line : splitKeepingEnds(file.readAll())) {
        const KeyLine found = findKey(line, k);
        if (found.valueStart >= 0)
            return unquote(
                QString::fromUtf8(line.mid(found.valueStart, found.valueEnd - found.valueStart)));
    }
    return std::nullopt;
}

bool TPhpIniFile::Write(const QString &path, const QString &section, const QString &key,
                        const QString &value, QString &error)
{
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly)) {
        error = in.errorString();
        return false;
    }
    const QByteArray data = in.readAll();
    in.close();
    QList<QByteArray> lines = splitKeepingEnds(data);
    const QByteArray k = key.toUtf8();
    const QByteArray quoted = '"' + value.toUtf8() + '"';
    // A single CRLF anywhere in the file makes the added lines end in CRLF too.
    const QByteArray eol = data.contains("\r\n") ? QByteArray("\r\n") : QByteArray("\n");
    bool done = false;
    for (QByteArray &line : lines) {
        const KeyLine found = findKey(line, k);
        if (found.valueStart < 0)
            continue;
        line = line.left(found.valueStart) + quoted + line.mid(found.valueEnd);
        done = true;
        break;
    }
    if (!done) {
        const QByteArray wanted = section.toUtf8().toLower();
        qsizetype insertAt = -1;
        for (qsizetype i = 0; i < lines.size() && insertAt < 0; ++i) {
            QByteArray name;
            if (!isSection(lines[i], &name) || name != wanted)
                continue;
            insertAt = i + 1;
            // Runs to the next section header or the end of the file.
            while (insertAt < lines.size() && !isSection(lines[insertAt]))
                ++insertAt;
        }
        // Without this, text added at the end would be glued to a last line that has no line end.
        if (insertAt < 0 || insertAt == lines.size())
            if (!lines.isEmpty() && !lines.last().endsWith('\n'))
                lines.last() += eol;
        const QByteArray keyLine = k + " = " + quoted + eol;
        if (insertAt >= 0) {
            // After the section's last non-blank line.
            while (insertAt > 0 && lines[insertAt - 1].trimmed().isEmpty() &&
                   !isSection(lines[insertAt - 1]))
                --insertAt;
            // With "[a]", "x=1", a blank line and "[b]", insertAt goes from 3 back to 2, so the
            // key lands before the blank line.
            lines.insert(insertAt, keyLine);
        } else {
            lines << '[' + section.toUtf8() + ']' + eol << keyLine;
        }
    }
    // QSaveFile writes to a temporary file and replaces the original in commit(), so a failure
    // leaves the old php.ini in place.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly)) {
        error = out.errorString();
        return false;
    }
    for (const QByteArray &line : lines)
        out.write(line);
    // Also reports errors of the writes above, which are not checked one by one.
    if (!out.commit()) {
        error = out.errorString();
        return false;
    }
    return true;
}

QString TPhpIniFile::ProfilerKey(int xdebugMajor)
{
    return xdebugMajor >= 3 ? QStringLiteral("xdebug.output_dir")
                            : QStringLiteral("xdebug.profiler_output_dir");
}

QString TPhpIniFile::DefaultProfilerFolder()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation))
               .filePath(QStringLiteral("velmora/XDebugCache")) +
           QLatin1Char('/');
}

QString TPhpIniFile::ProfilerOutputDir(const QString &phpIni, int xdebugMajor)
{
    const std::optional<QString> named = Read(phpIni, ProfilerKey(xdebugMajor));
    // The returned folder ends with "/" on either path, so callers can append a file name.
    if (named && !named->isEmpty() && QDir().mkpath(*named))
        return named->endsWith(QLatin1Char('/')) ? *named : *named + QLatin1Char('/');
    const QString fallback = DefaultProfilerFolder();
    QDir().mkpath(fallback);
    return fallback;
}

int TPhpIniFile::XdebugMajor(const QString &php, const QString &phpIni)
{
    const QString program =
        php.isEmpty() ? QStandardPaths::findExecutable(QStringLiteral("php")) : php;
    if (program.isEmpty())
        return 3;
    QProcess p;
    QStringList args;
    if (!phpIni.isEmpty())
        args << QStringLiteral("-c") << phpIni;
    args << QStringLiteral("-r") << QStringLiteral("echo phpversion('xdebug');");
    p.start(program, args);
    if (!p.waitForFinished(10000)) {
        // The child is killed and waited for, so that p is not destroyed while it still runs.
        p.kill();
        p.waitForFinished();
        return 3;
    }
    bool ok = false;
    // "3.1.6" gives 3. Without Xdebug the script prints nothing, toInt() fails and the answer is
    // 3.
    const int major =
        QString::fromLatin1(p.readAllStandardOutput()).section(QLatin1Char('.'), 0, 0).toInt(&ok);
    return ok && major > 0 ? major : 3;
}

QString TPhpIniFile::LoadedConfiguration(const QString &php)
{
    QProcess p;
    p.start(php, {QStringLiteral("--ini")});
    if (!p.waitForFinished(10000)) {
        p.kill();
        p.waitForFinished();
        return {};
    }
    const QString marker = QStringLiteral("Loaded Configuration File:");
    for (const QString &line : QString::fromLocal8Bit(p.readAllStandardOutput()).split('\n'))
        if (line.startsWith(marker)) {
            const QString path = line.mid(marker.size()).trimmed();
            // PHP prints "(none)" when it loads no file; that is no existing file, so the result
            // stays empty.
            if (QFileInfo(path).isFile())
                return path;
        }
    return {};
}
