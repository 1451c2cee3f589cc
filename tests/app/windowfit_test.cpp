/*
 * Checks FitWindowPlacement, which turns a stored window placement and the list of screen work
 * areas into a rectangle and a maximised flag. One table gives the stored values, the areas and
 * the expected result, and the loop also requires that the rectangle lies wholly inside one of the
 * areas.
 */
#include "app/windowfit.h"

#include <gtest/gtest.h>

namespace {
const QRect kLaptop(0, 0, 1366, 740); // below a 28 px panel
const QRect kRightMonitor(1366, 0, 1920, 1080);

struct FitCase
{
    const char *what;
    // Left, top, width, height and a last number, which is 3 in the row that stays maximised and 1
    // in the other filled rows. Empty braces stand for a first start.
    TWindowPlacement stored;
    QList<QRect> workAreas;
    QRect expected;
    bool maximized;
};
} // namespace

TEST(WindowFit, StoredPlacementLandsOnAnExistingScreen)
{
    // A window is moved before it is shrunk. On kLaptop a 900 px wide window stored at 1000 goes
    // to 1366 - 900 = 466. On the right monitor 3000, 900 becomes 1366 + 1920 - 900 = 2386 and
    // 1080 - 600 = 480.
    const FitCase cases[] = {
        {"first start takes the work area", {}, {kLaptop, kRightMonitor}, kLaptop, true},
        {"fits as stored", {40, 50, 900, 600, 1}, {kLaptop}, QRect(40, 50, 900, 600), false},
        {"maximised stays maximised",
         {40, 50, 900, 600, 3},
         {kLaptop},
         QRect(40, 50, 900, 600),
         true},
        {"wider than the screen shrinks",
         {0, 0, 1385, 800, 1},
         {kLaptop},
         QRect(0, 0, 1366, 740),
         false},
        {"hanging off the right moves in",
         {1000, 100, 900, 600, 1},
         {kLaptop},
         QRect(466, 100, 900, 600),
         false},
        {"above and left of the screen moves in",
         {-300, -40, 900, 600, 1},
         {kLaptop},
         QRect(0, 0, 900, 600),
         false},
        {"on the second monitor stays there",
         {2000, 100, 900, 600, 1},
         {kLaptop, kRightMonitor},
         QRect(2000, 100, 900, 600),
         false},
        {"mostly on the second monitor is pulled onto it",
         {3000, 900, 900, 600, 1},
         {kLaptop, kRightMonitor},
         QRect(2386, 480, 900, 600),
         false},
        {"a monitor unplugged since goes to the primary",
         {2000, 100, 900, 600, 1},
         {kLaptop},
         QRect(466, 100, 900, 600),
         false},
        {"a tiny stored size is raised",
         {10, 10, 20, 20, 1},
         {kLaptop},
         QRect(10, 10, 200, 150),
         false},
    };
    for (const FitCase &c : cases) {
        const TWindowFit fit = FitWindowPlacement(c.stored, c.workAreas);
        EXPECT_EQ(fit.Geometry, c.expected) << c.what;
        EXPECT_EQ(fit.Maximized, c.maximized) << c.what;
        bool onScreen = false;
        // contains() needs the whole rectangle, so a window that straddles two monitors would
        // fail.
        for (const QRect &area : c.workAreas)
            onScreen = onScreen || area.contains(fit.Geometry);
        EXPECT_TRUE(onScreen) << c.what;
    }
}
