#pragma once

// Reference-counted handles of the file-system model. Items and actions are shared objects;
// the "interface" of a kind is a shared pointer to that kind, and a kind is tested by casting
// (FSSupports), never by comparing class names.

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

class TFSBaseItem;
class TFSLoadingItem;
class TFSVirtualItem;
class TFSFileBase;
class TFSFileItem;
class TFSDirectoryItem;
class TFSAction;
class TFSActionReload;
class TFSActionRename;
class TFSActionInsertChild;
class TFSActionLoadStream;
class TFSActionSaveStream;
class TFSActionDeleteChild;
class TFSActionCreateFile;
class TFSActionCreateDirectory;
class TFSActionDragDrop;

using IFSBaseItem = std::shared_ptr<TFSBaseItem>;
using IFSVirtualItem = std::shared_ptr<TFSVirtualItem>;
using IFSFileBase = std::shared_ptr<TFSFileBase>;
using IFSFileItem = std::shared_ptr<TFSFileItem>;
using IFSDirectoryItem = std::shared_ptr<TFSDirectoryItem>;
using IFSAction = std::shared_ptr<TFSAction>;
using IFSActionReload = std::shared_ptr<TFSActionReload>;
using IFSActionRename = std::shared_ptr<TFSActionRename>;
using IFSActionInsertChild = std::shared_ptr<TFSActionInsertChild>;
using IFSActionLoadStream = std::shared_ptr<TFSActionLoadStream>;
using IFSActionSaveStream = std::shared_ptr<TFSActionSaveStream>;
using IFSActionDeleteChild = std::shared_ptr<TFSActionDeleteChild>;
using IFSActionCreateFile = std::shared_ptr<TFSActionCreateFile>;
using IFSActionCreateDirectory = std::shared_ptr<TFSActionCreateDirectory>;
using IFSActionDragDrop = std::shared_ptr<TFSActionDragDrop>;

// "supports": the item or action as another kind, or null.
template <class T, class U>
std::shared_ptr<T> FSSupports(const std::shared_ptr<U> &p)
{
    return std::dynamic_pointer_cast<T>(p);
}

// Item load state.
enum TFSLoadState : uint8_t { lsNotLoaded = 0, lsLoading = 1, lsLoaded = 2 };

// Drop effects: bit 0 copy, bit 1 move. A drop mode is 0 copy or 1 move.
using TFSDropEffects = uint8_t;
constexpr TFSDropEffects deCopy = 1;
constexpr TFSDropEffects deMove = 2;
constexpr uint8_t dmCopy = 0;
constexpr uint8_t dmMove = 1;

// How an item runs an action: 0 the item's default (queued when async), 1 queued, 2 inline.
enum TFSRunMode : uint8_t { rmDefault = 0, rmQueue = 1, rmInline = 2 };

// A completion handler. Handlers with the same non-null owner and key are one handler (a
// second add is ignored, remove finds it); handlers without an owner are always added.
struct TFSActionHandler
{
    const void *owner = nullptr;
    const void *key = nullptr;
    std::function<void(const IFSAction &)> call;

    TFSActionHandler() = default;
    TFSActionHandler(std::function<void(const IFSAction &)> fn) : call(std::move(fn)) {}
    TFSActionHandler(const void *o, const void *k, std::function<void(const IFSAction &)> fn)
        : owner(o), key(k), call(std::move(fn))
    {
    }
    explicit operator bool() const { return bool(call); }
    bool sameAs(const TFSActionHandler &h) const
    {
        return owner && owner == h.owner && key == h.key;
    }
};
