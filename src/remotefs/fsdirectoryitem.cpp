/*
 * Copies files and folders between any two kinds of folder, and deletes folders with their
 * content, by building a tree of actions. DoDragDrop gets the target listed and then plans: a file
 * goes through load, a create if it is new, and save; a folder goes through a create if it is new,
 * a listing of the source if needed, and one nested drop per child. Each step's handler hangs the
 * next step under the step that has just ended. The steps of one drop share a TFSTransferState,
 * which is reset when a step fails or nothing is left to plan. Deletes chain the same way, with
 * the folder as their state.
 */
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
    // self() needs this folder to be owned by a shared_ptr already. If the folder is not async,
    // rmDefault runs the action inside RunAction, so the handler may be called before the caller
    // has the returned action.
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

// Binds a follow-up method and its state into an action handler. Only a weak reference to this
// folder is captured, so a waiting step does not keep it alive; once the folder is gone the
// handler does nothing and the chain ends there. For a Transfer, the copied state is one more
// owner of the same struct.
template <typename State>
TFSActionHandler TFSDirectoryItem::Handler(void (TFSDirectoryItem::*method)(const State &,
                                                                            const IFSAction &),
                                           State state)
{
    std::weak_ptr<TFSBaseItem> weak = weak_from_this();
    return TFSActionHandler([weak, method, state](const IFSAction &action) {
        if (auto item = std::dynamic_pointer_cast<TFSDirectoryItem>(weak.lock()))
            (item.get()->*method)(state, action);
    });
}

// Lets go of the items and the buffer as soon as a transfer ends; its steps may outlive it.
void TFSDirectoryItem::ResetTransfer(const Transfer &t)
{
    t->sourceParent.reset();
    t->sourceItem.reset();
    t->targetFolder.reset();
    t->existing.reset();
    t->stream = QByteArray();
}

// Returns true only for a drop into the folder the item came from, which needs no work. False
// covers both unusable arguments and a drop whose steps were added, so it does not by itself mean
// failure.
bool TFSDirectoryItem::DoDragDrop(TFSActionDragDrop &drop)
{
    auto sourceParent = FSSupports<TFSDirectoryItem>(drop.GetSourceParent());
    auto target = FSSupports<TFSDirectoryItem>(drop.GetTarget());
    if (!sourceParent || !target)
        return false;
    if (target == sourceParent)
        return true;
    // Every drop carries its own state, so that drops into one folder may interleave.
    auto t = std::make_shared<TFSTransferState>();
    // A plain pointer, not an owner: planning reaches the root's overwrite answer through it, so
    // it must not be used once the drop action is gone.
    t->dropAction = &drop;
    t->mode = drop.GetMode();
    t->sourceParent = sourceParent;
    t->targetFolder = target;
    t->sourceItem = FSSupports<TFSFileBase>(drop.GetDraggedItem());
    if (!t->sourceItem)
        return false;
    IFSAction self = drop.shared_from_this();
    // Name clashes are looked up among the target's children, so a target not yet loaded is
    // reloaded first and AfterTargetReload goes on with the planning.
    if (t->targetFolder->GetLoadState() == lsLoaded) {
        drop.RunInMainThread([&] { PlanTransfer(t, self); });
    } else {
        auto reload = std::make_shared<TFSActionReload>(t->targetFolder);
        reload->AddHandler(Handler(&TFSDirectoryItem::AfterTargetReload, t));
        drop.AddChild(reload);
    }
    return false;
}

void TFSDirectoryItem::AfterTargetReload(const Transfer &t, const IFSAction &action)
{
    if (action->GetState() != TFSAction::asDone) {
        ResetTransfer(t);
        return;
    }
    PlanTransfer(t, action);
}

