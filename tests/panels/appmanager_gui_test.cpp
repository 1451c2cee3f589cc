// Tools > "Application Manager..." in the real main window: the user's programs are
// kept in "applications.xml" and started with an argument list; a shell script
// that writes its arguments, each ended by a NUL, tells what arrived.
#include "app/ui/mainchildform.h"
#include "app/ui/mainform.h"
#include "base/listfiles.h"
#include "base/programfolders.h"
#include "panels/applicationlaunch.h"
#include "panels/ui/dlgapplication.h"
#include "panels/ui/dlgapplicationedit.h"
#include "panels/ui/registerpanelspart.h"

#include "tests/app/scriptedprompts.h"
#include "testsupport.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {
// Gives null both when no modal dialog is up and when the one on top has another type, so callers
// assert before using it.
template <typename T> T *AppManagerModal()
{
    return qobject_cast<T *>(QApplication::activeModalWidget());
}

// Opens the real manager from the main window, with errors and questions recorded in place of
// message boxes. The three hooks are static members of the dialog class and are restored after
// each test. Launch stays real unless a test replaces it, so some tests start an actual process.
class AppManagerWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TMainChildForm::SetPrompts(&prompts);
        savedLaunch = Tdlg_application::Launch;
        savedError = Tdlg_application::ShowError;
        savedAsk = Tdlg_application::AskYesNo;
        Tdlg_application::ShowError = [this](QWidget *, const QString &t) { errors << t; };
        // Reads yes at the moment of the question, so a test can change its answer between two
        // clicks.
        Tdlg_application::AskYesNo = [this](QWidget *, const QString &q) {
            asked << q;
            return yes;
        };
        form = std::make_unique<TMainForm>(dir.path());
        RegisterPanelsPart(*form);
        form->Create({});
        form->show();
        QApplication::setActiveWindow(form.get());
        // The oracle: a program in a folder with blanks that writes its arguments.
        // A plain shell script: an interpreter that reads many files to start can take
        // longer than any wait on a loaded machine, and its late answer would be read
        // as the next case's.
        script = dir.filePath("my tools/argv dump.sh");
        testsupport::writeFile(script, "#!/bin/sh\n"
                                       "out=\"${0%/*}/argv.out\"\n"
                                       "for a in \"$@\"; do printf '%s\\0' \"$a\"; done > \"$out.part\"\n"
                                       "mv \"$out.part\" \"$out\"\n");
        // The freshly written script needs the execute bit to be started as a program; a plain
        // file is planned as a document for the desktop instead.
        QFile::setPermissions(script, QFile::permissions(script) | QFileDevice::ExeOwner);
        argvFile = dir.filePath("my tools/argv.out");
    }
    void TearDown() override
    {
        // Set before close, which may ask about unsaved changes. The hooks are restored only after
        // the window is gone, and they must be, since two of them hold a pointer to this fixture.
        prompts.saveChanges.always(IDocumentPrompts::Answer::No);
        form->close();
        form.reset();
        TMainChildForm::SetPrompts(nullptr);
        Tdlg_application::Launch = savedLaunch;
        Tdlg_application::ShowError = savedError;
        Tdlg_application::AskYesNo = savedAsk;
    }
    // Writes the file that the manager reads when it opens, so call it before withManager. A
    // failed assertion here leaves only this helper, not the calling test.
    void setPrograms(const TListRows &rows)
    {
        ASSERT_TRUE(SaveApplicationList(rows, SettingsFolder, "applications.xml"));
    }
    // Runs the Tools item; work gets the manager while it is up.
    void withManager(const std::function<void(Tdlg_application &)> &work)
    {
        bool seen = false;
        // Queued before the trigger below, which blocks until the manager closes; the timer then
        // fires inside the manager's event loop. Work may open further dialogs on top in the same
        // way.
        QTimer::singleShot(0, form.get(), [&] {
            Tdlg_application *dialog = AppManagerModal<Tdlg_application>();
            ASSERT_NE(dialog, nullptr);
            seen = true;
            work(*dialog);
            // After Run the manager is already hidden. Otherwise it is closed with its own button,
            // and the list must have been written to disk by then.
            if (dialog->isVisible())
                dialog->findChild<QPushButton *>("btnClose")->click();
        });
        QAction *item = form->findChild<QAction *>("btn_application_manager");
        ASSERT_NE(item, nullptr);
        ASSERT_EQ(item->text(), "Application Manager...");
        item->trigger();
        // Catches the case where the manager never appeared and the checks in work were silently
        // skipped.
        EXPECT_TRUE(seen);
    }
    void select(Tdlg_application &dialog, int row)
    {
        dialog.List()->setCurrentItem(dialog.List()->topLevelItem(row));
    }
    QStringList argumentsReceived()
    {
        // Waits for the started process. If nothing arrives, the marker text makes the caller's
        // comparison fail with a readable message.
        if (!testsupport::waitFor([&] { return QFile::exists(argvFile); }))
            return {QStringLiteral("<nothing started>")};
        QStringList out;
        const QByteArray bytes = testsupport::readFile(argvFile);
        // Splitting gives one piece more than there are NULs, and that last empty piece is no
        // argument. For "a", NUL, "b", NUL the pieces are "a", "b" and "", and the count of 2
        // keeps the first two. A real empty argument has its own NUL and is kept; an empty file
        // gives an empty list.
        for (const QByteArray &a : bytes.split('\0').mid(0, bytes.count('\0')))
            out << QString::fromUtf8(a);
        // Without the removal the next case would find this file at once and read stale arguments.
        QFile::remove(argvFile);
        return out;
    }

    QTemporaryDir dir;
    ScriptedPrompts prompts;
    std::unique_ptr<TMainForm> form;
    QString script;
    QString argvFile;
    bool yes = true;
    QStringList errors;
    QStringList asked;
    decltype(Tdlg_application::Launch) savedLaunch;
    decltype(Tdlg_application::ShowError) savedError;
    decltype(Tdlg_application::AskYesNo) savedAsk;
};
} // namespace

