#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// A settings or state file that could not be read: it was moved aside to
// BackupPath (empty: it could not be moved and is left as it is) and the program
// went on with defaults.
struct TDamagedFile
{
    QString Path;
    QString BackupPath;
    QString Reason;
};

// How a reader found a file: not there, read whole, or there but not readable whole
// (cut, garbage, an encoding it cannot be in). A damaged file is never written over.
enum class TFileRead { Missing, Whole, Damaged };

// A reader's verdict on a file it cannot read whole, with the reason where asked for.
inline TFileRead FileDamaged(QString *reason, const QString &why)
{
    if (reason)
        *reason = why;
    return TFileRead::Damaged;
}

// Implemented by the main window: tells the user about damaged files, once.
class IFileProblemReporter
{
public:
    virtual ~IFileProblemReporter() = default;
    virtual void reportDamagedFiles(const QList<TDamagedFile> &files) = 0;
    // Files that could not be written ("path: reason" each).
    virtual void reportWriteFailures(const QStringList &failures) { Q_UNUSED(failures) }
};

// Collects the damaged files of one restore so that the user hears of them in
// one message rather than one box per file.
class TDamagedFiles
{
public:
    // Moves whatever stands at Path (a file, a folder, a link) aside whole and records
    // it, once; returns the backup path. Empty when it cannot be moved: it is then left
    // as it is, recorded all the same, and no write of this run replaces it.
    QString keep(const QString &path, const QString &reason);
    // Records a file that was already moved aside (or held), once.
    void add(const TDamagedFile &file);
    const QList<TDamagedFile> &files() const { return m_files; }
    bool isEmpty() const { return m_files.isEmpty(); }
    // Reports what was collected (nothing when empty) and forgets it.
    void reportTo(IFileProblemReporter *reporter);

private:
    QList<TDamagedFile> m_files;
};

// The damaged files found while the program starts, by whichever part reads them.
// The main window tells the user of all of them in one message once the restore is
// done; each was moved aside before anything could write over it.
TDamagedFiles &StartupDamagedFiles();
