/*
 * Tests copying, moving, deleting and linking between local and virtual folders, with real files
 * in temporary directories. A test builds a tree on disk, gets folder items for it, drops one item
 * on another folder and waits for the announced end before it looks at the action's state and at
 * the disk. Questions about files that exist go to a prompt installed for the test, so the prompt
 * has to be in place before the drop that may ask.
 */
#include "fstesthelpers.h"

#include "remotefs/fsactiondragdrop.h"
#include "remotefs/fsactionkinds.h"
#include "remotefs/fslocaldirectoryitem.h"
#include "remotefs/fslocalfileitem.h"
#include "remotefs/fsvirtualitem.h"
#include "testsupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <utility>

namespace {

// Reloads only a folder that was not loaded yet, so files put on disk after the first load are not
// seen through it. The child is looked up right after Reload() returns, which suits the local
// folders used here.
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
    // A missing item is reported without leaving the function, since a fatal assertion cannot be
    // used where a value is returned; the drop is still attempted.
    EXPECT_TRUE(item) << name.toStdString();
    return target->DragDrop(sourceParent, item, ended.handler(), mode, -1);
}

TEST(FSTransfer, CopyAndMoveATreeBetweenFolders)
{
    QTemporaryDir tmp;
    const QString source = tmp.path() + "/src";
    const QString reference = tmp.path() + "/reference";
    // 3 folders, 5 files and depth 3 make 5, 23, 77 and at last 239 entries from the deepest level
    // up, which clears the bound of 200 below.
    const int made = fstest::makeTree(source + "/tree", 3, 5, 3);
    ASSERT_GE(made, 200);
    // A second tree with the same content: the move takes the source away, so its result needs
    // something else to be compared with.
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
    // The parents are compared, not the trees, so an entry left beside "tree" in the target would
    // show up as well.
    EXPECT_EQ(fstest::diffTrees(source, tmp.path() + "/copy").toStdString(), "");

    fstest::Ended moveEnded;
    IFSActionDragDrop m = drop(moved, src, "tree", dmMove, moveEnded);
    ASSERT_TRUE(moveEnded.wait(60000));
    ASSERT_EQ(m->GetState(), TFSAction::asDone) << m->GetErrorMessage().toStdString();
    EXPECT_EQ(fstest::diffTrees(reference, tmp.path() + "/moved").toStdString(), "");
    EXPECT_FALSE(QFileInfo::exists(source + "/tree"));
    // The source folder's item must have dropped the child by itself; nothing reloads it after the
    // move.
    EXPECT_EQ(src->GetCount(), 0);
    // Both counts are read at the very end, so a second announcement of the copy that came during
    // the move would be caught too.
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
    // An effect of 0 means that no kind of drop is offered, neither for a child onto its own
    // parent nor for the folder onto itself.
    EXPECT_EQ(folder->GetDropEffects(folder, file, preferCopy, -1), 0);
    EXPECT_EQ(folder->GetDropEffects(folder, folder, preferCopy, -1), 0);
    fstest::Ended ended;
    // The drop is made although no effect is offered. The action must refuse by itself, still
    // announce its end, and leave the file's content as it was.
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
    // This is the point of the test: the item knows nothing of its children yet, so the deletion
    // has to find them on disk.
    ASSERT_EQ(doomed->GetLoadState(), lsNotLoaded);
    // No handler is passed and nothing is waited for, because the deletion of a local item is
    // expected to be finished when the call returns.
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
    // "loop" leads back to the folder that holds it, while "out" leads to a folder beside the
    // tree. A copy must leave out the first and take the content behind the second.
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
    // The deletion removed "out" as a link; had it gone through it, this file would be gone.
    EXPECT_EQ(testsupport::readFile(tmp.path() + "/outside/keep.txt"), "keep");
}

// Every file under root, as paths relative to it, links followed.
QStringList transferFilesUnder(const QString &root)
{
    QStringList files;
    QDirIterator it(root, QDir::Files | QDir::Hidden,
                    QDirIterator::Subdirectories | QDirIterator::FollowSymlinks);
    while (it.hasNext())
        files << QDir(root).relativeFilePath(it.next());
    // The iterator promises no order, so the list is sorted to be comparable with a sorted
    // expectation.
    files.sort();
    return files;
}

