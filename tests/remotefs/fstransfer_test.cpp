#include "fstesthelpers.h"

#include "remotefs/fsactiondragdrop.h"
#include "remotefs/fsactionkinds.h"
#include "remotefs/fslocaldirectoryitem.h"
#include "remotefs/fslocalfileitem.h"
#include "remotefs/fsvirtualitem.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

IFSBaseItem childNamed(const IFSDirectoryItem &folder, const QString &name)
{
    if (folder->GetLoadState() != lsLoaded)
        folder->Reload();
    return folder->FindChild(name);
}

IFSActionDragDrop drop(const IFSDirectoryItem &target, const IFSDirectoryItem &sourceParent,
                       const QString &name, uint8_t mode, fstest::Ended &ended)
{
    IFSBaseItem item = childNamed(sourceParent, name);
    EXPECT_TRUE(item) << name.toStdString();
    return target->DragDrop(sourceParent, item, ended.handler(), mode, -1);
}

TEST(FSTransfer, CopyAndMoveATreeBetweenFolders)
{
    QTemporaryDir tmp;
    const QString source = tmp.path() + "/src";
    const QString reference = tmp.path() + "/reference";
    const int made = fstest::makeTree(source + "/tree", 3, 5, 3);
    ASSERT_GE(made, 200);
    fstest::makeTree(reference + "/tree", 3, 5, 3);
    QDir().mkpath(tmp.path() + "/copy");
    QDir().mkpath(tmp.path() + "/moved");
    IFSDirectoryItem src = TFSLocalDirectoryItem::GetItem(source);
    IFSDirectoryItem copy = TFSLocalDirectoryItem::GetItem(tmp.path() + "/copy");
    IFSDirectoryItem moved = TFSLocalDirectoryItem::GetItem(tmp.path() + "/moved");

    fstest::Ended copied;
    IFSActionDragDrop c = drop(copy, src, "tree", dmCopy, copied);
    EXPECT_EQ(c->GetCaption(), "Copy \"tree\" to \"copy\"");
    ASSERT_TRUE(copied.wait(60000));
    ASSERT_EQ(c->GetState(), TFSAction::asDone) << c->GetErrorMessage().toStdString();
    EXPECT_EQ(fstest::diffTrees(source, tmp.path() + "/copy").toStdString(), "");

    fstest::Ended moveEnded;
    IFSActionDragDrop m = drop(moved, src, "tree", dmMove, moveEnded);
    ASSERT_TRUE(moveEnded.wait(60000));
    ASSERT_EQ(m->GetState(), TFSAction::asDone) << m->GetErrorMessage().toStdString();
    EXPECT_EQ(fstest::diffTrees(reference, tmp.path() + "/moved").toStdString(), "");
    EXPECT_FALSE(QFileInfo::exists(source + "/tree"));
    EXPECT_EQ(src->GetCount(), 0);
    EXPECT_EQ(copied.calls(), 1);
    EXPECT_EQ(moveEnded.calls(), 1);
}

TEST(FSTransfer, MovingOntoItsOwnFolderIsRefused)
{
    QTemporaryDir tmp;
    fstest::writeFile(tmp.path() + "/f.txt", "f");
    IFSDirectoryItem folder = TFSLocalDirectoryItem::GetItem(tmp.path());
    IFSBaseItem file = childNamed(folder, "f.txt");
    bool preferCopy = true;
    EXPECT_EQ(folder->GetDropEffects(folder, file, preferCopy, -1), 0);
    EXPECT_EQ(folder->GetDropEffects(folder, folder, preferCopy, -1), 0);
    fstest::Ended ended;
    IFSActionDragDrop d = folder->DragDrop(folder, file, ended.handler(), dmCopy, -1);
    ASSERT_TRUE(ended.wait());
    EXPECT_EQ(d->GetState(), TFSAction::asFailed);
    EXPECT_TRUE(d->Remove());
    EXPECT_EQ(testsupport::readFile(tmp.path() + "/f.txt"), "f");
}

