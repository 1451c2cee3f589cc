// The installed companion programs in the real main window: the program
// detection at start-up (stand-in programs on a temporary PATH), the text-diff
// tool and FTP client items, and the phpDocumentor wizard with its panel.
#include "app/api/services.h"
#include "app/ui/documenttabs.h"
#include "app/ui/mainchildform.h"
#include "app/ui/mainform.h"
#include "authoring/ui/registerauthoringpart.h"
#include "base/programfolders.h"
#include "base/settingsstore.h"
#include "codeinsight/ui/registercodeinsightpart.h"
#include "debugger/ui/registerdebuggerpart.h"
#include "panels/ui/dlgpreferences.h"
#include "panels/ui/panelservices.h"
#include "panels/ui/registerpanelspart.h"
#include "platform/ui/editorcontrol.h"
#include "platform/ui/folderpicker.h"
#include "projects/ui/registerprojectspart.h"
#include "remotefs/ui/registerremotefspart.h"
#include "tools/programdetection.h"
#include "tools/ui/dlgphpdoc.h"
#include "tools/ui/externaltools.h"
#include "tools/ui/frmdockdebugphpdoc.h"
#include "tools/ui/frmdockdebugtidy.h"
#include "tools/ui/registertoolspart.h"
#include "tools/ui/tidycommands.h"
#include "tools/ui/vcscommands.h"
#include "weblang/ui/registerweblangpart.h"

#include "tests/support/everypart.h"
#include "testsupport.h"
#include "toolcommandanswers.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
class ProgramsWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        oldPath = qgetenv("PATH");
        // The stand-ins come first; the shell tools the scripts use stay reachable.
        qputenv("PATH", (bin.path() + ":/usr/bin:/bin").toUtf8());
        // Interpreters that report no configuration, unless a test gives its own: the
        // detection at start-up asks them at the lowest priority, which on a busy machine
        // the system's own interpreter would take long to answer from.
        program("php", "exit 0\n");
        program("php-cgi", "exit 0\n");
    }
    void TearDown() override
    {
        form.reset();
        qputenv("PATH", oldPath);
    }
    void start()
    {
        form = std::make_unique<TMainForm>(settingsDir.path());
        RegisterToolsPart(*form);
        RegisterPanelsPart(*form);
        form->Create({});
        form->show();
        tools = form->findChild<TExternalTools *>();
        ASSERT_NE(tools, nullptr);
        auto *panels = static_cast<TPanelServices *>(form->Services().Panels);
        panels->OnPreferencesShown = [this](Tdlg_preferences &d) {
            preferencePages << d.StartPageRequests.join(',');
        };
        waitForDetection();
    }
    // The detection's end, which its own limit for each question bounds.
    void waitForDetection()
    {
        ASSERT_TRUE(testsupport::waitFor([&] { return !tools->Detection()->IsRunning(); },
                                         TProgramDetection::AskTimeoutMs + 20000));
    }
    QString program(const QString &name, const QByteArray &body)
    {
        const QString path = bin.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\n" + body);
        f.close();
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }
    QString file(const QString &name, const QByteArray &text = "x")
    {
        const QString path = work.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        return path;
    }
    TSettingsStore &settings() { return form->Settings(); }
    QAction *action(const char *name) { return form->findChild<QAction *>(QLatin1String(name)); }

    QByteArray oldPath;
    QTemporaryDir settingsDir;
    QTemporaryDir bin;
    QTemporaryDir work;
    std::unique_ptr<TMainForm> form;
    TExternalTools *tools = nullptr;
    QStringList preferencePages;
    toolstest::ToolDialogAnswers answers;
};
} // namespace

