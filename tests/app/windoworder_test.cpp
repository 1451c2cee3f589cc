/*
 * Tests the window arithmetic and the activation list of TWindowOrder. Stepping through tabs,
 * tiling and cascading are static functions of their arguments, while Next and Previous walk a
 * list that Activated and Removed maintain. Next and Previous move a position of their own and
 * leave the activation order as it is, so repeated calls reach every window.
 */
#include "app/windoworder.h"

#include <QObject>

#include <gtest/gtest.h>

// Tab order wraps at both ends.
TEST(WindowOrder, TabOrderWrapsAround)
{
    struct Case
    {
        int current;
        int count;
        bool forward;
        int expected;
    };
    // A current index of -1 means no tab is selected: next then gives the first tab and previous
    // the last. With no tabs the result is -1.
    const Case cases[] = {
        {2, 3, true, 0}, {0, 3, false, 2}, {0, 3, true, 1},   {1, 3, false, 0},
        {0, 1, true, 0}, {-1, 3, true, 0}, {-1, 3, false, 2}, {0, 0, true, -1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TWindowOrder::NextTabIndex(c.current, c.count, c.forward), c.expected)
            << c.current << "/" << c.count << (c.forward ? " next" : " previous");
}

// Window order visits the documents from the most recently active, as child
// windows cycle; previous undoes next.
TEST(WindowOrder, WindowOrderFollowsActivation)
{
    QObject a, b, c;
    TWindowOrder order;
    EXPECT_EQ(order.Next(), nullptr);
    order.Activated(&a);
    EXPECT_EQ(order.Next(), nullptr) << "one window has no next";
    order.Activated(&b);
    order.Activated(&c);
    order.Activated(&a); // last active: a, then c, then b
    // The walk starts at a, the last one activated, and goes c, b and round to a. Previous then
    // goes back over b to c.
    EXPECT_EQ(order.Next(), &c);
    EXPECT_EQ(order.Next(), &b);
    EXPECT_EQ(order.Next(), &a);
    EXPECT_EQ(order.Previous(), &b);
    EXPECT_EQ(order.Previous(), &c);
    order.Removed(&b);
    // Order lists the least recently active first. The walk stood at c when b was removed, so the
    // following Next goes from c to a.
    EXPECT_EQ(order.Order(), (QList<QObject *>{&c, &a}));
    EXPECT_EQ(order.Next(), &a);
}

// Tiles cover the area without overlap; cascaded windows step down and right
// and stay inside it.
TEST(WindowOrder, TilesAndCascade)
{
    const QRect area(0, 0, 800, 600);
    EXPECT_EQ(TWindowOrder::Tile(area, 2, true),
              (QList<QRect>{QRect(0, 0, 800, 300), QRect(0, 300, 800, 300)}));
    EXPECT_EQ(TWindowOrder::Tile(area, 2, false),
              (QList<QRect>{QRect(0, 0, 400, 600), QRect(400, 0, 400, 600)}));
    for (int count : {1, 3, 4, 5, 7, 10})
        for (bool horizontal : {true, false}) {
            const QList<QRect> tiles = TWindowOrder::Tile(area, count, horizontal);
            ASSERT_EQ(tiles.size(), count);
            int covered = 0;
            for (int i = 0; i < count; ++i) {
                EXPECT_TRUE(area.contains(tiles[i])) << count;
                covered += tiles[i].width() * tiles[i].height();
                for (int j = i + 1; j < count; ++j)
                    EXPECT_FALSE(tiles[i].intersects(tiles[j])) << count << ": " << i << "," << j;
            }
            // The tiles lie inside the area and do not overlap, so a sum of 480,000 proves that no
            // gap is left. Pixels lost in a division such as 800 / 7 would show up here.
            EXPECT_EQ(covered, 800 * 600) << count;
        }
    const QList<QRect> cascade = TWindowOrder::Cascade(area, 3);
    ASSERT_EQ(cascade.size(), 3);
    EXPECT_EQ(cascade[1].topLeft() - cascade[0].topLeft(), QPoint(24, 24));
    EXPECT_EQ(cascade[0].size(), cascade[2].size());
    // Forty windows in steps of 24 px would end 39 * 24 = 936 px down, below the 600 px area, so
    // the cascade cannot simply go on stepping.
    for (const QRect &r : TWindowOrder::Cascade(area, 40))
        EXPECT_TRUE(area.contains(r));
    EXPECT_TRUE(TWindowOrder::Tile(area, 0, true).isEmpty());
}
