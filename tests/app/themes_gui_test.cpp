/*
 * Drives the real main window through its theme menu and checks what a user would see: the
 * application's style and palette, the window's opacity and the items' check marks. A second
 * window opened on the same temporary folder stands for a restart, so what it shows must come from
 * what the first one left there. Style and palette belong to the application and outlive a closed
 * window, which is why the restart test resets them by hand between its first two windows.
 */
#include "app/ui/mainform.h"

#include "app/ui/themes.h"

#include "testsupport.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QStatusBar>
#include <QStyle>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
std::unique_ptr<TMainForm> openThemesWindow(const QString &folder)
{
    auto form = std::make_unique<TMainForm>(folder);
    form->Create({});
    form->show();
    return form;
}

// The search goes through everything below the menu, submenus included. ASSERT_NE needs a function
// returning void, so a missing item is recorded with its name and null is returned.
QAction *themeItem(TMainForm &form, const char *name)
{
    QMenu *themes = form.findChild<QMenu *>("MenuItemThemes");
    EXPECT_NE(themes, nullptr);
    QAction *a = themes ? themes->findChild<QAction *>(QLatin1String(name)) : nullptr;
    EXPECT_NE(a, nullptr) << name;
    return a;
}

QString styleName()
{
    return QApplication::style()->name().toLower();
}
} // namespace

// A theme, the visual style, the tab style and the status bar chosen in one
// run come back in the next; "Theme 8" returns to the desktop's look.
TEST(Themes, ChoicesSurviveARestartAndTheDefaultFollowsTheDesktop)
{
    QTemporaryDir dir;
    // Both are read before a window exists, because a theme changes them for the whole
    // application.
    const QString desktop = styleName();
    const QColor desktopWindow = QApplication::palette().color(QPalette::Window);
    {
        auto form = openThemesWindow(dir.path());
        EXPECT_TRUE(themeItem(*form, "Theme0")->isChecked());
        EXPECT_TRUE(themeItem(*form, "ThemeStyle")->isChecked());
        themeItem(*form, "Theme14")->trigger(); // "OfficeK"
        EXPECT_EQ(styleName(), "fusion");
        EXPECT_EQ(QApplication::palette().color(QPalette::Window), QColor(0xea, 0xe7, 0xe0));
        // The item was checked at the start, so this switches it off: the style goes from "fusion"
        // to "windows".
        themeItem(*form, "ThemeStyle")->trigger();
        EXPECT_EQ(styleName(), "windows");
        form->findChild<QAction *>("btn_filetab_default")->trigger();
        themeItem(*form, "btn_view_statusbar")->trigger();
        EXPECT_TRUE(form->statusBar()->isHidden());
        form->close();
    }
    // A new process would start with the desktop's look. Without this reset the next window could
    // pass on the style and colours left over from the last one.
    QApplication::setStyle(desktop);
    QApplication::setPalette(QPalette(desktopWindow));
    {
        auto form = openThemesWindow(dir.path());
        EXPECT_TRUE(themeItem(*form, "Theme14")->isChecked());
        EXPECT_FALSE(themeItem(*form, "Theme0")->isChecked());
        EXPECT_FALSE(themeItem(*form, "ThemeStyle")->isChecked());
        EXPECT_EQ(styleName(), "windows");
        EXPECT_EQ(QApplication::palette().color(QPalette::Window), QColor(0xea, 0xe7, 0xe0));
        EXPECT_TRUE(form->findChild<QAction *>("btn_filetab_default")->isChecked());
        EXPECT_TRUE(form->statusBar()->isHidden());
        emit form->findChild<QMenu *>("MenuItemThemes")->aboutToShow();
        EXPECT_FALSE(themeItem(*form, "btn_view_statusbar")->isChecked());

        // "Theme 8" takes the visual style with it and follows the desktop.
        themeItem(*form, "Theme0")->trigger();
        EXPECT_TRUE(themeItem(*form, "ThemeStyle")->isChecked());
        EXPECT_EQ(styleName(), desktop);
        themeItem(*form, "ThemeStyle")->trigger(); // cannot be switched off under "Theme 8"
        EXPECT_TRUE(themeItem(*form, "ThemeStyle")->isChecked());
        // The status bar was hidden until here; this shows it again, and the third window expects
        // to find it so.
        themeItem(*form, "btn_view_statusbar")->trigger();
        form->close();
    }
    auto form = openThemesWindow(dir.path());
    EXPECT_TRUE(themeItem(*form, "Theme0")->isChecked());
    EXPECT_EQ(styleName(), desktop);
    EXPECT_FALSE(form->statusBar()->isHidden());
    form->close();
}

// Transparency is switched on with the chosen value, and off again with a
// notice; the value cannot be chosen while it is off.
TEST(Themes, TransparentModeSetsTheWindowOpacity)
{
    QTemporaryDir dir;
    auto form = openThemesWindow(dir.path());
    auto *themes = form->findChild<TThemes *>();
    ASSERT_NE(themes, nullptr);
    QStringList said;
    themes->ShowInformation = [&said](const QString &text) { said << text; };
    QMenu *values = form->findChild<QMenu *>("TransparentValue");
    ASSERT_NE(values, nullptr);
    EXPECT_EQ(values->actions().size(), 13);
    EXPECT_EQ(values->actions().last()->text(), "255");
    EXPECT_FALSE(values->isEnabled());

    themeItem(*form, "TransparentMode")->trigger();
    // Comparing the whole list also proves that just one notice has come so far.
    EXPECT_EQ(said, QStringList{"The transparent mode will be turned OFF on next restart."});
    EXPECT_TRUE(values->isEnabled());
    EXPECT_TRUE(themeItem(*form, "TransparentMode")->isChecked());
    themeItem(*form, "TransparentValue120")->trigger();
    // 120 / 255 is about 0.47. One step of 1 / 255 is about 0.004, so the tolerance forgives
    // rounding to a neighbouring step.
    EXPECT_NEAR(form->windowOpacity(), 120 / 255.0, 0.01);

    themeItem(*form, "TransparentMode")->trigger();
    EXPECT_EQ(said.last(), "Transparent mode: OFF");
    EXPECT_FALSE(themeItem(*form, "TransparentMode")->isChecked());
    EXPECT_FALSE(values->isEnabled());
    EXPECT_DOUBLE_EQ(form->windowOpacity(), 1.0);
    // Switching off also moves the check mark from 120 back to 255, the opaque value.
    EXPECT_TRUE(themeItem(*form, "TransparentValue255")->isChecked());
    form->close();
}
