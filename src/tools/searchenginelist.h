#pragma once

#include "tools/searchenginefileitem.h"

#include <QString>

#include <memory>
#include <vector>

// The files with hits of one request, ordered by name ignoring case. Names that
// differ only in case are two files on Linux and stay two entries (the one
// ordering decides between them case-sensitively).
class TSearchEngineList
{
public:
    int GetCount() const { return int(m_items.size()); }
    TSearchEngineFileItem *Items(int index) const { return m_items.at(index).get(); }
    // The item of that name, inserted in order when there is none.
    TSearchEngineFileItem *GetFileItem(const QString &fileName);
    // The item of that name, or nullptr.
    TSearchEngineFileItem *Find(const QString &fileName) const;
    // Takes out the item of that name, when there is one.
    void Remove(const QString &fileName);
    void Clear();
    // Takes the items of other, which is left empty; the lines of a file both
    // hold are appended to this list's item.
    void Merge(TSearchEngineList &&other);
    // The hits of every file.
    int TotalCount() const;
    // The hits a replace-all replaced: those of the files it did not leave as they were.
    int ReplacedCount() const;

    // A copy that does not change with the engine's list (for a panel).
    std::shared_ptr<TSearchEngineList> Snapshot() const;

private:
    std::vector<std::shared_ptr<TSearchEngineFileItem>> m_items;
};
