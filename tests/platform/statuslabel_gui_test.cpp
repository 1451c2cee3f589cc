// Status bar labels that keep their room: their text changes at every key, and the
// window around them must not lay itself out again each time.

#include "platform/ui/statuslabel.h"
#include "tests/support/layoutrequests.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class StatusLabelWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window.resize(800, 400);
        info = new QLabel(QStringLiteral("/home/user/site"), window.statusBar());
        window.statusBar()->addWidget(info, 1);
        position = new TStatusLabel(window.statusBar());
        position->SetReservedTexts({QStringLiteral("Ln 999999 : Col 999")});
        window.statusBar()->addPermanentWidget(position);
        modified = new TStatusLabel(window.statusBar());
        modified->SetReservedTexts({QStringLiteral(" Modified   ")});
        window.statusBar()->addPermanentWidget(modified);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        settle();
    }
    // Every posted event delivered, the layouts' among them.
    static void settle()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::sendPostedEvents();
    }

    QMainWindow window;
    QLabel *info = nullptr;
    TStatusLabel *position = nullptr;
    TStatusLabel *modified = nullptr;
};

} // namespace

// Texts within the reserved room redraw the labels alone: neither the window nor the
// status bar is laid out again, and the items beside them keep their place.
TEST_F(StatusLabelWindow, TextsWithinTheRoomLeaveTheLayoutAlone)
{
    const QRect infoBefore = info->geometry();
    const QRect positionBefore = position->geometry();
    const QRect modifiedBefore = modified->geometry();
    testsupport::LayoutRequests windowRequests(&window);
    testsupport::LayoutRequests barRequests(window.statusBar());
    for (int line = 1; line <= 40; ++line) {
        position->SetText(QString::asprintf("Ln %6d : Col %3d", line * 997, line % 7));
        modified->SetText(line % 2 ? QStringLiteral(" Modified   ") : QString());
        settle();
    }
    position->clear();
    modified->clear();
    settle();
    EXPECT_EQ(windowRequests.count, 0);
    EXPECT_EQ(barRequests.count, 0);
    EXPECT_EQ(info->geometry(), infoBefore);
    EXPECT_EQ(position->geometry(), positionBefore);
    EXPECT_EQ(modified->geometry(), modifiedBefore);
}

// A text wider than the room is shown whole: the label grows, once, and keeps the
// larger room for the shorter texts after it. A label whose font changes measures
// its room again, larger or smaller.
TEST_F(StatusLabelWindow, WiderTextsAndFontsChangeTheRoom)
{
    const QString wide = QStringLiteral("Ln 12345678901 : Col 123456");
    ASSERT_LT(position->width(), position->RoomFor(wide).width());
    position->SetText(wide);
    settle();
    EXPECT_GE(position->width(), position->RoomFor(wide).width());
    // As wide as the label itself finds its text needs.
    EXPECT_GE(position->width(), position->sizeHint().width());
    const int grown = position->width();
    position->SetText(QStringLiteral("Ln 1 : Col 1"));
    settle();
    EXPECT_EQ(position->width(), grown);

    // The reserved text sets the room of an empty label in any font.
    QFont large = modified->font();
    large.setPointSizeF(large.pointSizeF() * 2);
    modified->setFont(large);
    settle();
    EXPECT_GE(modified->width(), modified->RoomFor(QStringLiteral(" Modified   ")).width());
    EXPECT_GE(modified->height(), modified->RoomFor(QString()).height());
    const int largeWidth = modified->width();
    QFont small = large;
    small.setPointSizeF(large.pointSizeF() / 4);
    modified->setFont(small);
    settle();
    EXPECT_LT(modified->width(), largeWidth);
    EXPECT_GE(modified->width(), modified->RoomFor(QStringLiteral(" Modified   ")).width());

    // Wider contents margins widen the room by as much.
    const int before = modified->width();
    modified->setContentsMargins(10, 0, 10, 0);
    settle();
    EXPECT_EQ(modified->width(), before + 20);
}
