/*
 * Takes one window through a whole session: files on disk reach the window and the colour dialog
 * through the core's create and show steps, both are changed, and the close steps write them back.
 * The binding is made before FormCreate, and the results are read only after FormDestroy.
 */
#include "app/mainformcore.h"
#include "base/settingsfile.h"
#include "app/ui/settingsproblemreporter.h"
#include "base/safefile.h"

#include "testsupport.h"

#include <QColorDialog>
#include <QDir>
#include <QMainWindow>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(SettingsWindow, PlacementAndCustomColoursFollowTheWindow)
{
    QTemporaryDir program;
    ASSERT_TRUE(QDir(program.path()).mkpath("User"));
    ASSERT_TRUE(TSafeFile::write(program.filePath("velmora.xml"),
                                 "<Configuration><MainForm><Left>40</Left><Top>50</Top>"
                                 "<Width>600</Width><Height>400</Height><ShowCmd>1</ShowCmd>"
                                 "</MainForm></Configuration>"));
    ASSERT_TRUE(TSafeFile::write(program.filePath("User/colors.txt"), "ColorA=0000ff\r\n"));

    QMainWindow window;
    TMainFormCore core(program.path());
    TSettingsPersistence settings(core, program.path());
    BindSettingsToWindow(settings, &window);
    core.FormCreate({});
    core.FormShow();
    EXPECT_EQ(window.geometry().size(), QSize(600, 400));
    // The file's value has red in its lowest byte, so 0000ff is pure red here and not blue.
    EXPECT_EQ(QColorDialog::customColor(0), QColor(255, 0, 0));

    window.setGeometry(70, 80, 500, 300);
    QColorDialog::setCustomColor(1, QColor(0x12, 0x34, 0x56));
    ASSERT_TRUE(core.FormCloseQuery());
    core.FormClose();
    core.FormDestroy();

    TSettingsStore reread;
    ASSERT_EQ(TSettingsFile::load(program.filePath("velmora.xml"), reread, nullptr),
              TSettingsFile::Result::Loaded);
    EXPECT_EQ(reread.placement().Width, 500);
    EXPECT_EQ(reread.placement().Height, 300);
    EXPECT_EQ(reread.placement().ShowCmd, 1);
    const QString colors =
        TSafeFile::decodeText(testsupport::readFile(program.filePath("User/colors.txt")));
    // Slot 1 is ColorB, and 12, 34, 56 come out reversed as 563412. ColorC was never set and stays
    // empty.
    EXPECT_TRUE(colors.contains("ColorA=0000ff\r\nColorB=563412\r\nColorC=\r\n"));
}
