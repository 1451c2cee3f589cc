#pragma once

#include "tools/searchenginelist.h"
#include "tools/searchsettings.h"

#include <QByteArrayView>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>
#include <QSet>

class ISearchEditor;
class TSearchMatcher;

// The one find-and-replace engine. A request is the settings (text, method,
// scope, switches) and a mode:
// 1 find, 2 find all, 3 replace (each confirmed), 4 replace all, 5 find next,
// 6 find previous.
// Find-all and replace-all over editors search line by line and record every
// hit; over files (project files, a folder) they run through OnRunWorker, off
// the main thread, and touch no editor.
class TVmWebSearchEngine
{
public:
    struct TSearchEngineCurrentDoc
    {
        QString FileName;
        ISearchEditor *Edit = nullptr;
    };
    using TSearchEngineAddDoc = std::function<void(const QString &, ISearchEditor *)>;
    enum class TReplaceAnswer { Yes, No, Cancel, All };

    TVmWebSearchEngine();
    ~TVmWebSearchEngine();

    // The active document; left empty without one.
    std::function<void(TSearchEngineCurrentDoc &)> OnGetCurrentDoc;
    // Calls its argument once per open document, in window order.
    std::function<void(const TSearchEngineAddDoc &)> OnGetAllDocs;
    // The project's files, full paths.
    std::function<void(QStringList &)> OnGetProjectFiles;
    // Asked before each replacement of a confirmed replace; the hit is selected.
    std::function<TReplaceAnswer(ISearchEditor *, const QString &found)> OnConfirmReplace;
    // A single-occurrence request found nothing: the sound and the message.
    std::function<void(const QString &message)> OnNoMatch;
    // Runs the file-scope work and returns when it has ended; the work checks
    // Cancelled. Without a handler the work runs on the calling thread.
    std::function<void(const std::function<void()> &work)> OnRunWorker;
    // A folder given as an "ftp://" or "sftp://" address is listed, read and
    // written back through these, called on the worker; each returns when its
    // work has ended, false with the reason when it failed.
    std::function<bool(const QString &folder, bool includeSubDir, QStringList &names,
                       QString &error)>
        OnListRemoteFolder;
    std::function<bool(const QString &name, QByteArray &data, QString &error)> OnReadRemoteFile;
    std::function<bool(const QString &name, const QByteArray &data, QString &error)>
        OnWriteRemoteFile;

    TSearchSettings Settings;
    // The threads a local folder or project find or replace runs on; 0 chooses
    // by the machine's processors (and for a find, their load: at most four).
    int WorkerThreads = 0;

    // True exactly when a single-occurrence request searched the current
    // document and found nothing (OnNoMatch has then been called).
    bool Execute(int mode);
    // Stops a running file-scope request at its next file or folder entry.
    void CancelSearch() { Cancelled = true; }

    const TSearchEngineList &Results() const { return m_results; }
    int ReplacedCount = 0;
    int ChangedDocCount = 0;
    std::atomic<bool> Cancelled{false};
    // Why the last request could not run (an invalid pattern, an unreachable
    // folder); empty when it ran.
    QString ErrorText;
    // Files with hits that a replace-all left untouched, "path: reason" each.
    QStringList UntouchedFiles;
    // Files that a replace-all rewrote.
    QStringList ChangedFiles;
    // Files of a file-scope replace-all that are open as documents: their text was
    // changed in the editor as one undo step, and is not saved yet.
    QStringList ChangedDocuments;

    // Files below folder (symbolic links and other non-regular entries are
    // left out; the four version-control folders are not entered).
    static QStringList WalkFolder(const QString &folder, bool includeSubDir,
                                  const std::atomic<bool> *cancelled = nullptr);
    // The masks of a mask text: split at ";", empty pieces dropped.
    static QStringList SplitMasks(const QString &masks);
    // "*" any run, "?" one character, anything else exactly (case matters).
    static bool MatchWildcard(const QString &name, const QString &mask);
    static bool MatchesMasks(const QString &path, const QStringList &masks);

    // The line search over entries of a document or file; F is the 0-based
    // line of the first entry. Records hits under name; in replace-all the
    // entries are changed in place. True when an entry changed. hitLines gets
    // the lines with hits, hitCount is raised by the number of hits.
    bool SearchLines(const QString &name, QStringList &lines, int first,
                     const TSearchMatcher &matcher, int mode, QList<int> *hitLines = nullptr,
                     int *hitCount = nullptr, TSearchEngineList *into = nullptr);

private:
    bool searchEditor(const QString &name, ISearchEditor *edit, const TSearchMatcher &matcher);
    void lineSearchEditor(const QString &name, ISearchEditor *edit, const TSearchMatcher &matcher);
    bool singleSearchEditor(ISearchEditor *edit, const TSearchMatcher &matcher);
    // openFiles: the files open as documents (by QDir::cleanPath), which the worker
    // passes over; they are searched in their editors afterwards.
    void workerExecute(const QStringList &projectFiles, const QSet<QString> &openFiles);
    // A hit line of a UTF-8 file, in the thread's read buffer until the file's
    // item takes it.
    struct THitLine
    {
        QByteArrayView Bytes;
        qsizetype Start = 0; // in the file, when its bytes are taken over
        TSearchEngineItem Item;
    };
    // What one worker thread found in its files.
    struct TFilesOutcome
    {
        TSearchEngineList Results;
        int ReplacedCount = 0;
        int ChangedDocCount = 0;
        QStringList UntouchedFiles;
        QStringList ChangedFiles;
        // Files in scope that are open as documents.
        QStringList OpenFiles;
        // The thread's read buffer, kept from file to file.
        QByteArray Buffer;
        // Kept from file to file as well: a file's hit lines, and a line decoded.
        std::vector<THitLine> HitLines;
        QString Wide;
    };
    // A local file is opened as name in folder (a descriptor, or AT_FDCWD
    // with the full path); path names it in the results.
    void searchFile(const QString &path, int folder, const QString &name,
                    const TSearchMatcher &matcher, TFilesOutcome &out);
    void findInText(const QString &name, const QString &text, const TSearchMatcher &matcher,
                    TSearchEngineList &into);
    // The find over a UTF-8 file's bytes from begin (after a byte-order mark):
    // only the lines that hold needle (in lower case when caseless: compared
    // without regard to ASCII case) are decoded and searched.
    // The item of a file that is mostly hit lines takes its bytes from owner
    // (which holds data), leaving owner empty.
    void findInUtf8(const QString &name, QByteArrayView data, qsizetype begin,
                    QByteArrayView needle, bool caseless, const TSearchMatcher &matcher,
                    TFilesOutcome &out, QByteArray *owner);

    TSearchEngineList m_results;
    int m_mode = 0;
    // The files of the last file-scope request that are open as documents.
    QStringList m_openInScope;
};
