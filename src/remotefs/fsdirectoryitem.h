#pragma once

#include "remotefs/fsfilebase.h"

// A folder of a real file system. Besides its own operations it carries the generic transfer
// and recursive delete, which work through item operations alone, so any two kinds of folder
// exchange content without code for the pair.
class TFSDirectoryItem : public TFSFileBase
{
public:
    TFSDirectoryItem(bool async, const QString &path);
    ~TFSDirectoryItem() override;

    virtual IFSFileBase FindChild(const QString &name) const = 0;
    IFSActionCreateFile CreateFile(const QString &name, const TFSActionHandler &handler = {});
    IFSActionCreateDirectory CreateDirectory(const QString &name,
                                             const TFSActionHandler &handler = {});

    virtual bool DoCreateFile(TFSActionCreateFile &action) { return false; }
    virtual bool DoCreateDirectory(TFSActionCreateDirectory &action) { return false; }
    bool DoDragDrop(TFSActionDragDrop &action) override;
    // The generic step of a delete: true when the child can go now (a file, or an emptied
    // folder); for a folder with content it adds the child deletes and says false.
    bool DoDeleteChild(TFSActionDeleteChild &action) override;

    // True when walking into this folder would loop (a link back to one of its ancestors).
    virtual bool IsLinkLoop() const { return false; }

private:
    void ResetTransfer();
    void PlanTransfer(const IFSAction &parent);
    void AskOverwrite();
    void TransferFolder(const IFSAction &parent);
    void TransferChildren(const IFSAction &parent);
    void DeleteChildren(const IFSAction &parent);
    TFSActionHandler Handler(void (TFSDirectoryItem::*method)(const IFSAction &));
    void AfterTargetReload(const IFSAction &action);
    void AfterLoad(const IFSAction &action);
    void AfterCreateFile(const IFSAction &action);
    void AfterSave(const IFSAction &action);
    void AfterCreateDir(const IFSAction &action);
    void AfterSourceReload(const IFSAction &action);
    void AfterDeleteReload(const IFSAction &action);

    // State of the one transfer or recursive delete running into this folder.
    IFSDirectoryItem m_deleteFolder;
    IFSAction m_deleteReload;
    IFSDirectoryItem m_sourceParent;
    IFSFileBase m_sourceItem;
    IFSDirectoryItem m_targetFolder;
    IFSFileBase m_existing;
    uint8_t m_mode = 0;
    TFSActionDragDrop *m_dropAction = nullptr;
    QByteArray m_stream;
    IFSAction m_reloadTarget;
    IFSAction m_reloadSource;
    IFSAction m_createFileAction;
    IFSAction m_createDirAction;
    IFSAction m_loadAction;
    IFSAction m_saveAction;
};
