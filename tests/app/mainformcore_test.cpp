/*
 * Drives a main form core by direct calls, in a fresh temporary folder for each core, and checks
 * which steps run, in which order and with which effects. The life-cycle tests register handlers
 * that write down each step, then compare the record with the step tables below. The file tests
 * shorten timer intervals and let the event loop run until queued names reach a callback. The last
 * two tests call the command-line helpers directly, with tables of inputs and expected results.
 */
#include "app/commandline.h"
#include "app/mainformcore.h"
#include "base/velmoraerror.h"

#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
// Every step, in the order the main window's life runs them.
const TMainFormStep kCreateSteps[] = {
    TMainFormStep::CreateBegin,          TMainFormStep::CreateParameters,
    TMainFormStep::CreateRemoteColumns,  TMainFormStep::CreateTemplateLanguages,
    TMainFormStep::CreateDockServer,     TMainFormStep::CreateProjectFilter,
    TMainFormStep::CreateErrorHandler,   TMainFormStep::CreateFolders,
    TMainFormStep::CreateStartPage,      TMainFormStep::CreateTemplates,
    TMainFormStep::CreateTrees,          TMainFormStep::CreateToolbars,
    TMainFormStep::CreateProjects,       TMainFormStep::CreateBeautifier,
    TMainFormStep::CreateSnippets,       TMainFormStep::CreateHtmlAttributes,
    TMainFormStep::CreateSearchSettings, TMainFormStep::CreateEnd,
};
// StartupAction is left out on purpose: it is not yet recorded when FormShow returns, and the test
// waits for it separately.
const TMainFormStep kShowSteps[] = {
    TMainFormStep::RestoreSettings, TMainFormStep::ShowDockLayout,  TMainFormStep::ShowDockPanels,
    TMainFormStep::ShowPanels,      TMainFormStep::ShowCodeLibrary,
};
// The order matters beyond this table: the first test also checks that the settings are already
// saved when CloseStateFiles runs.
const TMainFormStep kCloseSteps[] = {
    TMainFormStep::SaveSettings,         TMainFormStep::CloseProject,
    TMainFormStep::CloseLastOpenedFiles, TMainFormStep::CloseFileBrowser,
    TMainFormStep::CloseResetRecent,     TMainFormStep::CloseStateFiles,
    TMainFormStep::CloseTempFiles,       TMainFormStep::CloseToolbars,
    TMainFormStep::CloseDockLayout,
};
const TMainFormStep kDestroySteps[] = {
    TMainFormStep::DestroyTrees,     TMainFormStep::DestroyShellViews, TMainFormStep::DestroyTools,
    TMainFormStep::DestroyDocuments, TMainFormStep::DestroyEnd,
};

// The handlers keep a pointer to the recorder, so it must stay alive and in place for as long as
// the core may run a step.
struct Recorder
{
    std::vector<int> steps;
    void attach(TMainFormCore &core)
    {
        // Counts through the enum values, so the steps must be contiguous from CreateBegin to
        // DestroyEnd; a step numbered outside that range would go unrecorded.
        for (int s = int(TMainFormStep::CreateBegin); s <= int(TMainFormStep::DestroyEnd); ++s)
            core.AddStepHandler(TMainFormStep(s), [this, s] { steps.push_back(s); });
    }
};

// Taking the array by reference lets the compiler deduce N, so a table can grow without a length
// to update here.
template <size_t N> std::vector<int> ints(const TMainFormStep (&steps)[N])
{
    std::vector<int> v;
    for (TMainFormStep s : steps)
        v.push_back(int(s));
    return v;
}

std::vector<int> concat(std::initializer_list<std::vector<int>> parts)
{
    std::vector<int> v;
    for (const auto &p : parts)
        v.insert(v.end(), p.begin(), p.end());
    return v;
}
} // namespace

TEST(MainFormCore, RunsItsLifeInOrderAndWritesSettingsOnceAfterAgreedClose)
{
    QTemporaryDir dir;
    TMainFormCore core(dir.path());
    Recorder rec;
    rec.attach(core);
    // Set by a second handler on a step the recorder also listens to, so both handlers must run
    // for the test to pass.
    bool stateFilesSawSettings = false;
    core.AddStepHandler(TMainFormStep::CloseStateFiles,
                        [&] { stateFilesSawSettings = core.SettingsSaved(); });

    core.FormCreate({});
    EXPECT_EQ(rec.steps, ints(kCreateSteps));
    EXPECT_TRUE(core.tParamReady.isActive());
    EXPECT_FALSE(core.Shown());

    core.FormShow();
    core.FormShow(); // a later showing neither restores nor shows again
    EXPECT_EQ(rec.steps, concat({ints(kCreateSteps), ints(kShowSteps)}));
    // Reading back() is fine here because the record already holds the create and show steps.
    ASSERT_TRUE(testsupport::waitFor(
        [&] { return rec.steps.back() == int(TMainFormStep::StartupAction); }));

    // Starts a new record, so the comparison at the end covers closing and destroying only. It
    // would fail if FormDestroy saved the settings a second time.
    rec.steps.clear();
    ASSERT_TRUE(core.FormCloseQuery());
    core.FormClose();
    EXPECT_TRUE(core.Closing);
    EXPECT_TRUE(stateFilesSawSettings) << "the settings file is written before the state files";
    core.FormDestroy();
    EXPECT_EQ(rec.steps, concat({ints(kCloseSteps), ints(kDestroySteps)}));
}

