#include "remotefs/fsdirectoryitem.h"

#include "remotefs/fsactiondragdrop.h"
#include "remotefs/fsactionkinds.h"
#include "remotefs/fserror.h"
#include "remotefs/fsfileitem.h"
#include "remotefs/fsuserprompt.h"

namespace {

// A step that only fails: it makes its parent fail with a reason (or none for a declined
// overwrite) once the steps before it have run.
class TFSActionFail : public TFSAction
{
public:
    TFSActionFail(const IFSBaseItem &item, const QString &message)
        : TFSAction(item), m_message(message)
    {
    }

protected:
    bool DoExecute() override
    {
        if (!m_message.isEmpty())
            throw EFSError(m_message);
        return false;
    }

private:
    QString m_message;
};

} // namespace

TFSDirectoryItem::TFSDirectoryItem(bool async, const QString &path) : TFSFileBase(async, path) {}

TFSDirectoryItem::~TFSDirectoryItem() = default;

IFSActionCreateFile TFSDirectoryItem::CreateFile(const QString &name,
                                                 const TFSActionHandler &handler)
{
    auto action = std::make_shared<TFSActionCreateFile>(self<TFSDirectoryItem>(), true, name);
    RunAction(action, rmDefault, handler);
    return action;
}

IFSActionCreateDirectory TFSDirectoryItem::CreateDirectory(const QString &name,
                                                           const TFSActionHandler &handler)
{
    auto action = std::make_shared<TFSActionCreateDirectory>(self<TFSDirectoryItem>(), name);
    RunAction(action, rmDefault, handler);
    return action;
}

TFSActionHandler TFSDirectoryItem::Handler(void (TFSDirectoryItem::*method)(const IFSAction &))
{
    std::weak_ptr<TFSBaseItem> weak = weak_from_this();
    return TFSActionHandler([weak, method](const IFSAction &action) {
        if (auto item = std::dynamic_pointer_cast<TFSDirectoryItem>(weak.lock()))
            (item.get()->*method)(action);
    });
}

void TFSDirectoryItem::ResetTransfer()
{
    m_sourceParent.reset();
    m_sourceItem.reset();
    m_targetFolder.reset();
    m_existing.reset();
    m_stream = QByteArray();
}

bool TFSDirectoryItem::DoDragDrop(TFSActionDragDrop &drop)
{
    ResetTransfer();
    auto sourceParent = FSSupports<TFSDirectoryItem>(drop.GetSourceParent());
    auto target = FSSupports<TFSDirectoryItem>(drop.GetTarget());
    if (!sourceParent || !target)
        return false;
    if (target == sourceParent)
        return true;
    m_dropAction = &drop;
    m_mode = drop.GetMode();
    m_sourceParent = sourceParent;
    m_targetFolder = target;
    m_sourceItem = FSSupports<TFSFileBase>(drop.GetDraggedItem());
    if (!m_sourceItem)
        return false;
    IFSAction self = drop.shared_from_this();
    if (m_targetFolder->GetLoadState() == lsLoaded) {
        drop.RunInMainThread([&] { PlanTransfer(self); });
    } else {
        m_reloadTarget = std::make_shared<TFSActionReload>(m_targetFolder);
        m_reloadTarget->AddHandler(Handler(&TFSDirectoryItem::AfterTargetReload));
        drop.AddChild(m_reloadTarget);
    }
    return false;
}

void TFSDirectoryItem::AfterTargetReload(const IFSAction &action)
{
    m_reloadTarget.reset();
    if (action->GetState() != TFSAction::asDone) {
        ResetTransfer();
        return;
    }
    PlanTransfer(action);
}

void TFSDirectoryItem::PlanTransfer(const IFSAction &parent)
{
    if (!m_sourceItem || !m_targetFolder)
        return;
    const QString name = m_sourceItem->GetName();
    m_existing = m_targetFolder->FindChild(name);
    if (auto file = FSSupports<TFSFileItem>(m_sourceItem)) {
        if (m_existing) {
            if (!FSSupports<TFSFileItem>(m_existing)) {
                parent->AddChild(std::make_shared<TFSActionFail>(
                    m_targetFolder, QStringLiteral("Cannot replace folder \"%1\" with a file")
                                        .arg(m_existing->GetDisplayPath())));
                ResetTransfer();
                return;
            }
            AskOverwrite();
            const int answer = m_dropAction->GetRoot()->GetGroupAnswer();
            if (answer == IFSUserPrompt::No || answer == IFSUserPrompt::NoToAll) {
                parent->AddChild(std::make_shared<TFSActionFail>(m_targetFolder, QString()));
                ResetTransfer();
                return;
            }
        }
        m_loadAction = std::make_shared<TFSActionLoadStream>(file);
        m_loadAction->AddHandler(Handler(&TFSDirectoryItem::AfterLoad));
        parent->AddChild(m_loadAction);
        return;
    }
    if (m_existing && !FSSupports<TFSDirectoryItem>(m_existing)) {
        parent->AddChild(std::make_shared<TFSActionFail>(
            m_targetFolder, QStringLiteral("Cannot replace file \"%1\" with a folder")
                                .arg(m_existing->GetDisplayPath())));
        ResetTransfer();
        return;
    }
    if (m_existing) {
        TransferFolder(parent);
        return;
    }
    m_createDirAction = std::make_shared<TFSActionCreateDirectory>(m_targetFolder, name);
    m_createDirAction->AddHandler(Handler(&TFSDirectoryItem::AfterCreateDir));
    parent->AddChild(m_createDirAction);
}