TEST(FSTransferCycles, CyclesThroughSeveralLinksCopyOnceAndDeleteOnlyTheLinks)
{
    // Folder f0 holds the link l1 to f1, f1 the link l2 to f2 and so on; the last link
    // leads back to f0. Every folder holds one file.
    for (int links : {1, 2, 3}) {
        SCOPED_TRACE(links);
        QTemporaryDir tmp;
        QStringList expected;
        // chain grows into the path through the links as seen from f0. With two links the expected
        // files are f0/file0.txt and f0/l1/file1.txt, and chain ends as f0/l1/l2, the link that
        // closes the cycle.
        QString chain = "f0";
        for (int i = 0; i < links; ++i) {
            const QString folder = tmp.path() + QString("/f%1").arg(i);
            const QString file = QString("file%1.txt").arg(i);
            ASSERT_TRUE(fstest::writeFile(folder + "/" + file, file.toUtf8()));
            expected << chain + "/" + file;
            chain += QString("/l%1").arg(i + 1);
        }
        // The remainder turns the last link back to f0: with three links, f2/l3 leads to f0. With
        // one link, f0/l1 leads to f0 itself. The folders must exist by now, as the links are
        // created inside them.
        for (int i = 0; i < links; ++i)
            ASSERT_TRUE(QFile::link(tmp.path() + QString("/f%1").arg((i + 1) % links),
                                    tmp.path() + QString("/f%1/l%2").arg(i).arg(i + 1)));
        expected.sort();
        QDir().mkpath(tmp.path() + "/copy");
        IFSDirectoryItem root = TFSLocalDirectoryItem::GetItem(tmp.path());
        IFSDirectoryItem copy = TFSLocalDirectoryItem::GetItem(tmp.path() + "/copy");

        fstest::Ended copied;
        IFSActionDragDrop c = drop(copy, root, "f0", dmCopy, copied);
        ASSERT_TRUE(copied.wait(60000));
        ASSERT_EQ(c->GetState(), TFSAction::asDone) << c->GetErrorMessage().toStdString();
        // Each folder of the cycle once, as real folders; the link closing it is left out.
        EXPECT_EQ(transferFilesUnder(tmp.path() + "/copy"), expected);
        // chain now names the closing link, for instance copy/f0/l1/l2, which must not exist in
        // the copy in any form that can be followed.
        EXPECT_FALSE(QFileInfo(tmp.path() + "/copy/" + chain).exists());

        // Deleting the copy and the first folder of the cycle: the links go as links, the
        // folders they lead to keep their files.
        for (const char *name : {"copy", "f0"}) {
            IFSBaseItem doomed = childNamed(root, name);
            ASSERT_TRUE(doomed) << name;
            IFSActionDeleteChild del = root->DeleteChild(root->IndexOf(doomed));
            ASSERT_TRUE(del);
            ASSERT_EQ(del->GetState(), TFSAction::asDone) << del->GetErrorMessage().toStdString();
            EXPECT_FALSE(QFileInfo::exists(tmp.path() + "/" + name)) << name;
        }
        // Starts at 1 because f0 was deleted just above; with a single link there is no other
        // folder and the loop does not run.
        for (int i = 1; i < links; ++i)
            EXPECT_EQ(testsupport::readFile(tmp.path() + QString("/f%1/file%1.txt").arg(i)),
                      QString("file%1.txt").arg(i).toUtf8());
    }
}

// Answers the first question with Yes after running a step of its own, as a user who drops
// something else while the question is showing.
class TransferPromptWithStep : public IFSUserPrompt
{
public:
    explicit TransferPromptWithStep(std::function<void()> step)
        : m_step(std::move(step))
    {
        SetFSUserPrompt(this);
    }
    // Uninstalls the prompt, so that no later question reaches an object that is gone.
    ~TransferPromptWithStep() override { SetFSUserPrompt(nullptr); }
    int Ask(const QString &, Buttons) override
    {
        ++asked;
        // The step is taken out of the member before it runs, so a question asked during the step
        // is answered at once and does not start the step again.
        if (auto step = std::exchange(m_step, nullptr))
            step();
        return Yes;
    }
    int asked = 0;

private:
    std::function<void()> m_step;
};

