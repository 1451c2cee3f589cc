#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>

// One to-do or bug note found in a file; positions are 1-based.
struct TProjectItemEntry
{
    int Kind = 0; // 0 TODO, 1 BUG
    int X = 0;
    int Y = 0;
    QByteArray Text;
};

// The to-do and bug notes of one file. Shared: the code model keeps one per parsed file and
// the project lists hold further references.
class TFileItemsNode
{
public:
    explicit TFileItemsNode(const QString &fileName) : FileName(fileName) {}

    // The index of the added entry.
    int Add(const TProjectItemEntry &entry);
    int CountOf(int kind) const { return kind >= 0 && kind < 2 ? Counts[kind] : 0; }

    // As tree rows: index 0 is the file, index i >= 1 the entry i - 1.
    QString GetFileName() const { return FileName; }
    int GetChildCount(int index) const { return index == 0 ? int(Entries.size()) : 0; }
    QString GetText(int index) const;
    // Kinds: bit k for kind k (0 TODO, 1 BUG). The file row has items when it
    // holds an entry of a kind in the set; an entry row when its kind is.
    bool HasItems(int index, unsigned kinds) const;
    int GetKindCount(int kind) const { return CountOf(kind); }
    TProjectItemEntry GetItem(int index) const { return Entries.value(index); }
    static QString KindName(int kind); // "TODO", "BUG"

    QString FileName;
    QList<TProjectItemEntry> Entries;

private:
    int Counts[2] = {0, 0};
};
using IFileItemsNode = std::shared_ptr<TFileItemsNode>;
