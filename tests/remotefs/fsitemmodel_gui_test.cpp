#include "remotefs/fsaction.h"
#include "remotefs/fsbaseitem.h"
#include "remotefs/fslocaldirectoryitem.h"
#include "remotefs/fsvirtualitem.h"
#include "remotefs/ui/fsitemmodel.h"

#include "testsupport.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using testsupport::waitFor;

QStringList texts(const TFSItemModel &model, const QModelIndex &parent)
{
    QStringList out;
    for (int i = 0; i < model.rowCount(parent); ++i)
        out << model.index(i, 0, parent).data().toString();
    return out;
}

void touch(const QString &path)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

class ItemModel : public ::testing::Test
{
protected:
    void SetUp() override
    {
        root = dir.path() + "/site";
        for (const char *d : {"b", "A"})
            QDir().mkpath(root + "/" + d);
        for (const char *f : {"c.txt", "a.txt", "Z.txt"})
            touch(root + "/" + f);
    }
    QTemporaryDir dir;
    QString root;
};

// A folder listed in the background shows the placeholder first, then its
// children: folders before files, names in locale order without regard to
// case; a descending sort keeps folders first and the placeholder on top.
TEST_F(ItemModel, PlaceholderThenSortedChildren)
{
    TFSItemModel model;
    const QModelIndex top = model.AddRootItem(TFSLocalDirectoryItem::GetItem(root, 1));
    EXPECT_TRUE(model.hasChildren(top));
    ASSERT_TRUE(model.canFetchMore(top));
    model.fetchMore(top);
    EXPECT_EQ(texts(model, top), QStringList({LoadingItem()->GetCaption()}));
    ASSERT_TRUE(waitFor([&] { return model.rowCount(top) == 5; }));
    EXPECT_EQ(texts(model, top), QStringList({"A", "b", "a.txt", "c.txt", "Z.txt"}));

    const QPersistentModelIndex kept = model.index(3, 0, top);
    model.sort(0, Qt::DescendingOrder);
    EXPECT_EQ(texts(model, top), QStringList({"b", "A", "Z.txt", "c.txt", "a.txt"}));
    EXPECT_EQ(kept.data().toString(), "c.txt");
    EXPECT_EQ(kept.row(), 3);
    model.sort(0, Qt::AscendingOrder);
    EXPECT_EQ(kept.row(), 3);
}

// Rows follow finished actions: a reload that finds a new file inserts it in
// place, one that finds nothing new touches no row, a rename re-sorts.
TEST_F(ItemModel, RowsFollowReloadsAndRenames)
{
    TFSItemModel model;
    const IFSDirectoryItem folder = TFSLocalDirectoryItem::GetItem(root, 0);
    const QModelIndex top = model.AddRootItem(folder);
    model.fetchMore(top);
    ASSERT_EQ(texts(model, top), QStringList({"A", "b", "a.txt", "c.txt", "Z.txt"}));
    int changes = 0;
    QObject::connect(&model, &QAbstractItemModel::rowsInserted, [&] { ++changes; });
    QObject::connect(&model, &QAbstractItemModel::rowsRemoved, [&] { ++changes; });
    QObject::connect(&model, &QAbstractItemModel::layoutChanged, [&] { ++changes; });

    folder->Reload();
    EXPECT_EQ(changes, 0);
    touch(root + "/b.txt");
    QDir(root).rmdir("A");
    folder->Reload();
    EXPECT_EQ(texts(model, top), QStringList({"b", "a.txt", "b.txt", "c.txt", "Z.txt"}));

    const QModelIndex z = model.index(4, 0, top);
    EXPECT_TRUE(model.flags(z) & Qt::ItemIsEditable);
    EXPECT_FALSE(model.flags(top) & Qt::ItemIsEditable);
    ASSERT_TRUE(model.setData(z, "0.txt"));
    ASSERT_TRUE(waitFor([&] { return texts(model, top).contains("0.txt"); }));
    EXPECT_EQ(texts(model, top), QStringList({"b", "0.txt", "a.txt", "b.txt", "c.txt"}));
    EXPECT_TRUE(QFile::exists(root + "/0.txt"));
}

// Children of a virtual folder keep their order and cannot be renamed there.
TEST_F(ItemModel, VirtualFolderKeepsItsOrder)
{
    TFSItemModel model;
    IFSVirtualItem group = TFSVirtualItem::New("Group");
    group->Add(TFSLocalDirectoryItem::GetItem(root + "/b", 0));
    group->Add(TFSLocalDirectoryItem::GetItem(root + "/A", 0));
    const QModelIndex top = model.AddRootItem(group);
    EXPECT_TRUE(model.flags(top) & Qt::ItemIsEditable);
    model.fetchMore(top);
    EXPECT_EQ(texts(model, top), QStringList({"b", "A"}));
    EXPECT_FALSE(model.flags(model.index(0, 0, top)) & Qt::ItemIsEditable);
}

} // namespace
