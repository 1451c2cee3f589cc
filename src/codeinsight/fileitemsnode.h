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

    void Add(const TProjectItemEntry &entry);
    int CountOf(int kind) const { return kind >= 0 && kind < 2 ? Counts[kind] : 0; }

    QString FileName;
    QList<TProjectItemEntry> Entries;

private:
    int Counts[2] = {0, 0};
};
using IFileItemsNode = std::shared_ptr<TFileItemsNode>;
