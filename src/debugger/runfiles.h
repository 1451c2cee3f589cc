#pragma once

#include <QHash>
#include <QSet>
#include <QString>

// What a run does with a document.
enum class TRunKind { Php, Html, Other };

// The files of one run or preview.
struct TRunPlan
{
    TRunKind Kind = TRunKind::Other;
    // The script given to the interpreter (PHP only).
    QString Input;
    // The document's text goes to Input (PHP) or Shown (HTML, other) first.
    bool WriteCopy = false;
    // The page shown: the run's output (PHP) or the document or its copy.
    QString Shown;
    // The document's own file; empty when it has none on disk.
    QString Document;
};

// The working files of runs: where copies and outputs go, and which files the
// program wrote. A name in the way that the program did not write is never
// overwritten: the file takes a free name beside it. Only registered files
// are ever deleted.
class TRunFiles
{
public:
    // Whether the file name matches one of the masks ("*.php;*.inc"), each as a
    // whole (case-sensitive, as the file system is).
    static bool MatchesMasks(const QString &fileName, const QString &masks);
    // PHP or HTML by the extension lists, else by the highlighter of a
    // document without a file ("PHP", "HTML").
    static TRunKind KindOf(const QString &fileName, const QString &highlighter,
                           const QString &phpMasks, const QString &htmlMasks);

    // The plan for a document: documentFile is its local file (empty when it
    // has none), shortName its name part, tempDir the folder for documents
    // without a file.
    TRunPlan Plan(TRunKind kind, const QString &documentFile, const QString &shortName,
                  bool modified, const QString &tempDir);

    // wanted itself when it is free or the program's own, else the first of
    // "~2~name", "~3~name", ... in its folder that is.
    QString FreeName(const QString &wanted) const;
    void Register(const QString &path);
    bool IsRegistered(const QString &path) const;
    // Deletes a registered file; false for anything else.
    bool Remove(const QString &path);
    // Deletes every registered file that is still there.
    void RemoveAll();

    // The registered files that belong to owner (the document a run was made for):
    // Release deletes them, when that document's window closes.
    void Own(const void *owner, const QString &path);
    void Release(const void *owner);

    // Keeps the registered files and the temporary folder listed in the file journal
    // (removed with RemoveAll), so that a start after a crash removes them.
    void SetJournal(const QString &journal, const QString &tempFolder);
    // "working_copies_<pid>.txt": the journal of one process.
    static QString JournalName(qint64 pid);
    // Removes the files and folders named by the journals in folder whose process
    // is gone, then those journals. Only names the program gives its working copies
    // ("~..." files, folders under the system's temporary folder) are removed.
    static void RemoveLeftovers(const QString &folder);

private:
    void writeJournal() const;
    QSet<QString> m_registered;
    QHash<const void *, QSet<QString>> m_owned;
    QString m_journal;
    QString m_tempFolder;
};