TEST(FSTransfer, DeletingAnUnexpandedTreeRemovesItAll)
{
    QTemporaryDir tmp;
    fstest::makeTree(tmp.path() + "/doomed", 2, 3, 2);
    fstest::writeFile(tmp.path() + "/stay.txt", "stay");
    IFSDirectoryItem root = TFSLocalDirectoryItem::GetItem(tmp.path());
    root->Reload();
    IFSBaseItem doomed = root->FindChild("doomed");
    ASSERT_TRUE(doomed);
    ASSERT_EQ(doomed->GetLoadState(), lsNotLoaded);
    IFSActionDeleteChild del = root->DeleteChild(root->IndexOf(doomed));
    ASSERT_EQ(del->GetState(), TFSAction::asDone) << del->GetErrorMessage().toStdString();
    EXPECT_FALSE(QFileInfo::exists(tmp.path() + "/doomed"));
    EXPECT_EQ(root->GetCount(), 1);
    EXPECT_EQ(testsupport::readFile(tmp.path() + "/stay.txt"), "stay");
}

TEST(FSTransfer, LinksAreNotFollowedIntoLoopsNorDeletedThrough)
{
    QTemporaryDir tmp;
    fstest::writeFile(tmp.path() + "/tree/a.txt", "a");
    fstest::writeFile(tmp.path() + "/outside/keep.txt", "keep");
    ASSERT_TRUE(QFile::link(tmp.path() + "/tree", tmp.path() + "/tree/loop"));
    ASSERT_TRUE(QFile::link(tmp.path() + "/outside", tmp.path() + "/tree/out"));
    QDir().mkpath(tmp.path() + "/copy");
    IFSDirectoryItem root = TFSLocalDirectoryItem::GetItem(tmp.path());
    IFSDirectoryItem copy = TFSLocalDirectoryItem::GetItem(tmp.path() + "/copy");
    fstest::Ended copied;
    IFSActionDragDrop c = drop(copy, root, "tree", dmCopy, copied);
    ASSERT_TRUE(copied.wait(60000));
    ASSERT_EQ(c->GetState(), TFSAction::asDone) << c->GetErrorMessage().toStdString();
    EXPECT_EQ(testsupport::readFile(tmp.path() + "/copy/tree/a.txt"), "a");
    EXPECT_EQ(testsupport::readFile(tmp.path() + "/copy/tree/out/keep.txt"), "keep");
    EXPECT_FALSE(QFileInfo::exists(tmp.path() + "/copy/tree/loop"));

    IFSBaseItem tree = childNamed(root, "tree");
    IFSActionDeleteChild del = root->DeleteChild(root->IndexOf(tree));
    ASSERT_EQ(del->GetState(), TFSAction::asDone) << del->GetErrorMessage().toStdString();
    EXPECT_FALSE(QFileInfo::exists(tmp.path() + "/tree"));
    EXPECT_EQ(testsupport::readFile(tmp.path() + "/outside/keep.txt"), "keep");
}

struct ThreeDrops
{
    QTemporaryDir tmp;
    IFSDirectoryItem from;
    IFSDirectoryItem to;

    ThreeDrops()
    {
        for (const char *name : {"1.txt", "2.txt", "3.txt"}) {
            fstest::writeFile(tmp.path() + "/from/" + name, QByteArray("new ") + name);
            fstest::writeFile(tmp.path() + "/to/" + name, QByteArray("old ") + name);
        }
        from = TFSLocalDirectoryItem::GetItem(tmp.path() + "/from");
        to = TFSLocalDirectoryItem::GetItem(tmp.path() + "/to");
        to->Reload();
    }

    // Drops the three files in one batch, as one drag of three selected files.
    QList<IFSActionDragDrop> run()
    {
        QList<IFSActionDragDrop> drops;
        QList<std::shared_ptr<fstest::Ended>> ends;
        to->BeginBatch();
        for (const char *name : {"1.txt", "2.txt", "3.txt"}) {
            auto ended = std::make_shared<fstest::Ended>();
            drops << drop(to, from, name, dmCopy, *ended);
            ends << ended;
        }
        to->EndBatch();
        for (const auto &e : ends)
            EXPECT_TRUE(e->wait());
        return drops;
    }