// The parent is the drop itself if the target was loaded, else the finished reload. What already
// has the item's name decides the path: file over file asks, folder over folder merges, and a
// mixed pair adds only a failing step.
void TFSDirectoryItem::PlanTransfer(const Transfer &t, const IFSAction &parent)
{
    if (!t->sourceItem || !t->targetFolder)
        return;
    const QString name = t->sourceItem->GetName();
    t->existing = t->targetFolder->FindChild(name);
    if (auto file = FSSupports<TFSFileItem>(t->sourceItem)) {
        if (t->existing) {
            if (!FSSupports<TFSFileItem>(t->existing)) {
                parent->AddChild(std::make_shared<TFSActionFail>(
                    t->targetFolder, QStringLiteral("Cannot replace folder \"%1\" with a file")
                                         .arg(t->existing->GetDisplayPath())));
                ResetTransfer(t);
                return;
            }
            AskOverwrite(t);
            // Read from the root after the call, so a NoToAll given for an earlier file refuses
            // this one too. Any answer but the two refusals goes on to the load.
            const int answer = t->dropAction->GetRoot()->GetGroupAnswer();
            if (answer == IFSUserPrompt::No || answer == IFSUserPrompt::NoToAll) {
                parent->AddChild(std::make_shared<TFSActionFail>(t->targetFolder, QString()));
                ResetTransfer(t);
                return;
            }
        }
        auto load = std::make_shared<TFSActionLoadStream>(file);
        load->AddHandler(Handler(&TFSDirectoryItem::AfterLoad, t));
        parent->AddChild(load);
        return;
    }
    if (t->existing && !FSSupports<TFSDirectoryItem>(t->existing)) {
        parent->AddChild(std::make_shared<TFSActionFail>(
            t->targetFolder, QStringLiteral("Cannot replace file \"%1\" with a folder")
                                 .arg(t->existing->GetDisplayPath())));
        ResetTransfer(t);
        return;
    }
    // Merging asks nothing about the folder itself; clashes among its children are met by their
    // own nested drops.
    if (t->existing) {
        TransferFolder(t, parent);
        return;
    }
    auto create = std::make_shared<TFSActionCreateDirectory>(t->targetFolder, name);
    create->AddHandler(Handler(&TFSDirectoryItem::AfterCreateDir, t));
    parent->AddChild(create);
}

// Only the two ToAll answers silence the question; a plain Yes or No is asked again for the next
// clash. With Yes for the first file and YesToAll for the second, the third is replaced unasked.
// The root action keeps the answer, so drops under the same root share it.
void TFSDirectoryItem::AskOverwrite(const Transfer &t)
{
    IFSAction root = t->dropAction->GetRoot();
    const int answer = root->GetGroupAnswer();
    if (answer == IFSUserPrompt::NoToAll || answer == IFSUserPrompt::YesToAll)
        return;
    const int given = AskFSQuestion(
        QStringLiteral("File \"%1\" already exists. Do you want to replace it with \"%2\"?")
            .arg(t->existing->GetDisplayPath(), t->sourceItem->GetDisplayPath()),
        IFSUserPrompt::YesNoToAllYesToAll);
    root->SetGroupAnswer(given);
}

void TFSDirectoryItem::AfterLoad(const Transfer &t, const IFSAction &action)
{
    auto load = FSSupports<TFSActionLoadStream>(action);
    if (!load || action->GetState() != TFSAction::asDone) {
        ResetTransfer(t);
        return;
    }
    t->stream = load->GetStream();
    // The loaded buffer is shared from here on; the load action keeps none of it.
    load->Stream() = QByteArray();
    // A file found while planning is written over directly; otherwise one must be created first,
    // to have an item to save to.
    if (auto existing = FSSupports<TFSFileItem>(t->existing)) {
        auto save = std::make_shared<TFSActionSaveStream>(existing, t->stream);
        t->stream = QByteArray();
        save->AddHandler(Handler(&TFSDirectoryItem::AfterSave, t));
        action->AddChild(save);
    } else {
        auto createFile =
            std::make_shared<TFSActionCreateFile>(t->targetFolder, false, t->sourceItem->GetName());
        createFile->AddHandler(Handler(&TFSDirectoryItem::AfterCreateFile, t));
        action->AddChild(createFile);
    }
}

void TFSDirectoryItem::AfterCreateFile(const Transfer &t, const IFSAction &action)
{
    auto create = FSSupports<TFSActionCreateFile>(action);
    // A create that ends well but yields no item counts as failed, since the save would have
    // nothing to write to.
    if (!create || action->GetState() != TFSAction::asDone || !create->GetCreatedItem()) {
        ResetTransfer(t);
        return;
    }
    t->existing = create->GetCreatedItem();
    auto save = std::make_shared<TFSActionSaveStream>(create->GetCreatedItem(), t->stream);
    t->stream = QByteArray();
    save->AddHandler(Handler(&TFSDirectoryItem::AfterSave, t));
    action->AddChild(save);
}