TEST(MainFormCore, RefusedCloseQueryStopsEverythingAndDestroyStillSavesSettings)
{
    QTemporaryDir dir;
    TMainFormCore core(dir.path());
    Recorder rec;
    bool documentsAgree = false;
    bool ownQueryAsked = false;
    core.AddCloseQuery([&] { return documentsAgree; });
    // The assignment also serves as the return value, so this query would agree if it were ever
    // asked.
    core.AddCloseQuery([&] { return ownQueryAsked = true; });
    core.FormCreate({});
    core.FormShow();
    // Attached only after create and show, so the record starts empty and any step run by the
    // refused query would show up.
    rec.attach(core);

    EXPECT_FALSE(core.FormCloseQuery());
    EXPECT_FALSE(ownQueryAsked) << "a refusing document stops the main window's own query";
    EXPECT_TRUE(rec.steps.empty());

    core.FormDestroy(); // destroyed without an agreed close query
    // The inner braces make a vector holding one element, the SaveSettings number. No other close
    // step is expected when the query was refused.
    const std::vector<int> expected =
        concat({{int(TMainFormStep::SaveSettings)}, ints(kDestroySteps)});
    EXPECT_EQ(rec.steps, expected);
}

TEST(MainFormCore, FailingDockLayoutDoesNotStopClosing)
{
    QTemporaryDir dir;
    TMainFormCore core(dir.path());
    // The exception is thrown from the last step in the close table; the test passes only if it
    // does not escape from FormClose.
    core.AddStepHandler(TMainFormStep::CloseDockLayout, [] { throw EVelmoraError("broken"); });
    core.FormCreate({});
    ASSERT_TRUE(core.FormCloseQuery());
    core.FormClose();
    EXPECT_TRUE(core.Closing);
}

TEST(MainFormCore, TimersHaveTheirIntervals)
{
    QTemporaryDir dir;
    TMainFormCore core(dir.path());
    // FormCreate is not called here, so these are the intervals set by construction alone, and no
    // timer may be running yet.
    const std::pair<QTimer *, int> cases[] = {
        {&core.TimerOnUpstart, 250},
        {&core.tParamReady, 5000},
        {&core.TimerOpenParam, 1000},
        {&core.tOpenParam, 0}, // command-line files do not wait behind the start page
        {&core.TimerAllowTabMoving, 1000},
        {&core.tFixGettingStarted, 10},
        {&core.TimerSyn, 300},
        {&core.TimerCodeHint, 250},
    };
    for (const auto &[timer, interval] : cases) {
        EXPECT_EQ(timer->interval(), interval);
        EXPECT_FALSE(timer->isActive());
    }
}

TEST(MainFormCore, FirstStartMakesUserFolderAndPortableCaption)
{
    QTemporaryDir dir;
    TMainFormCore core(dir.path());
    core.FormCreate({});
    // absolutePath gives no trailing slash for such a folder, while the folder strings compared
    // below all end in one.
    const QString program = QDir(dir.path()).absolutePath() + '/';
    EXPECT_TRUE(Portable);
    EXPECT_EQ(ProgramFolder, program);
    EXPECT_EQ(SettingsFolder, program + "User/");
    EXPECT_EQ(SettingsBaseFolder, program);
    EXPECT_TRUE(QFileInfo(SettingsFolder).isDir());
    EXPECT_EQ(core.Caption(), "Velmora 8 Portable");
    EXPECT_EQ(core.CodeFormatFile, SettingsFolder + "phpCodeBeautifer.xml");
    EXPECT_EQ(core.SnippetsFile, SettingsFolder + "codeSnippets.xml");
    EXPECT_EQ(core.TemplatesFile, SettingsFolder + "codeTemplates.xml");
    EXPECT_EQ(core.LastProjectIdx, -1);
}