    QByteArray content(const char *name) { return testsupport::readFile(tmp.path() + "/to/" + name); }
};

TEST(FSTransfer, YesToAllAnswersTheWholeBatch)
{
    ThreeDrops t;
    fstest::ScriptedPrompt prompt({IFSUserPrompt::YesToAll});
    const auto drops = t.run();
    EXPECT_EQ(prompt.asked.size(), 1);
    EXPECT_EQ(prompt.asked.value(0),
              QString("File \"%1/to/1.txt\" already exists. Do you want to replace it with "
                      "\"%1/from/1.txt\"?")
                  .arg(t.tmp.path()));
    for (const auto &d : drops)
        EXPECT_EQ(d->GetState(), TFSAction::asDone);
    EXPECT_EQ(t.content("1.txt"), "new 1.txt");
    EXPECT_EQ(t.content("3.txt"), "new 3.txt");
}

TEST(FSTransfer, NoToAllSkipsTheWholeBatch)
{
    ThreeDrops t;
    fstest::ScriptedPrompt prompt({IFSUserPrompt::NoToAll});
    const auto drops = t.run();
    EXPECT_EQ(prompt.asked.size(), 1);
    for (const auto &d : drops) {
        EXPECT_EQ(d->GetState(), TFSAction::asFailed);
        EXPECT_TRUE(d->GetErrorMessage().isEmpty());
        d->Remove();
    }
    EXPECT_EQ(t.content("1.txt"), "old 1.txt");
    EXPECT_EQ(t.content("2.txt"), "old 2.txt");
    EXPECT_EQ(t.content("3.txt"), "old 3.txt");
}

TEST(FSTransfer, PlainYesAndNoAnswerOneFileEach)
{
    ThreeDrops t;
    fstest::ScriptedPrompt prompt({IFSUserPrompt::Yes, IFSUserPrompt::No, IFSUserPrompt::Yes});
    const auto drops = t.run();
    EXPECT_EQ(prompt.asked.size(), 3);
    EXPECT_EQ(t.content("1.txt"), "new 1.txt");
    EXPECT_EQ(t.content("2.txt"), "old 2.txt");
    EXPECT_EQ(t.content("3.txt"), "new 3.txt");
    drops[1]->Remove();
}

TEST(FSTransfer, VirtualFoldersHoldLinksInDropOrder)
{
    QTemporaryDir tmp;
    for (const char *name : {"a", "b", "c"})
        fstest::writeFile(tmp.path() + "/" + name, name);
    IFSDirectoryItem folder = TFSLocalDirectoryItem::GetItem(tmp.path());
    folder->Reload();
    IFSVirtualItem first = TFSVirtualItem::New("first");
    IFSVirtualItem second = TFSVirtualItem::New("second");
    IFSVirtualItem marker = second->AddVirtualItem("marker");
    bool preferCopy = false;
    EXPECT_EQ(first->GetDropEffects(folder, folder->FindChild("a"), preferCopy, -1), deCopy);
    for (const char *name : {"a", "b"}) {
        fstest::Ended ended;
        first->DragDrop(folder, folder->FindChild(name), ended.handler(), dmCopy, -1);
        ASSERT_TRUE(ended.wait());
    }
    ASSERT_EQ(first->GetCount(), 2);
    EXPECT_EQ(first->GetChild(0), folder->FindChild("a"));
    // Moving between virtual folders takes the item out of the first, before the marker.
    fstest::Ended moved;
    second->DragDrop(first, first->GetChild(1), moved.handler(), dmMove, 0);
    ASSERT_TRUE(moved.wait());
    EXPECT_EQ(first->GetCount(), 1);
    ASSERT_EQ(second->GetCount(), 2);
    EXPECT_EQ(second->GetChild(0), folder->FindChild("b"));
    EXPECT_EQ(second->GetChild(1), marker);
    // A virtual folder cannot go into its own descendant.
    EXPECT_EQ(marker->GetDropEffects(second, second, preferCopy, -1), 0);
    EXPECT_EQ(testsupport::readFile(tmp.path() + "/b"), "b");
}

} // namespace
