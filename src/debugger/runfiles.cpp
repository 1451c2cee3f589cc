/*
 * Chooses where a run's copy and output go and keeps the set of paths the program may overwrite or
 * delete. Plan takes names from FreeName and registers them; Own then ties registered paths to a
 * document, and Release drops them with it. Changes to the set are written to a journal, which
 * RemoveLeftovers reads at a later start if the process ended without RemoveAll.
 */
#include "debugger/runfiles.h"

#include "base/safefile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <csignal>

bool TRunFiles::MatchesMasks(const QString &fileName, const QString &masks)
{
    const QString name = QFileInfo(fileName).fileName();
    if (name.isEmpty())
        return false;
    for (const QString &mask : masks.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString trimmed = mask.trimmed();
        if (trimmed.isEmpty())
            continue;
        // The converted pattern is anchored at both ends: "*.php" takes "a.php" but not
        // "a.php.bak".
        const QRegularExpression re(QRegularExpression::wildcardToRegularExpression(trimmed));
        if (re.match(name).hasMatch())
            return true;
    }
    return false;
}

TRunKind TRunFiles::KindOf(const QString &fileName, const QString &highlighter,
                           const QString &phpMasks, const QString &htmlMasks)
{
    // A file name decides alone: "notes.txt" is Other even when it is highlighted as PHP.
    if (!fileName.isEmpty()) {
        if (MatchesMasks(fileName, phpMasks))
            return TRunKind::Php;
        if (MatchesMasks(fileName, htmlMasks))
            return TRunKind::Html;
        return TRunKind::Other;
    }
    if (highlighter == QLatin1String("PHP"))
        return TRunKind::Php;
    if (highlighter == QLatin1String("HTML"))
        return TRunKind::Html;
    return TRunKind::Other;
}

TRunPlan TRunFiles::Plan(TRunKind kind, const QString &documentFile, const QString &shortName,
                         bool modified, const QString &tempDir)
{
    TRunPlan plan;
    plan.Kind = kind;
    plan.Document = documentFile;
    const bool onDisk = !documentFile.isEmpty();
    const QString folder =
        onDisk ? QFileInfo(documentFile).absolutePath() : QDir(tempDir).absolutePath();
    const QString name = onDisk ? QFileInfo(documentFile).fileName() : shortName;
    auto at = [&folder](const QString &fileName) { return folder + QLatin1Char('/') + fileName; };
    const QString htm = QStringLiteral(".htm");
    switch (kind) {
    case TRunKind::Php:
        // A saved, unchanged script runs in place: /w/a.php gives the page /w/~a.php.htm.
        if (onDisk && !modified) {
            plan.Input = documentFile;
            plan.Shown = FreeName(at(QLatin1Char('~') + name + htm));
        } else {
            // The copy /w/~a.php lies beside the original, so paths relative to the script's
            // folder still hold. Its page, /w/~~a.php.htm, has a second tilde and so differs from
            // the page of the saved file.
            plan.Input = FreeName(at(QLatin1Char('~') + name));
            plan.WriteCopy = true;
            plan.Shown = FreeName(at(QStringLiteral("~~") + name + htm));
            Register(plan.Input);
        }
        Register(plan.Shown);
        break;
    case TRunKind::Html:
    case TRunKind::Other:
        if (onDisk && !modified) {
            plan.Shown = documentFile;
        } else {
            // Only a page without a file gets ".htm" added; a modified file on disk keeps its own
            // ending, as in "~~b.html".
            const bool page = kind == TRunKind::Html && !onDisk;
            plan.Shown = FreeName(at(QStringLiteral("~~") + name + (page ? htm : QString())));
            plan.WriteCopy = true;
            Register(plan.Shown);
        }
        break;
    }
    return plan;
}

namespace {
// A dangling link is in the way, too: writing there would follow it.
bool taken(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}
} // namespace

QString TRunFiles::FreeName(const QString &wanted) const
{
    // The program's own file is used again, so repeated runs do not pile up numbered names.
    if (!taken(wanted) || IsRegistered(wanted))
        return wanted;
    const QFileInfo info(wanted);
    for (int n = 2;; ++n) {
        // "~a.php.htm" becomes "~2~a.php.htm". The leading tilde must stay, as RemoveLeftovers
        // deletes no file without it.
        const QString candidate = info.absolutePath() + QLatin1Char('/') + QLatin1Char('~') +
                                  QString::number(n) + info.fileName();
        if (!taken(candidate) || IsRegistered(candidate))
            return candidate;
    }
}

