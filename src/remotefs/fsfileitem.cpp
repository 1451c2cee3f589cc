/*
 * Adds the size to what an item copies and starts loads and saves as actions that are given the
 * item and run through RunAction.
 */
#include "remotefs/fsfileitem.h"

#include "remotefs/fsactionkinds.h"

TFSFileItem::TFSFileItem(bool async, const QString &path) : TFSFileBase(async, path) {}

bool TFSFileItem::Assign(const IFSBaseItem &source)
{
    // Path and date come from any TFSFileBase, so the result can be true with the size left as it
    // was, when the source is not a TFSFileItem.
    const bool ok = TFSFileBase::Assign(source);
    if (auto f = FSSupports<TFSFileItem>(source); f && f.get() != this)
        SetSize(f->GetSize());
    return ok;
}

IFSActionLoadStream TFSFileItem::LoadStream(const TFSActionHandler &handler, TFSRunMode mode)
{
    auto action = std::make_shared<TFSActionLoadStream>(self<TFSFileItem>());
    // An explicit mode wins; StreamMode is asked only for rmDefault, so a derived kind can choose
    // its own default.
    RunAction(action, mode == rmDefault ? StreamMode() : mode, handler);
    return action;
}

IFSActionSaveStream TFSFileItem::SaveStream(const QByteArray &content,
                                            const TFSActionHandler &handler, TFSRunMode mode)
{
    auto action = std::make_shared<TFSActionSaveStream>(self<TFSFileItem>(), content);
    RunAction(action, mode == rmDefault ? StreamMode() : mode, handler);
    return action;
}
