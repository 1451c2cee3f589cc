#include "app/ui/mainform.h"

#include "testsupport.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// The window drives its life from its own events: the settings are restored
// at the first showing before the show steps, and an agreed close runs the
// closing steps after the settings are written.
TEST(MainForm, ShowAndCloseRunTheLifeInOrder)
{
    QTemporaryDir dir;
    std::vector<TMainFormStep> steps;
    auto form = std::make_unique<TMainForm>(dir.path());
    for (TMainFormStep s :
         {TMainFormStep::RestoreSettings, TMainFormStep::ShowCodeLibrary,
          TMainFormStep::SaveSettings, TMainFormStep::CloseStateFiles, TMainFormStep::DestroyEnd})
        form->Core().AddStepHandler(s, [&steps, s] { steps.push_back(s); });
    form->Create({});
    EXPECT_EQ(form->windowTitle(), "Velmora 8 Portable");
    EXPECT_EQ(form->size(), QSize(989, 591));
    EXPECT_EQ(form->centralWidget(), form->OpstartPanel);
    EXPECT_TRUE(QFileInfo(dir.filePath("User")).isDir());
    EXPECT_EQ(MainForm, form.get());

    form->show();
    EXPECT_EQ(steps, (std::vector{TMainFormStep::RestoreSettings, TMainFormStep::ShowCodeLibrary}));
    form->hide();
    form->show(); // a later showing restores nothing
    EXPECT_EQ(steps.size(), 2u);

    bool refuse = true;
    form->Core().AddCloseQuery([&refuse] { return !refuse; });
    EXPECT_FALSE(form->close());
    EXPECT_EQ(steps.size(), 2u);
    refuse = false;
    int closed = 0;
    QObject::connect(form.get(), &TMainForm::Closed, [&closed] { ++closed; });
    EXPECT_TRUE(form->close());
    EXPECT_EQ(closed, 1);
    form.reset();
    EXPECT_EQ(steps, (std::vector{TMainFormStep::RestoreSettings, TMainFormStep::ShowCodeLibrary,
                                  TMainFormStep::SaveSettings, TMainFormStep::CloseStateFiles,
                                  TMainFormStep::DestroyEnd}));
    EXPECT_EQ(MainForm, nullptr);
}