// At start-up every empty path that has a program on PATH is filled, the PHP
// settings with the configuration each interpreter reports; the rest stay empty.
// A path that is set, even to nothing there, is left alone.
TEST_F(ProgramsWindow, DetectionFillsOnlyEmptySettings)
{
    const QString cliIni = file("cli.ini");
    const QString cgiIni = file("cgi.ini");
    // The interpreters answer the detection's question with their configuration.
    const QString php = program("php", "[ \"$1\" = -q ] && [ \"$2\" = -f ] && [ -f \"$3\" ] && "
                                       "echo '" +
                                           cliIni.toUtf8() + "'\n");
    const QString cgi = program("php-cgi", "echo '" + cgiIni.toUtf8() + "'\n");
    QStringList found;
    for (const char *name :
         {"filezilla", "firefox-esr", "chromium", "phpdoc", "svn", "qcachegrind", "kdiff3"})
        found << program(QLatin1String(name), "exit 0\n");
    start();

    struct Case
    {
        TTextSetting setting;
        QString expected;
    };
    const Case cases[] = {
        {Settings::edt_ftp_Text, found[0]},
        {Settings::edt_browser_firefox_Text, found[1]},
        {Settings::edt_browser_netscape_Text, found[2]},
        {Settings::edt_documentation_Text, found[3]},
        {Settings::edtSvnPath_Text, found[4]},
        {Settings::edt_xdebug_viewer_Text, found[5]},
        {Settings::edt_textdiff_path_Text, found[6]},
        {Settings::edtSyntaxCheckPHP_Text, php},
        {Settings::edtSyntaxCheckPHPConfig_Text, cliIni},
        {Settings::editDebugPathPHPInterpreter_Text, cgi},
        {Settings::editDebugPathIni_Text, cgiIni},
        {Settings::edt_php_debug_Text, cgi},
        {Settings::edt_php_configuration_Text, cgiIni},
        {Settings::edtFtpBackup_Text, SettingsFolder + "Backup/Ftp/"},
        {Settings::edt_localserverpath_Text,
         QFileInfo("/var/www/html/").isDir() ? "/var/www/html/" : ""},
        // Nothing of these on Linux, and git is never looked for.
        {Settings::edt_browser_ie_Text, ""},
        {Settings::edt_browser_safari_Text, ""},
        {Settings::edt_browser_opera_Text, ""},
        {Settings::edtHelpPHP_Text, ""},
        {Settings::edtHelpHTML_Text, ""},
        {Settings::edtGitPath_Text, ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(settings().value(c.setting), c.expected) << c.setting.index;

    // A path the user set stays, even where nothing is; a cleared one comes back.
    settings().setValue(Settings::edt_ftp_Text, "/nowhere/ftp");
    settings().setValue(Settings::edtSyntaxCheckPHPConfig_Text, "/nowhere/php.ini");
    settings().setValue(Settings::edt_textdiff_path_Text, "");
    settings().setValue(Settings::editDebugPathIni_Text, "");
    settings().setValue(Settings::edt_localserverpath_Text, "");
    tools->Detection()->LocalServerFolder = work.path() + "/";
    action("actDetectPrograms")->trigger();
    waitForDetection();
    EXPECT_EQ(settings().value(Settings::edt_ftp_Text), "/nowhere/ftp");
    EXPECT_EQ(settings().value(Settings::edtSyntaxCheckPHPConfig_Text), "/nowhere/php.ini");
    EXPECT_EQ(settings().value(Settings::edt_textdiff_path_Text), found[6]);
    EXPECT_EQ(settings().value(Settings::editDebugPathIni_Text), cgiIni);
    EXPECT_EQ(settings().value(Settings::edt_localserverpath_Text), work.path() + "/");
    // The panels' request for a detection reaches the same command.
    settings().setValue(Settings::edtSvnPath_Text, "");
    form->Services().Panels->DetectPrograms();
    waitForDetection();
    EXPECT_EQ(settings().value(Settings::edtSvnPath_Text), found[4]);
    EXPECT_TRUE(answers.boxes.isEmpty());
}

// An interpreter that reports no existing configuration leaves the setting empty.
TEST_F(ProgramsWindow, DetectionIgnoresBadAnswers)
{
    program("php", "echo /nowhere/php.ini\n");
    program("php-cgi", "exit 1\n");
    start();
    EXPECT_FALSE(settings().value(Settings::edtSyntaxCheckPHP_Text).isEmpty());
    EXPECT_EQ(settings().value(Settings::edtSyntaxCheckPHPConfig_Text), "");
    EXPECT_EQ(settings().value(Settings::editDebugPathIni_Text), "");
}

// The two Tools items start their program without arguments; a missing one
// names the problem and opens the preferences where the path goes.
TEST_F(ProgramsWindow, DiffToolAndFtpClient)
{
    start();
    const QString marker = work.filePath("started");
    const QString diff = program("differ", "echo \"diff $#\" >> '" + marker.toUtf8() + "'\n");
    const QString ftp = program("ftpclient", "echo \"ftp $#\" >> '" + marker.toUtf8() + "'\n");
    settings().setValue(Settings::edt_textdiff_path_Text, diff);
    settings().setValue(Settings::edt_ftp_Text, ftp);
    QMenu *toolsMenu = form->findChild<QMenu *>(QStringLiteral("MenuTools"));
    ASSERT_NE(toolsMenu, nullptr);
    for (const char *name : {"btn_textdiff", "btn_ftp"})
        EXPECT_TRUE(toolsMenu->actions().contains(action(name))) << name;
    // The items carry the names given to the programs when the menu opens; without
    // a name they say what the program is.
    struct Caption
    {
        const char *ftpName;
        const char *diffName;
        const char *ftpCaption;
        const char *diffCaption;
    };
    const Caption captions[] = {
        {"FileZilla", "Differencing and Merging tool", "FileZilla...",
         "Differencing and Merging tool..."},
        {" gFTP ", "Meld", "gFTP...", "Meld..."},
        {"", " ", "FTP client...", "Text file differencing and merging tool..."},
    };
    for (const Caption &c : captions) {
        settings().setValue(Settings::edt_ftpname_Text, QString::fromUtf8(c.ftpName));
        settings().setValue(Settings::edt_textdiff_name_Text, QString::fromUtf8(c.diffName));
        emit toolsMenu->aboutToShow();
        EXPECT_EQ(action("btn_ftp")->text(), c.ftpCaption);
        EXPECT_EQ(action("btn_textdiff")->text(), c.diffCaption);
    }
    action("btn_textdiff")->trigger();
    action("btn_ftp")->trigger();
    ASSERT_TRUE(testsupport::waitFor(
        [&] { return testsupport::readFile(marker).split('\n').size() == 3; }));
    QStringList lines = QString::fromUtf8(testsupport::readFile(marker)).trimmed().split('\n');
    lines.sort();
    EXPECT_EQ(lines, QStringList({"diff 0", "ftp 0"}));

    settings().setValue(Settings::edt_textdiff_path_Text, work.filePath("gone"));
    settings().setValue(Settings::edt_ftp_Text, "");
    action("btn_textdiff")->trigger();
    action("btn_ftp")->trigger();
    EXPECT_EQ(answers.boxes,
              QStringList({"No text file differencing and merging tool found!\n"
                           "Please configure your preferences.",
                           "The external FTP-client coud not found!\nIn order to execute the "
                           "external FTP-client you must specify it under the preferences."}));
    EXPECT_EQ(preferencePages, QStringList({"integration", "integration"}));
}

// The wizard offers "Generate" only for a usable request, then runs the
// interpreter on the configured script with each value as one argument and
// shows the output in the panel; names with commas are refused.
TEST_F(ProgramsWindow, PhpDocumentorWizard)
{
    start();
    const QString php = program("php-stand-in", "for a in \"$@\"; do printf '[%s]\\n' \"$a\"; "
                                                "done\n");
    const QString script = file("phpdoc");
    settings().setValue(Settings::edtSyntaxCheckPHP_Text, php);
    settings().setValue(Settings::edt_documentation_Text, script);
    // Its item is in the PHP menu, which needs a document.
    form->Documents->NewExecute();
    QAction *item = action("btnPhpdoc");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), "phpDocumentor...");
    QMenu *doc = form->findChild<QMenu *>(QStringLiteral("btnDocumentation"));
    ASSERT_NE(doc, nullptr);
    EXPECT_TRUE(doc->actions().contains(item));
    QMenu *php_menu = form->findChild<QMenu *>(QStringLiteral("MenuItemPHP"));
    ASSERT_NE(php_menu, nullptr);
    EXPECT_TRUE(php_menu->actions().contains(doc->menuAction()));

    QTemporaryDir out(QDir::tempPath() + "/doc out XXXXXX");
    const QString a = file("a b.php");
    const QString b = file("it's; $(x).php");
    const QString comma = file("c,d.php");
    QStringList states;
    int wizards = 0;
    answers.custom = [&](QWidget *modal) {
        auto *w = qobject_cast<Tdlg_phpdoc *>(modal);
        if (!w)
            return false;
        ++wizards;
        const auto state = [&](const char *what) {
            states << QString("%1:%2").arg(what).arg(w->btnOk->isEnabled());
        };
        if (wizards == 1) {
            state("start");
            EXPECT_FALSE(w->edt_input_dir->isEnabled());
            EXPECT_EQ(w->cb_style->currentText(), "HTML:Smarty:PHP");
            EXPECT_TRUE(w->chk_open_output->isChecked());
            w->edt_output_dir->setText(out.path() + "/missing");
            w->AddFiles({a, b});
            state("no output folder");
            w->edt_output_dir->setText(out.path());
            state("files and folder");
            w->cb_style->setEditText("");
            state("no style");
            w->cb_style->setEditText("HTML:frames:default");
            w->lb_input_files->item(1)->setSelected(true);
            w->btn_input_files_delete->click();
            state("one file");
            w->lb_input_files->item(0)->setSelected(true);
            w->btn_input_files_delete->click();
            state("no file");
            w->rb_input_dir->setChecked(true);
            EXPECT_TRUE(w->edt_input_dir->isEnabled());
            EXPECT_FALSE(w->lb_input_files->isEnabled());
            w->edt_input_dir->setText(work.filePath("none"));
            state("missing input folder");
            // The folder button runs the folder picker.
            QStringList asked;
            SetFolderChooser([&](const QString &title, const QString &start) {
                asked << title + "@" + start;
                return work.path();
            });
            w->btn_input_dir->click();
            SetFolderChooser(nullptr);
            EXPECT_EQ(asked, QStringList{"Directory@"});
            EXPECT_EQ(w->edt_input_dir->text(), work.path() + "/");
            state("input folder");
            w->rb_input_files->setChecked(true);
            w->AddFiles({a, comma});
            w->edt_title->setText("My \"Docs\"; $(touch y)");
            w->chk_open_output->setChecked(false);
            w->btnOk->click(); // refused: the wizard comes back
        } else if (wizards == 2) {
            w->lb_input_files->clear();
            w->AddFiles({a, b});
            w->btnOk->click();
        } else {
            w->btnClose->click();
        }
        return true;
    };
    bool finished = false;
    QObject::connect(tools, &TExternalTools::GenerateFinished, [&] { finished = true; });
    item->trigger();
    EXPECT_EQ(states,
              QStringList({"start:0", "no output folder:0", "files and folder:1", "no style:0",
                           "one file:1", "no file:0", "missing input folder:0", "input folder:1"}));
    EXPECT_EQ(wizards, 2);
    ASSERT_EQ(answers.boxes.size(), 1);
    EXPECT_TRUE(answers.boxes[0].contains("c,d.php")) << answers.boxes[0].toStdString();
    ASSERT_TRUE(testsupport::waitFor([&] { return finished; }));
    QDockWidget *dock = form->findChild<QDockWidget *>(QStringLiteral("frmDockDebugPHPdoc_1"));
    ASSERT_NE(dock, nullptr);
    EXPECT_TRUE(dock->isVisible());
    const QString transcript = tools->PhpDocPanel()->Transcript();
    const QString printed = "[" +
                            QStringList({script, "-t", out.path(), "-o", "HTML:frames:default",
                                         "-f", a + "," + b, "-ti", "My \"Docs\"; $(touch y)"})
                                .join("]\n[") +
                            "]\n";
    EXPECT_TRUE(transcript.endsWith(printed)) << transcript.toStdString();
    EXPECT_TRUE(transcript.startsWith(php + " ")) << transcript.toStdString();
    EXPECT_FALSE(QFile::exists(out.filePath("y")));
}

