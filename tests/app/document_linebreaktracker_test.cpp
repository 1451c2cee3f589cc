#include "app/document/linebreaktracker.h"

#include <gtest/gtest.h>

// The odd breaks of a mixed file follow their lines through inserted and removed
// lines, and go with the lines whose breaks are removed.
TEST(LineBreakTracker, BreaksFollowTheirLines)
{
    struct Row
    {
        const char *edit;
        bool insert;
        qsizetype line;
        qsizetype count;
        TLineBreaks after;
    };
    const TLineBreaks start = {{2, lbWindows}, {5, lbMac}, {9, lbWindows}};
    const Row rows[] = {
        {"lines inserted below all", true, 10, 3, start},
        {"lines inserted above all", true, 0, 2, {{4, lbWindows}, {7, lbMac}, {11, lbWindows}}},
        // A break typed into line 5 splits it: its own break now ends the new last part.
        {"break typed into an odd line", true, 5, 1,
         {{2, lbWindows}, {6, lbMac}, {10, lbWindows}}},
        {"lines removed above all", false, 0, 2, {{0, lbWindows}, {3, lbMac}, {7, lbWindows}}},
        // Lines 4 to 6 joined: the breaks of 4 and 5 are gone, 6's ends line 4.
        {"odd break removed by a join", false, 4, 2, {{2, lbWindows}, {7, lbWindows}}},
        {"join that brings an odd break up", false, 3, 2,
         {{2, lbWindows}, {3, lbMac}, {7, lbWindows}}},
        {"everything removed", false, 0, 20, {}},
        {"nothing inserted", true, 0, 0, start},
    };
    for (const Row &r : rows) {
        TLineBreakTracker tracker;
        tracker.Reset(start);
        if (r.insert)
            tracker.LinesInserted(r.line, r.count);
        else
            tracker.LinesRemoved(r.line, r.count);
        EXPECT_EQ(tracker.Breaks(), r.after) << r.edit;
    }
}
