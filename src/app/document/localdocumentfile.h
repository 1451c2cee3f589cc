#pragma once

#include "base/idocumentfile.h"

// A document file on the local disk. Reads whole files; writes through
// QSaveFile, so a failed save leaves the old file as it was.
class TLocalDocumentFile : public IDocumentFile
{
public:
    explicit TLocalDocumentFile(const QString &path); // cleaned to absolute form

    QString Path() const override { return m_path; }
    QString Name() const override;
    QString ParentPath() const override;
    bool IsLocal() const override { return true; }

    void Load(QObject *context, Handler done) override;
    void Save(const QByteArray &data, QObject *context, Handler done) override;
    void Rename(const QString &newName, QObject *context, Handler done) override;

    // The work itself, done at once (the handlers above only defer the answer).
    TDocumentFileResult LoadNow() const;
    TDocumentFileResult SaveNow(const QByteArray &data) const;
    TDocumentFileResult RenameNow(const QString &newName);

private:
    QString m_path;
};

namespace DocumentFiles {
// Makes the file object for a name: "ftp://" and "sftp://" names through the
// remote factory (none until the file-system part sets it), anything else as a
// local file. nullptr when the name cannot be served.
// opening: the file is opened as a document for the user, who may be asked for
// what its address lacks (a password).
TDocumentFilePtr ForName(const QString &name, bool opening = false);
// Set by the part that serves remote files.
void SetRemoteFactory(std::function<TDocumentFilePtr(const QString &name, bool opening)> factory);
} // namespace DocumentFiles