TEST_F(AppManagerWindow, RunHandsTheDocumentOverAsOneArgumentWhateverItHolds)
{
    // The name has blanks, a non-ASCII letter and quotes, which would break apart or change if the
    // path were pasted into a command line.
    const QString document = dir.filePath("docs dir/ä b 'c'.php");
    testsupport::writeFile(document, "<?php\n");
    form->OpenFile(document);
    ASSERT_TRUE(testsupport::waitFor([&] { return form->ActiveDocument() != nullptr; }));
    // The folder placeholder gives the path with its closing slash.
    const QString folder = dir.filePath("docs dir") + "/";

    // Each case starts the program for real; the finer cases are in the table below.
    const struct
    {
        const char *parameters;
        QStringList expected;
    } cases[] = {
        {"-$ACTIVEFILE", {document}},
        {"-$activefiledir", {folder}},
        // A placeholder among other text is not replaced; no shell sees the text.
        {"-$activeFile \"a b\" c;d $HOME `id`", {"-$activeFile", "a b", "c;d", "$HOME", "`id`"}},
    };
    for (const auto &c : cases) {
        // The list is rewritten for each case and picked up when the manager opens again. The
        // first two rows also show that placeholders are recognised in any letter case.
        setPrograms({{"dump", script, QString::fromUtf8(c.parameters)}});
        withManager([&](Tdlg_application &dialog) {
            EXPECT_EQ(dialog.CurrentFile, document);
            ASSERT_EQ(dialog.List()->topLevelItemCount(), 1);
            select(dialog, 0);
            dialog.findChild<QPushButton *>("btnRun")->click();
            EXPECT_FALSE(dialog.isVisible()) << "Run closes the manager";
        });
        // Read only after the manager has closed; the wait covers the time the script needs.
        EXPECT_EQ(argumentsReceived(), c.expected) << c.parameters;
    }
    EXPECT_EQ(errors, QStringList());
}

TEST_F(AppManagerWindow, WithoutASavedDocumentThePlaceholdersGiveNoArgument)
{
    QList<TApplicationLaunch> launched;
    // Records the plan and starts nothing. Returning true reports success, so no error is shown.
    Tdlg_application::Launch = [&launched](const TApplicationLaunch &l) {
        launched << l;
        return true;
    };
    setPrograms({{"dump", script, "-$activeFileDir"}});
    withManager([&](Tdlg_application &dialog) {
        EXPECT_EQ(dialog.CurrentFile, "");
        select(dialog, 0);
        dialog.findChild<QPushButton *>("btnRun")->click();
    });
    ASSERT_EQ(launched.size(), 1);
    EXPECT_EQ(launched[0].How, TApplicationLaunch::Kind::Start);
    EXPECT_EQ(launched[0].Program, script);
    // The placeholder disappears altogether; the program does not receive an empty string as an
    // argument.
    EXPECT_EQ(launched[0].Arguments, QStringList());
}

