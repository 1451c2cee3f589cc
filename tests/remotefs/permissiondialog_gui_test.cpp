#include "remotefs/ui/permissiondialog.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

QString checked(const TPermissionDialog &d)
{
    QString marks;
    for (const char *who : {"owner", "group", "public"})
        for (const char *what : {"read", "write", "execute"})
            marks += d.Box(QStringLiteral("chk_%1_%2").arg(who, what))->isChecked() ? "x" : "-";
    return marks;
}

// The boxes and the octal text follow each other; texts that are not a mode
// change no box, and leaving the edit box puts the boxes' mode back.
TEST(PermissionDialog, BoxesAndModeTextInStep)
{
    TPermissionDialog d;
    EXPECT_EQ(d.windowTitle(), "Change Permissions");
    struct Case
    {
        const char *typed;
        const char *boxes;
    };
    const Case cases[] = {
        {"755", "xxxx-xx-x"}, {"64", "xxxx-xx-x"},    {"0644", "xx-x--x--"},
        {"644", "xx-x--x--"}, {" 700 ", "xxx------"}, {"888", "xxx------"},
    };
    for (const Case &c : cases) {
        d.ModeEdit()->setText(c.typed);
        EXPECT_EQ(checked(d), c.boxes) << c.typed;
    }

    d.SetModeText("4755");
    d.Box("chk_group_write")->click();
    EXPECT_EQ(d.ModeText(), "4775");
    for (QCheckBox *box : d.findChildren<QCheckBox *>())
        if (box->isChecked())
            box->click();
    EXPECT_EQ(d.ModeText(), "0");

    d.SetModeText("640");
    d.ModeEdit()->setText("abc");
    QFocusEvent out(QEvent::FocusOut);
    QCoreApplication::sendEvent(d.ModeEdit(), &out);
    EXPECT_EQ(d.ModeText(), "640");
}

} // namespace
