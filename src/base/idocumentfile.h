#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

// What a document needs of the file its text lives in, local or on a server.
// The file-system folder implements it for remote items; local files have
// TLocalDocumentFile. Completion handlers always run on the main thread, later
// than the call that started the work (never from inside it).
struct TDocumentFileResult
{
    bool done = false; // false: failed, error says why
    QString error;
    QByteArray data; // the bytes read by Load
};

// The files below a folder, by the full names that name files of its kind
// (a remote one as "ftp://user@host:port/path").
struct TDocumentFolderListing
{
    bool done = false; // false: the folder could not be listed, error says why
    QString error;
    QStringList names;
};

class IDocumentFile
{
public:
    using Handler = std::function<void(const TDocumentFileResult &)>;
    using ListHandler = std::function<void(const TDocumentFolderListing &)>;

    virtual ~IDocumentFile() = default;

    virtual QString Path() const = 0;       // local: absolute, "/"-separated; remote: server path
    virtual QString Name() const = 0;       // the last part of the path
    virtual QString ParentPath() const = 0; // ends with "/"
    virtual bool IsLocal() const = 0;
    // The account of a remote file (empty and 0 for a local one).
    virtual QString UserName() const { return {}; }
    virtual QString Host() const { return {}; }
    virtual int Port() const { return 0; }

    // The handler runs only while context lives.
    virtual void Load(QObject *context, Handler done) = 0;
    virtual void Save(const QByteArray &data, QObject *context, Handler done) = 0;
    // Gives the file newName (a name, no folder) in its folder; once done, Path()
    // and Name() answer with the new name. An existing entry of that name is never
    // replaced. Files that cannot be renamed answer with a failure.
    virtual void Rename(const QString &newName, QObject *context, Handler done);
    // Whether Cancel can cut the file's load or save short (work on a server can stall;
    // a local file's cannot be cut).
    virtual bool CanCancel() const { return false; }
    // Cuts the running load or save short: its handler then reports the failure, and the
    // file stays as it was.
    virtual void Cancel() {}
    // Refreshes the listing of the folder that holds the file, so that file
    // views show its new date and size; nothing where no such listing exists.
    virtual void ReloadParent() {}
    // Takes the path as a folder and lists the files below it, those of its
    // subfolders too with includeSubDir (symbolic links and the version-control
    // folders CVS, .svn, .git and .hg are not entered). Files that cannot list
    // answer with a failure.
    virtual void ListFolder(bool includeSubDir, QObject *context, ListHandler done);
};

using TDocumentFilePtr = std::shared_ptr<IDocumentFile>;

namespace DocumentFiles {
bool IsRemoteName(const QString &name);
// A local name in its one comparable form: absolute, cleaned, "/"-separated.
QString CleanLocalPath(const QString &name);
} // namespace DocumentFiles