// Names handed over before the window is ready wait for it; once ready, each
// arrival restarts the 1000 ms wait; only existing files are opened.
TEST(MainFormCore, HandedOverNamesAreQueuedUntilReadyAndOnlyFilesOpen)
{
    QTemporaryDir dir;
    const QString a = dir.filePath("a.php");
    const QString b = dir.filePath("b b.php");
    // The files stay empty, since only their existence counts. The blank in "b b.php" shows that a
    // name is not split at spaces.
    for (const QString &f : {a, b}) {
        QFile file(f);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    TMainFormCore core(dir.path());
    QStringList opened;
    core.OnOpenFile = [&](const QString &name) { opened << name; };
    core.FormCreate({"cmdline.php"});
    // Restarts the timer that FormCreate started, now with 200 ms instead of 5000, so this must
    // come after FormCreate.
    core.tParamReady.start(200);
    core.TimerOpenParam.setInterval(100);

    core.CopyDataReceived(1, a); // early: queued, not dropped
    EXPECT_FALSE(core.ParamReady);
    EXPECT_TRUE(testsupport::waitFor([&] { return core.ParamReady; }));
    EXPECT_TRUE(testsupport::waitFor([&] { return !opened.isEmpty(); }));
    EXPECT_EQ(opened, QStringList{a});

    opened.clear();
    // The count of 3 matches the three lines. Only b exists on disk, so the missing file and the
    // ftp address are both dropped.
    core.CopyDataReceived(3,
                          b + "\r\n" + dir.filePath("missing.php") + "\r\nftp://u@h:21/x.php\r\n");
    // This waits only because CopyDataReceived has already started the timer; otherwise the
    // condition would hold at once and nothing would be opened yet.
    EXPECT_TRUE(testsupport::waitFor([&] { return !core.TimerOpenParam.isActive(); }));
    EXPECT_EQ(opened, QStringList{b});
    EXPECT_TRUE(core.pFiles.isEmpty());
    EXPECT_EQ(core.MemoOpenParameter, QStringList{"cmdline.php"})
        << "our own names wait for tOpenParam, not the hand-over queue";
}

TEST(MainFormCore, CommandLineTimerOpensNonEmptyLinesAsTheyStand)
{
    QTemporaryDir dir;
    TMainFormCore core(dir.path());
    QStringList opened;
    core.OnOpenFile = [&](const QString &name) { opened << name; };
    // Of the four parameters only the blank one is dropped. "-debug" sets the switch and still
    // stays in the list as a name to open.
    core.FormCreate({"missing.php", "  ", "ftp://u@h:21/x.php", "-debug"});
    EXPECT_TRUE(core.DebugSwitch);
    core.tOpenParam.setInterval(10);
    core.StartOpenParam();
    EXPECT_TRUE(testsupport::waitFor([&] { return !core.tOpenParam.isActive(); }));
    EXPECT_EQ(opened, (QStringList{"missing.php", "ftp://u@h:21/x.php", "-debug"}));
    EXPECT_TRUE(core.MemoOpenParameter.isEmpty());
}

TEST(MainFormCore, DeleteTempFilesKeepsNamesItCannotDelete)
{
    QTemporaryDir dir;
    TMainFormCore core(dir.path());
    // Never created, so deleting it fails. It comes first in the list, which proves that a failure
    // does not keep the later names from being handled.
    const QString kept = dir.filePath("missing.tmp");
    const QString gone = dir.filePath("gone.tmp");
    {
        // The inner scope closes the file before the delete, because some platforms refuse to
        // delete an open file.
        QFile f(gone);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    core.TempFiles = {kept, gone};
    core.DeleteTempFiles();
    EXPECT_EQ(core.TempFiles, QStringList{kept});
    EXPECT_FALSE(QFile::exists(gone));
}

TEST(CommandLine, HandOverTextAndDispatchRoundTrip)
{
    struct Case
    {
        quint32 count;
        QString text;
        QStringList names;
    };
    // With a count above 1 the text is split at CR LF, a lone LF or a lone CR, and the final line
    // break adds no empty name: "a\r\nb c\r\nd\r\n" gives three names, not four.
    const Case cases[] = {
        {1, "one name.php", {"one name.php"}},
        {1, "a\r\nb", {"a\r\nb"}}, // a count of 1 is one name, whatever it holds
        {3, "a\r\nb c\r\nd\r\n", {"a", "b c", "d"}},
        {2, "a\nb", {"a", "b"}},
        {2, "a\rb\r\n", {"a", "b"}},
        {0, "", {}},
    };
    for (const Case &c : cases) {
        QStringList got;
        DispatchReceivedParameters(c.count, c.text, [&](const QString &n) { got << n; });
        EXPECT_EQ(got, c.names) << c.text.toStdString();
    }
    // One name travels bare, matching the rule that a count of 1 takes the text whole; several
    // names each end in CR LF, the last one included.
    EXPECT_EQ(HandOverText({"x y"}), "x y");
    EXPECT_EQ(HandOverText({"a", "b", "c"}), "a\r\nb\r\nc\r\n");
}

TEST(CommandLine, DebugSwitch)
{
    // The whole parameter must match after a single "-" or "/", at any position in the list.
    // "--debug" fails because a dash is left over, and "-debugger" because matching the beginning
    // is not enough.
    const std::pair<QStringList, bool> cases[] = {
        {{"-debug"}, true},   {{"a.php", "/DEBUG"}, true}, {{"debug"}, false},
        {{"--debug"}, false}, {{"-debugger"}, false},      {{}, false},
    };
    for (const auto &[params, expected] : cases)
        EXPECT_EQ(HasDebugSwitch(params), expected) << params.join(' ').toStdString();
}
