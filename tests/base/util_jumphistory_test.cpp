#include "base/jumphistory.h"

#include <gtest/gtest.h>

namespace {

struct Recorder
{
    explicit Recorder(TVmWebJumpHistoryManager &m)
    {
        QObject::connect(&m, &TVmWebJumpHistoryManager::Execute, &m,
                         [this](const QString &f, TBufferCoord c) {
                             executed.append(f + ":" + QString::number(c.Line));
                         });
        QObject::connect(&m, &TVmWebJumpHistoryManager::menusChanged, &m, [this] { ++rebuilds; });
    }
    QStringList executed;
    int rebuilds = 0;
};

QStringList captions(const QList<TVmWebJumpHistoryManager::MenuEntry> &menu)
{
    QStringList out;
    for (const auto &e : menu)
        out.append(e.Caption);
    return out;
}

// A -> B -> C -> D, each jump leaving from the line of the file it starts in.
void threeJumps(TVmWebJumpHistoryManager &m)
{
    const char *files[] = {"A", "B", "C", "D"};
    for (int i = 0; i < 3; ++i) {
        m.SetJumpOrigin(files[i], {1, i + 1});
        m.AddJump(files[i + 1], {1, i + 2});
    }
}

} // namespace

TEST(JumpHistory, JumpWithoutOriginAddsNothing)
{
    TVmWebJumpHistoryManager m;
    Recorder r(m);
    m.AddJump("B", {3, 7});
    EXPECT_TRUE(m.backList().isEmpty());
    EXPECT_EQ(m.current().FileName, "B");
    EXPECT_FALSE(m.canGoBack());
    m.Back();
    EXPECT_TRUE(r.executed.isEmpty());
}

TEST(JumpHistory, EntryClickMovesInOneGo)
{
    TVmWebJumpHistoryManager m;
    Recorder r(m);
    threeJumps(m);
    EXPECT_EQ(captions(m.backMenu()), (QStringList{"C [3]", "B [2]", "A [1]"}));
    const int rebuildsBefore = r.rebuilds;
    m.BackEntryClicked(m.backMenu().last().Index); // "A"
    EXPECT_EQ(r.executed, QStringList{"A:1"});
    EXPECT_EQ(r.rebuilds, rebuildsBefore + 1);
    EXPECT_TRUE(m.backList().isEmpty());
    EXPECT_EQ(captions(m.forwardMenu()), (QStringList{"B [2]", "C [3]", "D [4]"}));
    m.ForwardEntryClicked(m.forwardMenu().first().Index); // "B"
    EXPECT_EQ(r.executed.last(), "B:2");
    EXPECT_EQ(captions(m.backMenu()), QStringList{"A [1]"});
}

TEST(JumpHistory, StepsBackAndForward)
{
    TVmWebJumpHistoryManager m;
    Recorder r(m);
    threeJumps(m);
    m.Back();
    m.Back();
    EXPECT_EQ(r.executed, (QStringList{"C:3", "B:2"}));
    m.Forward();
    EXPECT_EQ(r.executed.last(), "C:3");
    EXPECT_EQ(m.current().FileName, "C");
    // A new jump after going back empties the forward list.
    m.SetJumpOrigin("C", {1, 9});
    m.AddJump("E", {1, 1});
    EXPECT_FALSE(m.canGoForward());
    EXPECT_TRUE(m.forwardMenu().isEmpty());
    EXPECT_EQ(captions(m.backMenu()), (QStringList{"C [9]", "B [2]", "A [1]"}));
    m.Forward();
    EXPECT_EQ(r.executed.size(), 3);
}

TEST(JumpHistory, SameOriginTwiceIsListedTwice)
{
    TVmWebJumpHistoryManager m;
    m.SetJumpOrigin("A", {2, 5});
    m.AddJump("B", {1, 1});
    m.AddJump("C", {1, 1});
    EXPECT_EQ(captions(m.backMenu()), (QStringList{"A [5]", "A [5]"}));
    m.ClearJumpOrigin();
    m.AddJump("D", {1, 1});
    EXPECT_EQ(m.backList().size(), 2);
    m.BackEntryClicked(7); // not an entry: nothing happens
    EXPECT_EQ(m.current().FileName, "D");
}