// Runs after a failed save too; the state is finished with either way, so the outcome is not
// looked at.
void TFSDirectoryItem::AfterSave(const Transfer &t, const IFSAction &)
{
    ResetTransfer(t);
}

void TFSDirectoryItem::AfterCreateDir(const Transfer &t, const IFSAction &action)
{
    auto create = FSSupports<TFSActionCreateDirectory>(action);
    if (!create || action->GetState() != TFSAction::asDone || !create->GetCreatedItem()) {
        ResetTransfer(t);
        return;
    }
    // TransferChildren copies into existing, so the new folder must be stored there first; from
    // here on it is treated like one that was found.
    t->existing = create->GetCreatedItem();
    TransferFolder(t, action);
}

void TFSDirectoryItem::TransferFolder(const Transfer &t, const IFSAction &parent)
{
    auto source = FSSupports<TFSDirectoryItem>(t->sourceItem);
    if (!source) {
        ResetTransfer(t);
        return;
    }
    // A loaded source is copied from the children it holds now, without a fresh listing.
    if (source->GetLoadState() == lsLoaded) {
        TransferChildren(t, parent);
        return;
    }
    auto reload = std::make_shared<TFSActionReload>(source);
    reload->AddHandler(Handler(&TFSDirectoryItem::AfterSourceReload, t));
    parent->AddChild(reload);
}

void TFSDirectoryItem::AfterSourceReload(const Transfer &t, const IFSAction &action)
{
    if (action->GetState() != TFSAction::asDone) {
        ResetTransfer(t);
        return;
    }
    TransferChildren(t, action);
}

void TFSDirectoryItem::TransferChildren(const Transfer &t, const IFSAction &parent)
{
    auto source = FSSupports<TFSDirectoryItem>(t->sourceItem);
    auto target = FSSupports<TFSDirectoryItem>(t->existing);
    if (source && target) {
        QMutexLocker lock(&source->ChildrenLock());
        for (const IFSBaseItem &child : source->GetChildren()) {
            // Passes over children that are no real files, such as the loading placeholder.
            if (!FSSupports<TFSFileBase>(child))
                continue;
            // A link back to an ancestor would copy the tree into itself without end.
            if (auto folder = FSSupports<TFSDirectoryItem>(child); folder && folder->IsLinkLoop())
                continue;
            parent->AddChild(
                std::make_shared<TFSActionDragDrop>(target, source, child, t->mode, -1));
        }
    }
    // The nested drops were given their own source, target and child, so this level can let go
    // before they run.
    ResetTransfer(t);
}

bool TFSDirectoryItem::DoDeleteChild(TFSActionDeleteChild &action)
{
    const IFSBaseItem child = action.GetChildItem();
    if (FSSupports<TFSFileItem>(child))
        return true;
    auto folder = FSSupports<TFSDirectoryItem>(child);
    if (!folder)
        return false;
    if (folder->GetLoadState() == lsLoaded) {
        IFSAction self = action.shared_from_this();
        // The lambda uses locals by reference and the count is read right after, so the call must
        // not return before the lambda has run.
        action.RunInMainThread([&] { DeleteChildren(folder, self); });
        // A loaded folder with two files gets two child deletes and gives false; a loaded empty
        // one gets none and gives true.
        return action.GetChildCount() == 0;
    }
    // The folder goes with the step, so that deletes in one folder may interleave.
    auto reload = std::make_shared<TFSActionReload>(folder);
    reload->AddHandler(Handler(&TFSDirectoryItem::AfterDeleteReload, folder));
    action.AddChild(reload);
    return false;
}

// Queues one level only: a subfolder's content is added when that subfolder's own delete runs.
void TFSDirectoryItem::DeleteChildren(const IFSDirectoryItem &folder, const IFSAction &parent)
{
    QMutexLocker lock(&folder->ChildrenLock());
    for (const IFSBaseItem &child : folder->GetChildren())
        if (FSSupports<TFSFileBase>(child))
            parent->AddChild(std::make_shared<TFSActionDeleteChild>(folder, child));
}

void TFSDirectoryItem::AfterDeleteReload(const IFSDirectoryItem &folder, const IFSAction &action)
{
    // After a failed listing no child deletes are added, since the folder's content is not known.
    if (action->GetState() == TFSAction::asDone)
        DeleteChildren(folder, action);
}