void TRunFiles::Register(const QString &path)
{
    // Absolute paths are the keys, so a relative and a full spelling of one file count as the same
    // entry.
    const QString absolute = QFileInfo(path).absoluteFilePath();
    if (m_registered.contains(absolute))
        return;
    m_registered.insert(absolute);
    writeJournal();
}

bool TRunFiles::IsRegistered(const QString &path) const
{
    return m_registered.contains(QFileInfo(path).absoluteFilePath());
}

bool TRunFiles::Remove(const QString &path)
{
    if (!IsRegistered(path))
        return false;
    // A file that is already gone counts as removed. The path stays registered; Release takes it
    // out itself.
    return QFile::remove(path) || !QFileInfo::exists(path);
}

void TRunFiles::RemoveAll()
{
    for (const QString &path : std::as_const(m_registered))
        QFile::remove(path);
    m_registered.clear();
    m_owned.clear();
    if (!m_journal.isEmpty())
        QFile::remove(m_journal);
}

void TRunFiles::Own(const void *owner, const QString &path)
{
    // Paths that are not registered are ignored, so Register has to come before Own.
    if (IsRegistered(path))
        m_owned[owner].insert(QFileInfo(path).absoluteFilePath());
}

void TRunFiles::Release(const void *owner)
{
    // The entry leaves m_owned here, so a second Release for the same owner finds nothing and
    // leaves the journal alone.
    const QSet<QString> files = m_owned.take(owner);
    for (const QString &path : files) {
        Remove(path);
        m_registered.remove(path);
    }
    if (!files.isEmpty())
        writeJournal();
}

QString TRunFiles::JournalName(qint64 pid)
{
    return QStringLiteral("working_copies_%1.txt").arg(pid);
}

void TRunFiles::SetJournal(const QString &journal, const QString &tempFolder)
{
    m_journal = journal;
    m_tempFolder = tempFolder;
    writeJournal();
}

void TRunFiles::writeJournal() const
{
    if (m_journal.isEmpty())
        return;
    // Each line has a two-character mark, "D " or "F ", which RemoveLeftovers tests and cuts off
    // with mid(2).
    QStringList lines;
    if (!m_tempFolder.isEmpty())
        lines << QStringLiteral("D ") + m_tempFolder;
    for (const QString &path : std::as_const(m_registered))
        lines << QStringLiteral("F ") + path;
    // Best effort: a journal that cannot be written only costs the clean-up after a crash.
    TSafeFile::writeLines(m_journal, lines, TSafeFile::TextFormat::Utf8);
}

void TRunFiles::RemoveLeftovers(const QString &folder)
{
    const QDir dir(folder);
    const QRegularExpression journalName(QStringLiteral("^working_copies_(\\d+)\\.txt$"));
    // The closing slash keeps a neighbour such as /tmpfiles from passing as a folder inside /tmp.
    const QString temp = QDir(QDir::tempPath()).canonicalPath() + QLatin1Char('/');
    const QStringList names = dir.entryList({QStringLiteral("working_copies_*.txt")}, QDir::Files);
    for (const QString &name : names) {
        const QRegularExpressionMatch m = journalName.match(name);
        if (!m.hasMatch())
            continue;
        // Signal 0 only asks whether the process exists; EPERM means that it does, under another
        // user. A number too large to convert becomes 0 and counts as a process that is gone.
        const qint64 pid = m.captured(1).toLongLong();
        // A running program keeps its own files, this one's included.
        if (pid == QCoreApplication::applicationPid() ||
            (pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno == EPERM)))
            continue;
        for (const QString &line : TSafeFile::readLines(dir.filePath(name))) {
            // A folder is compared by its canonical path, with links and ".." resolved. For a
            // missing folder that path is empty, so the test sees just "/" and fails.
            const QString path = line.mid(2);
            if (line.startsWith(QLatin1String("F ")) &&
                QFileInfo(path).fileName().startsWith(QLatin1Char('~')))
                QFile::remove(path);
            else if (line.startsWith(QLatin1String("D ")) && !path.isEmpty() &&
                     (QDir(path).canonicalPath() + QLatin1Char('/')).startsWith(temp) &&
                     QDir(path).canonicalPath() + QLatin1Char('/') != temp)
                QDir(path).removeRecursively();
        }
        // The journal goes last, so a clean-up that is cut short can be repeated from it.
        QFile::remove(dir.filePath(name));
    }
}