void TFSDirectoryItem::AskOverwrite()
{
    IFSAction root = m_dropAction->GetRoot();
    const int answer = root->GetGroupAnswer();
    if (answer == IFSUserPrompt::NoToAll || answer == IFSUserPrompt::YesToAll)
        return;
    const int given = AskFSQuestion(
        QStringLiteral("File \"%1\" already exists. Do you want to replace it with \"%2\"?")
            .arg(m_existing->GetDisplayPath(), m_sourceItem->GetDisplayPath()),
        IFSUserPrompt::YesNoToAllYesToAll);
    root->SetGroupAnswer(given);
}

void TFSDirectoryItem::AfterLoad(const IFSAction &action)
{
    m_loadAction.reset();
    auto load = FSSupports<TFSActionLoadStream>(action);
    if (!load || action->GetState() != TFSAction::asDone) {
        ResetTransfer();
        return;
    }
    m_stream = load->GetStream();
    // The loaded buffer is shared from here on; the load action keeps none of it.
    load->Stream() = QByteArray();
    if (auto existing = FSSupports<TFSFileItem>(m_existing)) {
        m_saveAction = std::make_shared<TFSActionSaveStream>(existing, m_stream);
        m_stream = QByteArray();
        m_saveAction->AddHandler(Handler(&TFSDirectoryItem::AfterSave));
        action->AddChild(m_saveAction);
    } else {
        m_createFileAction = std::make_shared<TFSActionCreateFile>(m_targetFolder, false,
                                                                   m_sourceItem->GetName());
        m_createFileAction->AddHandler(Handler(&TFSDirectoryItem::AfterCreateFile));
        action->AddChild(m_createFileAction);
    }
}

void TFSDirectoryItem::AfterCreateFile(const IFSAction &action)
{
    m_createFileAction.reset();
    auto create = FSSupports<TFSActionCreateFile>(action);
    if (!create || action->GetState() != TFSAction::asDone || !create->GetCreatedItem()) {
        ResetTransfer();
        return;
    }
    m_existing = create->GetCreatedItem();
    m_saveAction = std::make_shared<TFSActionSaveStream>(create->GetCreatedItem(), m_stream);
    m_stream = QByteArray();
    m_saveAction->AddHandler(Handler(&TFSDirectoryItem::AfterSave));
    action->AddChild(m_saveAction);
}

void TFSDirectoryItem::AfterSave(const IFSAction &)
{
    m_saveAction.reset();
    ResetTransfer();
}

void TFSDirectoryItem::AfterCreateDir(const IFSAction &action)
{
    m_createDirAction.reset();
    auto create = FSSupports<TFSActionCreateDirectory>(action);
    if (!create || action->GetState() != TFSAction::asDone || !create->GetCreatedItem()) {
        ResetTransfer();
        return;
    }
    m_existing = create->GetCreatedItem();
    TransferFolder(action);
}

void TFSDirectoryItem::TransferFolder(const IFSAction &parent)
{
    auto source = FSSupports<TFSDirectoryItem>(m_sourceItem);
    if (!source) {
        ResetTransfer();
        return;
    }
    if (source->GetLoadState() == lsLoaded) {
        TransferChildren(parent);
        return;
    }
    m_reloadSource = std::make_shared<TFSActionReload>(source);
    m_reloadSource->AddHandler(Handler(&TFSDirectoryItem::AfterSourceReload));
    parent->AddChild(m_reloadSource);
}

void TFSDirectoryItem::AfterSourceReload(const IFSAction &action)
{
    m_reloadSource.reset();
    if (action->GetState() != TFSAction::asDone) {
        ResetTransfer();
        return;
    }
    TransferChildren(action);
}

void TFSDirectoryItem::TransferChildren(const IFSAction &parent)
{
    auto source = FSSupports<TFSDirectoryItem>(m_sourceItem);
    auto target = FSSupports<TFSDirectoryItem>(m_existing);
    if (source && target) {
        QMutexLocker lock(&source->ChildrenLock());
        for (const IFSBaseItem &child : source->GetChildren()) {
            if (!FSSupports<TFSFileBase>(child))
                continue;
            // A link back to an ancestor would copy the tree into itself without end.
            if (auto folder = FSSupports<TFSDirectoryItem>(child); folder && folder->IsLinkLoop())
                continue;
            parent->AddChild(
                std::make_shared<TFSActionDragDrop>(target, source, child, m_mode, -1));
        }
    }
    ResetTransfer();
}

bool TFSDirectoryItem::DoDeleteChild(TFSActionDeleteChild &action)
{
    const IFSBaseItem child = action.GetChildItem();
    if (FSSupports<TFSFileItem>(child))
        return true;
    auto folder = FSSupports<TFSDirectoryItem>(child);
    if (!folder)
        return false;
    m_deleteFolder = folder;
    if (folder->GetLoadState() == lsLoaded) {
        IFSAction self = action.shared_from_this();
        action.RunInMainThread([&] { DeleteChildren(self); });
        return action.GetChildCount() == 0;
    }
    m_deleteReload = std::make_shared<TFSActionReload>(folder);
    m_deleteReload->AddHandler(Handler(&TFSDirectoryItem::AfterDeleteReload));
    action.AddChild(m_deleteReload);
    return false;
}

void TFSDirectoryItem::DeleteChildren(const IFSAction &parent)
{
    if (!m_deleteFolder)
        return;
    QMutexLocker lock(&m_deleteFolder->ChildrenLock());
    for (const IFSBaseItem &child : m_deleteFolder->GetChildren())
        if (FSSupports<TFSFileBase>(child))
            parent->AddChild(std::make_shared<TFSActionDeleteChild>(m_deleteFolder, child));
}

void TFSDirectoryItem::AfterDeleteReload(const IFSAction &action)
{
    m_deleteReload.reset();
    if (action->GetState() != TFSAction::asDone) {
        m_deleteFolder.reset();
        return;
    }
    DeleteChildren(action);
}