// Stop ends a running generation; the panel says so.
TEST_F(ProgramsWindow, PhpDocumentorStop)
{
    start();
    settings().setValue(Settings::edtSyntaxCheckPHP_Text,
                        program("slow-php", "echo started; exec sleep 30\n"));
    TPhpDocRequest request;
    request.Script = file("phpdoc");
    request.OutputDir = work.path();
    request.Style = "HTML:Smarty:PHP";
    request.UseFiles = false;
    request.InputDir = work.path();
    bool finished = false;
    QObject::connect(tools, &TExternalTools::GenerateFinished, [&] { finished = true; });
    ASSERT_TRUE(tools->Generate(request, false));
    ASSERT_TRUE(testsupport::waitFor(
        [&] { return tools->PhpDocPanel()->Transcript().contains("started"); }));
    EXPECT_TRUE(tools->PhpDocPanel()->btnStop->isEnabled());
    tools->PhpDocPanel()->btnStop->click();
    ASSERT_TRUE(testsupport::waitFor([&] { return finished; }));
    EXPECT_TRUE(tools->PhpDocPanel()->Transcript().contains("cancelled"));
    EXPECT_FALSE(tools->PhpDocPanel()->btnStop->isEnabled());
    // The folder input goes as -d and the folder.
    EXPECT_TRUE(tools->PhpDocPanel()->Transcript().contains(" -d '" + work.path() + "'") ||
                tools->PhpDocPanel()->Transcript().contains(" -d " + work.path()));
}

