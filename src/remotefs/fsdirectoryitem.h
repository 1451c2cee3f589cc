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
    // One drop's state, shared by its steps.
    struct TFSTransferState
    {
        TFSActionDragDrop *dropAction = nullptr;
        uint8_t mode = 0;
        IFSDirectoryItem sourceParent;
        IFSFileBase sourceItem;
        IFSDirectoryItem targetFolder;
        IFSFileBase existing;
        QByteArray stream;
    };
    using Transfer = std::shared_ptr<TFSTransferState>;

    static void ResetTransfer(const Transfer &t);
    void PlanTransfer(const Transfer &t, const IFSAction &parent);
    void AskOverwrite(const Transfer &t);
    void TransferFolder(const Transfer &t, const IFSAction &parent);
    void TransferChildren(const Transfer &t, const IFSAction &parent);
    void DeleteChildren(const IFSDirectoryItem &folder, const IFSAction &parent);
    template <typename State>
    TFSActionHandler Handler(void (TFSDirectoryItem::*method)(const State &, const IFSAction &),
                             State state);
    void AfterTargetReload(const Transfer &t, const IFSAction &action);
    void AfterLoad(const Transfer &t, const IFSAction &action);
    void AfterCreateFile(const Transfer &t, const IFSAction &action);
    void AfterSave(const Transfer &t, const IFSAction &action);
    void AfterCreateDir(const Transfer &t, const IFSAction &action);
    void AfterSourceReload(const Transfer &t, const IFSAction &action);
    void AfterDeleteReload(const IFSDirectoryItem &folder, const IFSAction &action);
};
