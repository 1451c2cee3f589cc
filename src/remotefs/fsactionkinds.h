#pragma once

// The action kinds of the item operations: rename, reload, insert child, load, save, delete,
// create file and create folder. The drop action is in fsactiondragdrop.h.

#include "remotefs/fsaction.h"
#include "remotefs/fsreloadlist.h"

#include <QByteArray>

class TFSActionRename : public TFSAction
{
public:
    TFSActionRename(const IFSBaseItem &item, const QString &newName);
    QString GetNewName() const { return m_newName; }
    QString GetOldName() const { return m_oldName; }
    QString GetCaption() const override;

protected:
    bool DoExecute() override;

private:
    QString m_newName;
    QString m_oldName;
};

class TFSActionReload : public TFSAction
{
public:
    explicit TFSActionReload(const IFSBaseItem &item);
    QList<IFSBaseItem> GetAdded() const { return m_added; }
    QList<IFSBaseItem> GetRemoved() const { return m_removed; }
    void SetReloadList(const IFSReloadList &list) { m_reloadList = list; }
    QString GetCaption() const override;

protected:
    bool DoExecute() override;

private:
    void Merge();

    bool m_loadResult = false;
    IFSReloadList m_reloadList;
    QList<IFSBaseItem> m_added;
    QList<IFSBaseItem> m_removed;
};

class TFSActionInsertChild : public TFSAction
{
public:
    TFSActionInsertChild(const IFSBaseItem &folder, int index, const IFSBaseItem &child);
    IFSBaseItem GetChildItem() const { return m_childItem; }
    int GetIndex() const { return m_index; }

protected:
    bool DoExecute() override;

private:
    IFSBaseItem m_childItem;
    int m_index;
};

// Loads a whole file into memory. The content is one buffer, filled in place.
class TFSActionLoadStream : public TFSAction
{
public:
    explicit TFSActionLoadStream(const IFSFileItem &file);
    IFSFileItem GetFileItem() const { return m_fileItem; }
    // The content, once the action is done; empty before.
    QByteArray GetStream() const;
    // The buffer the file operation fills.
    QByteArray &Stream() { return m_stream; }
    QString GetCaption() const override;

protected:
    bool DoExecute() override;

private:
    IFSFileItem m_fileItem;
    QByteArray m_stream;
};

// Saves content into a file. The content is shared with the caller's buffer (copy-on-write),
// so a large save holds one copy of the text.
class TFSActionSaveStream : public TFSAction
{
public:
    TFSActionSaveStream(const IFSFileItem &file, const QByteArray &content);
    IFSFileItem GetFileItem() const { return m_fileItem; }
    const QByteArray &Stream() const { return m_stream; }
    QString GetCaption() const override;

protected:
    bool DoExecute() override;

private:
    IFSFileItem m_fileItem;
    QByteArray m_stream;
};

class TFSActionDeleteChild : public TFSAction
{
public:
    TFSActionDeleteChild(const IFSBaseItem &folder, const IFSBaseItem &child);
    IFSBaseItem GetChildItem() const { return m_childItem; }
    QString GetCaption() const override;

protected:
    bool DoExecute() override;
    bool DoAfterChildren() override;

private:
    IFSBaseItem m_childItem;
};

class TFSActionCreateFile : public TFSAction
{
public:
    TFSActionCreateFile(const IFSDirectoryItem &folder, bool ask, const QString &fileName);
    IFSDirectoryItem GetFolder() const { return m_folder; }
    QString GetFileName() const { return m_fileName; }
    IFSFileItem GetCreatedItem() const { return m_createdItem; }
    void SetCreatedItem(const IFSFileItem &item) { m_createdItem = item; }
    bool IsDeclined() const { return m_declined; }
    QString GetCaption() const override;

protected:
    bool DoExecute() override;

private:
    QString m_fileName;
    IFSFileItem m_createdItem;
    IFSDirectoryItem m_folder;
    bool m_ask;
    bool m_declined = false;
};

class TFSActionCreateDirectory : public TFSAction
{
public:
    TFSActionCreateDirectory(const IFSDirectoryItem &folder, const QString &folderName);
    IFSDirectoryItem GetFolder() const { return m_folder; }
    QString GetFolderName() const { return m_folderName; }
    IFSDirectoryItem GetCreatedItem() const { return m_createdItem; }
    void SetCreatedItem(const IFSDirectoryItem &item) { m_createdItem = item; }
    QString GetCaption() const override;

protected:
    bool DoExecute() override;

private:
    QString m_folderName;
    IFSDirectoryItem m_createdItem;
    IFSDirectoryItem m_folder;
};

// Refuses a name that cannot be one entry of a folder: empty, ".", "..", or containing "/",
// "\\" or NUL, and for remote names also CR or LF (they would split a protocol command).
// Raises EFSError naming it.
void CheckEntryName(const QString &name, bool remote = false);