TEST(AppManagerArguments, PlaceholdersStandAloneAndOtherTextSplitsLikeACommandLine)
{
    const QString file = QStringLiteral("/home/u/my docs/ä b.php");
    // A placeholder counts only when it is the entire text: a leading blank is enough to make it
    // ordinary text. Other text splits at blanks, and only double quotes group, so 'single quotes'
    // becomes two words. Inside a quoted part three double quotes stand for one literal quote,
    // which turns """inner""" into "inner". Empty or blank text gives no arguments.
    const struct
    {
        const char *parameters;
        QString current;
        QStringList expected;
    } cases[] = {
        {"-$activeFile", file, {file}},
        {"-$ActiveFileDir", file, {"/home/u/my docs/"}},
        {"-$activeFile", "", {}},
        {"-$activeFileDir", "", {}},
        {"", file, {}},
        {"   ", file, {}},
        {" -$activeFile", file, {"-$activeFile"}},
        {"-x -$activeFileDir", file, {"-x", "-$activeFileDir"}},
        {"'single quotes' stay", file, {"'single", "quotes'", "stay"}},
        {"\"with \"\"\"inner\"\"\" quotes\"", file, {"with \"inner\" quotes"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TApplicationLaunch::ArgumentsFor(c.parameters, c.current), c.expected)
            << c.parameters;
}

TEST_F(AppManagerWindow, TheListIsEditedAndWrittenWheneverTheManagerCloses)
{
    setPrograms({{"first", "/usr/bin/true", "-$activeFile"}});
    withManager([&](Tdlg_application &dialog) {
        auto *run = dialog.findChild<QPushButton *>("btnRun");
        auto *edit = dialog.findChild<QPushButton *>("btnEdit");
        auto *remove = dialog.findChild<QPushButton *>("btnRemove");
        // Nothing is selected when the manager opens, and these three buttons need a selection.
        EXPECT_FALSE(run->isEnabled());
        EXPECT_FALSE(edit->isEnabled());
        EXPECT_FALSE(remove->isEnabled());

        // New...: the edit dialog starts empty with the file placeholder.
        QTimer::singleShot(0, &dialog, [] {
            // The click on New... blocks inside the edit dialog, so this code is queued beforehand
            // and runs while that dialog is on top of the manager.
            auto *e = AppManagerModal<Tdlg_application_edit>();
            ASSERT_NE(e, nullptr);
            EXPECT_EQ(e->windowTitle(), "Application Properties");
            EXPECT_EQ(e->Name(), "");
            EXPECT_EQ(e->Parameters(), "-$activeFile");
            e->edt_name->setText("second");
            e->edt_application->setText("/opt/x y/tool");
            e->cb_parameters->setCurrentText("-v");
            e->accept();
        });
        dialog.findChild<QPushButton *>("btnNew")->click();
        ASSERT_EQ(dialog.List()->topLevelItemCount(), 2);

        // Edit... then Cancel leaves the item as it was.
        select(dialog, 0);
        EXPECT_TRUE(run->isEnabled() && edit->isEnabled() && remove->isEnabled());
        QTimer::singleShot(0, &dialog, [] {
            auto *e = AppManagerModal<Tdlg_application_edit>();
            ASSERT_NE(e, nullptr);
            EXPECT_EQ(e->Application(), "/usr/bin/true");
            e->edt_name->setText("changed");
            e->reject();
        });
        edit->click();
        // The name was changed in the dialog before the cancel, so the old text shows that edits
        // reach the list only on accept.
        EXPECT_EQ(dialog.List()->topLevelItem(0)->text(0), "first");

        // Remove... asks; No keeps, Yes removes.
        yes = false;
        // Row 0 is still selected from above, so both clicks concern the item named first.
        remove->click();
        EXPECT_EQ(dialog.List()->topLevelItemCount(), 2);
        yes = true;
        remove->click();
        // Two copies of the question: it was asked for the refused removal as well as for the
        // confirmed one.
        EXPECT_EQ(asked, QStringList(2, "Are you sure you wish to remove selected application?"));
        EXPECT_EQ(dialog.Rows(), TListRows({{"second", "/opt/x y/tool", "-v"}}));
    });
    TListRows kept;
    // Reads the file back after the manager was closed with its button; nothing in this test saves
    // explicitly after the edits.
    ASSERT_EQ(LoadApplicationList(kept, SettingsFolder, "applications.xml"),
              TListLoadResult::Loaded);
    EXPECT_EQ(kept, TListRows({{"second", "/opt/x y/tool", "-v"}}));
    // A double click on empty space with nothing selected adds a program; on the
    // item it runs it (here: a program that is not there).
    withManager([&](Tdlg_application &dialog) {
        ASSERT_EQ(dialog.List()->topLevelItemCount(), 1);
        EXPECT_EQ(dialog.List()->topLevelItem(0)->text(0), "second");
        QWidget *viewport = dialog.List()->viewport();
        // This local flag hides the fixture's list of the same name within the lambda.
        bool asked = false;
        QTimer::singleShot(0, &dialog, [&asked] {
            auto *e = AppManagerModal<Tdlg_application_edit>();
            ASSERT_NE(e, nullptr);
            asked = true;
            e->reject();
        });
        // Five pixels above the bottom edge lies below the single row, so the click hits no item.
        QTest::mouseDClick(viewport, Qt::LeftButton, {}, QPoint(5, viewport->height() - 5));
        EXPECT_TRUE(asked);
        const QRect first = dialog.List()->visualItemRect(dialog.List()->topLevelItem(0));
        // The single click selects the row first, and the double click then runs the selected
        // item.
        QTest::mouseClick(viewport, Qt::LeftButton, {}, first.center());
        QTest::mouseDClick(viewport, Qt::LeftButton, {}, first.center());
        EXPECT_FALSE(dialog.isVisible());
    });
    // The manager closes even though the program could not be found, and the failure is reported
    // once.
    EXPECT_EQ(errors, QStringList({"Unable to locate the application: /opt/x y/tool"}));
}

TEST_F(AppManagerWindow, DocumentsOpenWithTheDesktopAndFailuresAreShown)
{
    QList<TApplicationLaunch> launched;
    // Pretends that only the text file can be opened, so the folder in the third row takes the
    // failure path without involving the desktop.
    Tdlg_application::Launch = [&launched](const TApplicationLaunch &l) {
        launched << l;
        return l.Program.endsWith(".txt");
    };
    const QString notes = dir.filePath("read me.txt");
    testsupport::writeFile(notes, "x");
    setPrograms({{"notes", notes, "-$activeFile"},
                 {"gone", dir.filePath("no such/tool"), ""},
                 {"refuses", dir.filePath("my tools"), ""}});
    // Run closes the manager whether or not the start succeeds, so each row needs a manager of its
    // own.
    for (int row = 0; row < 3; ++row)
        withManager([&](Tdlg_application &dialog) {
            select(dialog, row);
            dialog.findChild<QPushButton *>("btnRun")->click();
            EXPECT_FALSE(dialog.isVisible()) << row;
        });
    // Three runs but two launches: the missing path is turned down before Launch is called, and
    // the other two reach it in row order.
    ASSERT_EQ(launched.size(), 2);
    EXPECT_EQ(launched[0].How, TApplicationLaunch::Kind::OpenWithDesktop);
    EXPECT_EQ(launched[0].Program, notes);
    EXPECT_EQ(launched[1].How, TApplicationLaunch::Kind::OpenWithDesktop) << "a folder";
    // The two messages separate a path that does not exist from one that exists but was refused by
    // Launch. Their order follows the rows.
    EXPECT_EQ(errors,
              QStringList({"Unable to locate the application: " + dir.filePath("no such/tool"),
                           "The application could not be started: " + dir.filePath("my tools")}));
    // A bare program name is found on the path.
    const TApplicationLaunch bare = TApplicationLaunch::Plan("python3", "-V", "");
    EXPECT_EQ(bare.How, TApplicationLaunch::Kind::Start);
    // Plan replaces the bare name with the full path it found, so python3 has to be installed on
    // the machine running the test.
    EXPECT_TRUE(bare.Program.startsWith("/")) << bare.Program.toStdString();
}