// Without an interpreter or a script the wizard does not open; the user is sent
// to the page where the path goes.
TEST_F(ProgramsWindow, PhpDocumentorNeedsItsPrograms)
{
    start();
    form->Documents->NewExecute();
    settings().setValue(Settings::edtSyntaxCheckPHP_Text, work.filePath("none"));
    settings().setValue(Settings::editDebugPathPHPInterpreter_Text, "");
    action("btnPhpdoc")->trigger();
    settings().setValue(Settings::edtSyntaxCheckPHP_Text, program("php2", "exit 0\n"));
    settings().setValue(Settings::edt_documentation_Text, work.filePath("none"));
    action("btnPhpdoc")->trigger();
    ASSERT_EQ(answers.boxes.size(), 2);
    EXPECT_TRUE(answers.boxes[0].contains("PHP interpreter"));
    EXPECT_TRUE(answers.boxes[1].contains("phpDocumentor script"));
    EXPECT_EQ(preferencePages, QStringList({"run", "integration"}));
}

// With every part of the program, as it starts: each command sits where the
// user looks for it, next to the other parts' items, and runs.
TEST_F(ProgramsWindow, ReachedInTheFullWindow)
{
    qputenv("PATH", oldPath);
    form = std::make_unique<TMainForm>(settingsDir.path());
    testsupport::RegisterEveryPart(*form);
    form->Create({});
    // The debugger's listener on a port of its own, not the default one.
    form->Settings().setValue(Settings::up_xdebug_listenport_Position, 0);
    form->show();

    QMenu *toolsMenu = form->findChild<QMenu *>(QStringLiteral("MenuTools"));
    ASSERT_NE(toolsMenu, nullptr);
    QStringList entries;
    for (QAction *a : toolsMenu->actions())
        entries << a->objectName() + (a->menu() ? "/" + a->menu()->objectName() : QString());
    for (const char *entry : {"/btnHtmlITidy", "/btnSVN", "/btnGit", "btn_textdiff", "btn_ftp"})
        EXPECT_TRUE(entries.contains(QLatin1String(entry))) << entry;
    QMenu *doc = form->findChild<QMenu *>(QStringLiteral("btnDocumentation"));
    ASSERT_NE(doc, nullptr);
    QStringList docItems;
    for (QAction *a : doc->actions())
        docItems << a->objectName();
    EXPECT_TRUE(docItems.contains("btnPhpdoc"));
    EXPECT_TRUE(docItems.contains("btnPhpdoc_extract_class"));
    EXPECT_EQ(form->findChildren<QMenu *>(QStringLiteral("btnDocumentation")).size(), 1);
    for (const char *name : {"btnTidyStandard", "btnGitStatus", "btn_svn_add", "btnPhpdoc",
                             "btn_textdiff", "btn_ftp", "actDetectPrograms"})
        EXPECT_EQ(form->findChildren<QAction *>(QLatin1String(name)).size(), 1) << name;
    EXPECT_EQ(form->findChild<QDockWidget *>(QStringLiteral("frmDockDebugTidy"))->widget(),
              form->findChild<TfrmDockDebugTidy *>());
    EXPECT_EQ(form->findChild<QDockWidget *>(QStringLiteral("frmDockDebugPHPdoc_1"))->widget(),
              form->findChild<TfrmDockDebugPHPdoc *>());

    // A document in a repository: tidied, then its status asked of git.
    const QString page = file("page.html", "<title>t</title><p>x\n");
    ASSERT_EQ(testsupport::run("git", {"-C", work.path(), "init", "-q"}).exitCode, 0);
    form->OpenFile(page);
    ASSERT_TRUE(testsupport::waitFor(
        [&] { return form->ActiveDocument() && form->ActiveDocument()->GetFileName() == page; }));
    auto *tidy = form->findChild<TTidyCommands *>();
    bool tidied = false;
    QObject::connect(tidy, &TTidyCommands::RunDone, [&] { tidied = true; });
    action("btnTidyUpgradeToXHTML")->trigger();
    ASSERT_TRUE(testsupport::waitFor([&] { return tidied; }));
    EXPECT_TRUE(form->ActiveDocument()->EditMemo->allText().contains("<p>x</p>"));
    auto *vcs = form->findChild<TVcsCommands *>();
    bool done = false;
    QObject::connect(vcs, &TVcsCommands::CommandDone, [&] { done = true; });
    action("btnGitStatus")->trigger();
    ASSERT_TRUE(testsupport::waitFor([&] { return done; }));
    ASSERT_FALSE(answers.outputs.isEmpty());
    EXPECT_TRUE(answers.outputs.last().contains("page.html"));
    form->ActiveDocument()->EditMemo->setModified(false);
}