TEST(FSTransferInterleaved, DropsIntoOneFolderKeepTheirOwnState)
{
    // The first drop replaces a file and is paused at its question; a folder dropped into the
    // same folder meanwhile runs first, then the first drop is resumed. Each must end with
    // its own source, target and buffer.
    QTemporaryDir tmp;
    fstest::writeFile(tmp.path() + "/from/1.txt", "new 1");
    fstest::writeFile(tmp.path() + "/to/1.txt", "old 1");
    fstest::makeTree(tmp.path() + "/from/sub", 2, 2, 1);
    IFSDirectoryItem from = TFSLocalDirectoryItem::GetItem(tmp.path() + "/from");
    IFSDirectoryItem to = TFSLocalDirectoryItem::GetItem(tmp.path() + "/to");
    to->Reload();

    IFSActionDragDrop first;
    IFSActionDragDrop second;
    fstest::Ended firstEnded;
    fstest::Ended secondEnded;
    // first is still empty when this is built and is read through the reference when the question
    // comes. The question must therefore come after drop() has returned, while the test waits
    // below.
    TransferPromptWithStep prompt([&] {
        first->Pause();
        second = drop(to, from, "sub", dmCopy, secondEnded);
    });
    first = drop(to, from, "1.txt", dmCopy, firstEnded);
    // The step has run when the pause is seen, so second is set from here on.
    ASSERT_TRUE(
        testsupport::waitFor([&] { return first->GetState() == TFSAction::asPaused; }, 30000));
    ASSERT_TRUE(second);
    ASSERT_TRUE(secondEnded.wait(60000));
    EXPECT_EQ(second->GetState(), TFSAction::asDone) << second->GetErrorMessage().toStdString();
    // A paused action has not ended, so its handler must not have been called, even though the
    // second drop is complete.
    EXPECT_EQ(firstEnded.calls(), 0);

    ASSERT_TRUE(first->Start());
    ASSERT_TRUE(firstEnded.wait(60000));
    EXPECT_EQ(first->GetState(), TFSAction::asDone) << first->GetErrorMessage().toStdString();
    // One question for 1.txt; the folder meets nothing of its name in the target, and resuming
    // must not ask again.
    EXPECT_EQ(prompt.asked, 1);
    EXPECT_EQ(testsupport::readFile(tmp.path() + "/to/1.txt"), "new 1");
    EXPECT_EQ(fstest::diffTrees(tmp.path() + "/from/sub", tmp.path() + "/to/sub").toStdString(),
              "");
    // Seven files on each side: 1.txt and the six of "sub", two at its top and two in each of its
    // two folders. More would mean that something was left behind in the target.
    EXPECT_EQ(transferFilesUnder(tmp.path() + "/to").size(),
              transferFilesUnder(tmp.path() + "/from").size());
}

// Two folders with the same three file names and different content, so that each drop meets an
// existing file and has to ask. The answers come from the prompt that the test installs before it
// calls run().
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
        // Loads the target's list, so that its items for the old files exist before the drops.
        to->Reload();
    }

    // Drops the three files in one batch, as one drag of three selected files.
    QList<IFSActionDragDrop> run()
    {
        QList<IFSActionDragDrop> drops;
        // Each drop gets its own counter, since a shared one would already satisfy the wait after
        // the first end.
        QList<std::shared_ptr<fstest::Ended>> ends;
        to->BeginBatch();
        for (const char *name : {"1.txt", "2.txt", "3.txt"}) {
            auto ended = std::make_shared<fstest::Ended>();
            drops << drop(to, from, name, dmCopy, *ended);
            ends << ended;
        }
        // The batch is closed before anything is waited for. An answer "to all" given for one of
        // these drops covers the others.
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
    // The one question is about the file dropped first, and names the existing file before the new
    // one.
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
        // A drop skipped by the user ends as failed with an empty message, which sets it apart
        // from a real error.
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
    // The answers are used in the order of the drops, so the No falls on 2.txt. Plain answers do
    // not carry over, hence three questions.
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
    // A file from disk can only be copied into a virtual folder, which takes a link to it and
    // leaves the file where it is.
    EXPECT_EQ(first->GetDropEffects(folder, folder->FindChild("a"), preferCopy, -1), deCopy);
    for (const char *name : {"a", "b"}) {
        fstest::Ended ended;
        first->DragDrop(folder, folder->FindChild(name), ended.handler(), dmCopy, -1);
        ASSERT_TRUE(ended.wait());
    }
    ASSERT_EQ(first->GetCount(), 2);
    // The very same item is held by both folders, not a second item for the same path.
    EXPECT_EQ(first->GetChild(0), folder->FindChild("a"));
    // Moving between virtual folders takes the item out of the first, before the marker.
    fstest::Ended moved;
    // Index 0 puts the item at the front, ahead of the marker that is already there; the drops
    // above passed -1 and were added at the end.
    second->DragDrop(first, first->GetChild(1), moved.handler(), dmMove, 0);
    ASSERT_TRUE(moved.wait());
    EXPECT_EQ(first->GetCount(), 1);
    ASSERT_EQ(second->GetCount(), 2);
    EXPECT_EQ(second->GetChild(0), folder->FindChild("b"));
    EXPECT_EQ(second->GetChild(1), marker);
    // A virtual folder cannot go into its own descendant.
    EXPECT_EQ(marker->GetDropEffects(second, second, preferCopy, -1), 0);
    // The move changed the lists of the virtual folders and nothing on disk.
    EXPECT_EQ(testsupport::readFile(tmp.path() + "/b"), "b");
}

} // namespace
