#include "app/services/services.h"
#include "app/ui/documenttabs.h"
#include "app/ui/helpmenu.h"
#include "app/ui/helpshell.h"
#include "app/ui/mainchildform.h"
#include "app/ui/mainform.h"
#include "app/updatecheck.h"
#include "base/codepages.h"
#include "base/programfolders.h"
#include "base/settingsstore.h"
#include "platform/ui/editorcontrol.h"

#include "apptesthelpers.h"
#include "phpserver.h"
#include "scriptedprompts.h"
#include "tests/panels/fakepanelservices.h"
#include "testsupport.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

namespace {

// Records what the help commands show and open.
struct ScriptedShell : IHelpShell
{
    QStringList shown; // "info: ...", "warning: ...", "ask: ..."
    QList<QUrl> urls;
    QStringList paths;
    bool answerYes = false;
    bool untick = false;

    void ShowInformation(const QString &text) override { shown << "info: " + text; }
    void ShowWarning(const QString &text) override { shown << "warning: " + text; }
    bool AskYesNo(const QString &text, const QString &checkText, bool *checked) override
    {
        shown << "ask: " + text;
        EXPECT_EQ(checkText, "C&heck for updates in the future");
        if (untick)
            *checked = false;
        return answerYes;
    }
    bool OpenUrl(const QUrl &url) override
    {
        urls << url;
        return true;
    }
    bool OpenPath(const QString &path) override
    {
        paths << path;
        return true;
    }
};

// A session bus of its own (dbus-run-session, no service folders) with, when asked, the
// stand-in file manager of tests/peers on it; the commands the window starts reach it
// through this process's environment while the object lives.
class HelpMenuSessionBus
{
public:
    ~HelpMenuSessionBus()
    {
        if (m_process) {
            m_process->closeWriteChannel(); // the stand-in ends with its input, then the bus
            if (!m_process->waitForFinished(testsupport::scaled(5000)))
                m_process->kill();
            m_process->waitForFinished(testsupport::scaled(5000));
        }
        if (m_hadAddress)
            qputenv("DBUS_SESSION_BUS_ADDRESS", m_oldAddress);
        else
            qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    }
    bool start(bool withFileManager, const QString &record)
    {
        const QString config = m_dir.filePath("bus.conf");
        testsupport::writeFile(
            config, "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration "
                    "1.0//EN\" \"http://www.freedesktop.org/standards/dbus/1.0/"
                    "busconfig.dtd\">\n<busconfig><type>session</type>"
                    "<listen>unix:tmpdir=/tmp</listen><auth>EXTERNAL</auth>"
                    "<policy context=\"default\">"
                    "<allow send_destination=\"*\" eavesdrop=\"true\"/>"
                    "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n");
        QStringList args{QStringLiteral("--config-file=") + config, QStringLiteral("--"),
                         // Debian's interpreter, which has the GLib bindings.
                         QStringLiteral("/usr/bin/python3"),
                         QStringLiteral(VELMORA_SOURCE_DIR "/tests/peers/filemanagerservice.py")};
        if (withFileManager)
            args << QStringLiteral("--record") << record;
        else
            args << QStringLiteral("--no-name");
        m_process = std::make_unique<QProcess>();
        m_process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process->start(QStringLiteral("dbus-run-session"), args);
        if (!m_process->waitForStarted(testsupport::scaled(10000)))
            return false;
        if (!testsupport::waitFor([this] { return m_process->canReadLine()
                                                  || m_process->state() != QProcess::Running; }))
            return false;
        const QByteArray address = m_process->readLine().trimmed();
        if (!address.startsWith("unix:"))
            return false;
        m_hadAddress = qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS");
        m_oldAddress = qgetenv("DBUS_SESSION_BUS_ADDRESS");
        qputenv("DBUS_SESSION_BUS_ADDRESS", address);
        return true;
    }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<QProcess> m_process;
    bool m_hadAddress = false;
    QByteArray m_oldAddress;
};

// Whether a recorder has written a whole line to the file (it may be made before then).
bool helpMenuLineIn(const QString &file)
{
    return QFile::exists(file) && testsupport::readFile(file).endsWith('\n');
}

// A folder put first in PATH while the object lives.
class HelpMenuPathFirst
{
public:
    explicit HelpMenuPathFirst(const QString &folder)
        : m_old(qgetenv("PATH"))
    {
        qputenv("PATH", QFile::encodeName(folder) + ':' + m_old);
    }
    ~HelpMenuPathFirst() { qputenv("PATH", m_old); }

private:
    QByteArray m_old;
};

class HelpMenu : public ::testing::Test
{
protected:
    void SetUp() override
    {
        THelpMenu::SetShell(&shell);
        TMainChildForm::SetPrompts(&prompts);
        form = std::make_unique<TMainForm>(dir.path());
    }
    void TearDown() override
    {
        if (form && form->isVisible())
            form->close();
        form.reset();
        THelpMenu::SetShell(nullptr);
        TMainChildForm::SetPrompts(nullptr);
        SetActiveCodePage(0);
    }
    void start()
    {
        form->Create({});
        form->show();
    }
    QAction *action(const char *name) const
    {
        return form->findChild<QAction *>(QLatin1String(name), Qt::FindDirectChildrenOnly);
    }
    THelpMenu *help() const { return form->findChild<THelpMenu *>(); }
    TSettingsStore &store() const { return form->Persistence().Store; }
    // Runs the check the menu item starts and waits for its answer.
    void waitForCheck()
    {
        ASSERT_TRUE(testsupport::waitFor([this] { return !help()->UpdateCheck().Running(); }));
        QCoreApplication::processEvents();
    }

    QTemporaryDir dir;
    ScriptedShell shell;
    ScriptedPrompts prompts;
    std::unique_ptr<TMainForm> form;
};

} // namespace

// The manual opens with the desktop's viewer, or its absence is said.
TEST_F(HelpMenu, HelpOpensTheManualOrSaysItIsMissing)
{
    start();
    QAction *helpItem = action("MenuItemHelpHelp");
    ASSERT_NE(helpItem, nullptr);
    EXPECT_EQ(helpItem->text(), "&Help...");
    EXPECT_TRUE(form->Menu("MenuHelp")->actions().contains(helpItem));
    helpItem->trigger();
    EXPECT_EQ(shell.shown, QStringList{"warning: Sorry, no help file was found..."});
    EXPECT_TRUE(shell.paths.isEmpty());

    QDir(ProgramFolder).mkpath("Help");
    apptest::writeFile(QDir(ProgramFolder).filePath("Help/velmora_manual.chm"), "ITSF");
    helpItem->trigger();
    EXPECT_EQ(shell.shown.size(), 1);
    EXPECT_EQ(shell.paths, QStringList{QDir(ProgramFolder).filePath("Help/velmora_manual.chm")});

    action("MenuItemHelpHomepage")->trigger();
    ASSERT_EQ(shell.urls.size(), 1);
    EXPECT_EQ(shell.urls.front().scheme(), "https");
}

// The check by hand against a real web server: a newer version asks and Yes
// leads to the download page; the same version says so; a page that cannot be
// reached says that, not "current".
TEST_F(HelpMenu, CheckForNewVersionByHand)
{
    EXPECT_TRUE(store().value(Settings::VersionPageUrl).startsWith("https://"));
    QTemporaryDir root;
    apptest::writeFile(root.filePath("newer.txt"), "8.10.0\n");
    apptest::writeFile(root.filePath("same.txt"), "8.1.2\n");
    PhpServer server(root.path());
    ASSERT_TRUE(server.Started());
    start();
    QAction *check = action("MenuItemHelpNewVersion");
    ASSERT_NE(check, nullptr);
    EXPECT_EQ(check->text(), "Check for New Version");

    store().setValue(Settings::VersionPageUrl, server.Url("newer.txt"));
    store().setValue(Settings::chkAppUpdate_Checked, true);
    shell.answerYes = true;
    shell.untick = true;
    check->trigger();
    waitForCheck();
    ASSERT_EQ(shell.shown.size(), 1);
    EXPECT_EQ(shell.shown.front(),
              "ask: You are using version 8.1.2 but version 8.10.0 is available! \n\nThe new "
              "version can be downloaded from the Velmora web site. Do you want to visit it now?");
    EXPECT_EQ(shell.urls, QList<QUrl>{THelpMenu::DownloadPage()});
    EXPECT_FALSE(store().value(Settings::chkAppUpdate_Checked));

    shell.shown.clear();
    store().setValue(Settings::VersionPageUrl, server.Url("same.txt"));
    check->trigger();
    waitForCheck();
    EXPECT_EQ(
        shell.shown,
        QStringList{"info: This version of Velmora 8, version 8.1.2 is the current version!"});

    shell.shown.clear();
    const QString nowhere = QStringLiteral("http://127.0.0.1:%1/v.txt").arg(PhpServer::FreePort());
    store().setValue(Settings::VersionPageUrl, nowhere);
    check->trigger();
    waitForCheck();
    ASSERT_EQ(shell.shown.size(), 1);
    EXPECT_TRUE(shell.shown.front().startsWith("warning: The newest version could not be looked "
                                               "up at " +
                                               nowhere))
        << shell.shown.front().toStdString();
    EXPECT_EQ(shell.urls.size(), 1);
}

// The check at start runs when switched on and speaks only of a newer
// version; No opens nothing.
TEST_F(HelpMenu, CheckAtStartIsQuietUnlessNewer)
{
    QTemporaryDir root;
    apptest::writeFile(root.filePath("newer.txt"), "9.0\n");
    apptest::writeFile(root.filePath("same.txt"), "8.1.2\n");
    PhpServer server(root.path());
    ASSERT_TRUE(server.Started());
    struct Case
    {
        QString page;
        bool on;
        int shown;
    };
    const Case cases[] = {
        {server.Url("same.txt"), true, 0},
        {QStringLiteral("http://127.0.0.1:%1/v.txt").arg(PhpServer::FreePort()), true, 0},
        {server.Url("newer.txt"), false, 0},
        {server.Url("newer.txt"), true, 1},
    };
    const QString settingsFile = TSettingsPersistence::settingsFilePath(dir.path());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.page.toStdString() + (c.on ? " on" : " off"));
        form.reset();
        // No settings file: the values set here survive the restore.
        QFile::remove(settingsFile);
        form = std::make_unique<TMainForm>(dir.path());
        shell.shown.clear();
        store().setValue(Settings::VersionPageUrl, c.page);
        store().setValue(Settings::chkAppUpdate_Checked, c.on);
        start();
        EXPECT_EQ(help()->UpdateCheck().Running(), c.on);
        waitForCheck();
        EXPECT_EQ(shell.shown.size(), c.shown);
        if (c.shown) {
            EXPECT_TRUE(shell.shown.front().startsWith("ask: You are using version 8.1.2 but "
                                                       "version 9.0 is available!"));
        }
        EXPECT_TRUE(shell.urls.isEmpty());
        form->close();
    }
}

// The folder label opens the active document's folder; an unsaved document
// has none, and clicking it does nothing.
TEST_F(HelpMenu, InfoLabelOpensTheDocumentFolder)
{
    start();
    auto *label = form->statusBar()->findChild<QLabel *>("InfoLabel");
    ASSERT_NE(label, nullptr);
    prompts.saveChanges.always(IDocumentPrompts::Answer::No);

    form->Documents->NewExecute();
    QTest::mouseClick(label, Qt::LeftButton);
    EXPECT_TRUE(shell.paths.isEmpty());
    EXPECT_TRUE(label->toolTip().isEmpty());

    QDir(dir.path()).mkpath("site");
    const QString file = QDir(dir.path()).filePath("site/index.php");
    apptest::writeFile(file, "<?php echo 1;\n");
    form->OpenFile(file);
    ASSERT_TRUE(testsupport::waitFor([this] { return form->Documents->count() == 2; }));
    QTest::mouseClick(label, Qt::LeftButton);
    const QString folder = QFileInfo(file).absolutePath();
    ASSERT_EQ(shell.paths.size(), 1);
    EXPECT_EQ(QDir::cleanPath(shell.paths.front()), folder);
    EXPECT_EQ(label->toolTip(), "Open folder: " + shell.paths.front());
    EXPECT_EQ(label->cursor().shape(), Qt::PointingHandCursor);

    form->Documents->setCurrentIndex(0);
    QTest::mouseClick(label, Qt::LeftButton);
    EXPECT_EQ(shell.paths.size(), 1);
    EXPECT_TRUE(label->toolTip().isEmpty());
}

// The language submenu lists the translation files and switches to the one
// chosen; with the base language alone it is disabled.
TEST_F(HelpMenu, LanguageMenuListsTheTranslations)
{
    start();
    EXPECT_FALSE(help()->LanguageMenu()->isEnabled());
    form->close();
    form.reset();

    QDir(dir.path()).mkpath("Languages");
    for (const char *name : {"german.lng", "dutch.lng", "readme.txt"})
        QFile::copy(testsupport::fixture(QStringLiteral("app/languages/") + name),
                    QDir(dir.path()).filePath(QStringLiteral("Languages/") + name));
    form = std::make_unique<TMainForm>(dir.path());
    start();
    QMenu *languages = help()->LanguageMenu();
    EXPECT_TRUE(languages->isEnabled());
    QStringList names;
    for (QAction *item : languages->actions())
        names << item->text() + (item->isChecked() ? "*" : "");
    ASSERT_EQ(names.size(), 3) << names.join(", ").toStdString();
    EXPECT_EQ(names.front(), form->Core().LanguageController.LanguageName(0) + "*");
    EXPECT_TRUE(names.contains("Deutsch"));
    EXPECT_TRUE(names.contains("Nederlands"));

    QAction *german = languages->actions().at(names.indexOf("Deutsch"));
    german->trigger();
    EXPECT_TRUE(german->isChecked());
    EXPECT_EQ(
        form->Core().LanguageController.LanguageName(form->Core().LanguageController.ActiveIndex()),
        "Deutsch");
}

// About and Configure... exist only when the panels part offers the dialogs;
// the Help menu stays the last of the menu bar.
TEST_F(HelpMenu, DialogCommandsNeedTheirProvider)
{
    form->Menu("MenuTools", "&Tools");
    start();
    EXPECT_EQ(action("MenuItemHelpAbout"), nullptr);
    EXPECT_EQ(action("btnDebugConfigure"), nullptr);
    EXPECT_EQ(form->menuBar()->actions().back(), form->Menu("MenuHelp")->menuAction());
    form->close();
    form.reset();

    FakePanelServices panels;
    form = std::make_unique<TMainForm>(dir.path());
    form->Services().Panels = &panels;
    start();
    ASSERT_NE(action("MenuItemHelpAbout"), nullptr);
    action("MenuItemHelpAbout")->trigger();
    EXPECT_EQ(panels.countOf("ShowAbout"), 1);
    ASSERT_NE(action("btnDebugConfigure"), nullptr);
    action("btnDebugConfigure")->trigger();
    EXPECT_EQ(panels.callsOf({"ShowPreferences"}), QStringList{"ShowPreferences debugger"});
    form->close();
    form.reset();
}

// "Data Folder..." opens the settings folder; "Configuration File..." shows the
// settings file in its folder (the scripted shell takes the folder fallback).
TEST_F(HelpMenu, DataFolderAndConfigurationFile)
{
    start();
    QAction *data = action("btn_datafolder");
    QAction *config = action("btnConfigurationFile");
    ASSERT_TRUE(data && config);
    EXPECT_EQ(config->text(), "Configuration File...");
    data->trigger();
    config->trigger();
    const QString settingsFile = form->Persistence().settingsFilePath();
    EXPECT_TRUE(settingsFile.endsWith("/velmora.xml")) << settingsFile.toStdString();
    EXPECT_EQ(shell.paths, (QStringList{SettingsFolder, QFileInfo(settingsFile).absolutePath()}));
}

// The language and the code page chosen in one run are those of the next: the menus
// show the translation, and ANSI text decodes in the chosen code page.
TEST_F(HelpMenu, LanguageAndCodePageComeBackAtTheStart)
{
    QDir(dir.path()).mkpath("Languages");
    for (const char *name : {"german.lng", "dutch.lng"})
        QFile::copy(testsupport::fixture(QStringLiteral("app/languages/") + name),
                    QDir(dir.path()).filePath(QStringLiteral("Languages/") + name));
    const auto languageItem = [this](const QString &name) -> QAction * {
        for (QAction *item : help()->LanguageMenu()->actions())
            if (item->text() == name)
                return item;
        return nullptr;
    };
    start();
    ASSERT_NE(languageItem("Deutsch"), nullptr);
    languageItem("Deutsch")->trigger();
    EXPECT_EQ(action("MenuItemHelpHelp")->text(), "&Hilfe...");
    EXPECT_EQ(form->Menu("MenuHelp")->title(), "&Hilfe");
    // A command the translation leaves out keeps its caption.
    EXPECT_EQ(action("MenuItemHelpNewVersion")->text(), "Check for New Version");
    // Qt's own texts follow the translation's locale (the catalogues the system installed).
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Abbrechen");

    // The row of the preferences' code page list and the number written with it.
    QStringList names;
    QList<int> numbers;
    FillCodePageList(names, numbers);
    ASSERT_TRUE(numbers.contains(1251));
    ASSERT_TRUE(InstalledCodePages().contains(1251));
    store().setValue(Settings::codePage_Position, int(numbers.indexOf(1251)));
    store().setValue(Settings::edtCodePages_Text, QStringLiteral("1251"));
    form->close();
    form.reset();
    SetActiveCodePage(0);

    form = std::make_unique<TMainForm>(dir.path());
    start();
    EXPECT_EQ(ActiveCodePage(), 1251);
    ASSERT_NE(languageItem("Deutsch"), nullptr);
    EXPECT_TRUE(languageItem("Deutsch")->isChecked());
    EXPECT_EQ(action("MenuItemHelpHelp")->text(), "&Hilfe...");
    EXPECT_EQ(form->Menu("MenuHelp")->title(), "&Hilfe");
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Abbrechen");

    // "Привет" in Windows-1251: not UTF-8, so it is ANSI text.
    const QString file = QDir(dir.path()).filePath("cyrillic.txt");
    apptest::writeFile(file, "\xcf\xf0\xe8\xe2\xe5\xf2\n");
    form->OpenFile(file);
    ASSERT_TRUE(testsupport::waitFor([&] { return form->IsDocumentOpen(file); }));
    EXPECT_EQ(form->ActiveDocument()->EditMemo->allText(),
              QString::fromUtf8("\xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82\n"));

    // Back to the built-in language: the built-in captions come back.
    languageItem("English")->trigger();
    EXPECT_EQ(action("MenuItemHelpHelp")->text(), "&Help...");
    EXPECT_EQ(form->Menu("MenuHelp")->title(), "He&lp");
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Cancel");
    prompts.saveChanges.always(IDocumentPrompts::Answer::No);
    form->Documents->CloseAll();
}

// "Configuration File..." asks the desktop's file manager (freedesktop FileManager1 on the
// session bus) to show the settings file selected; where no file manager offers that, the
// folder opens with the desktop's opener. The settings folder's name holds a space and a
// comma, which must reach the file manager as one name.
TEST_F(HelpMenu, ConfigurationFileSelectedByTheFileManagerElseItsFolder)
{
    THelpMenu::SetShell(nullptr); // the desktop's own ways, not the scripted shell
    QTemporaryDir tools;
    const QString opened = tools.filePath("opened.txt");
    const QString calls = tools.filePath("calls.txt");
    // The stand-in opener records what it was asked to open.
    QDir(tools.path()).mkpath("bin");
    const QString opener = tools.filePath("bin/xdg-open");
    testsupport::writeFile(opener, "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '"
                                       + opened.toUtf8() + "'\n");
    QFile::setPermissions(opener, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    HelpMenuPathFirst path(tools.filePath("bin"));

    form.reset();
    form = std::make_unique<TMainForm>(dir.filePath("Velmora 8, here"));
    start();
    const QString settingsFile = form->Persistence().settingsFilePath();
    ASSERT_TRUE(settingsFile.endsWith("/Velmora 8, here/velmora.xml"))
        << settingsFile.toStdString();
    // Every character outside a URI's unreserved ones is escaped, the comma too.
    const QByteArray uri = "file://" + QFile::encodeName(dir.path())
                           + "/Velmora%208%2C%20here/velmora.xml";

    for (const bool withFileManager : {true, false}) {
        SCOPED_TRACE(withFileManager ? "with the file manager" : "without it");
        QFile::remove(opened);
        QFile::remove(calls);
        HelpMenuSessionBus bus;
        ASSERT_TRUE(bus.start(withFileManager, calls));
        action("btnConfigurationFile")->trigger();
        if (withFileManager) {
            ASSERT_TRUE(testsupport::waitFor([&] { return helpMenuLineIn(calls); }));
            EXPECT_EQ(testsupport::readFile(calls), "ShowItems " + uri + " | \n");
            EXPECT_FALSE(testsupport::waitFor([&] { return QFile::exists(opened); }, 300));
        } else {
            ASSERT_TRUE(testsupport::waitFor([&] { return helpMenuLineIn(opened); }));
            EXPECT_EQ(QString::fromUtf8(testsupport::readFile(opened)),
                      QFileInfo(settingsFile).absolutePath() + "\n");
        }
    }
}

// The desktop's opener fails after the command has returned (no program set for web pages,
// a program that fails): each failure is told in a box with what was to be opened and why,
// in words, with the opener's own line; an opener that succeeds tells nothing.
TEST_F(HelpMenu, OpenerFailuresAreToldWithTheTargetAndTheCause)
{
    THelpMenu::SetShell(nullptr); // the desktop's own ways, not the scripted shell
    QTemporaryDir tools;
    QDir(tools.path()).mkpath("bin");
    const QString code = tools.filePath("code.txt");
    // The stand-in opener ends with the code the test puts in a file, saying why as
    // xdg-open does.
    const QString opener = tools.filePath("bin/xdg-open");
    testsupport::writeFile(opener, "#!/bin/sh\ncode=$(cat '" + code.toUtf8() +
                                       "')\n[ \"$code\" = 0 ] || echo \"xdg-open: failed "
                                       "for '$1'\" >&2\nexit $code\n");
    QFile::setPermissions(opener, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    HelpMenuPathFirst path(tools.filePath("bin"));
    start();
    QStringList boxes;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&boxes] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            boxes << box->windowTitle() + " | " + box->text();
            box->buttons().first()->click();
        }
    });
    answer.start(10);
    const struct
    {
        const char *item;
        QByteArray code;
        QString target;
        QString cause;
    } cases[] = {
        {"MenuItemHelpHomepage", "3", "https://www.velmora.org/",
         "the desktop has no program set to open it"},
        {"btn_datafolder", "4", SettingsFolder, "the program set to open it failed"},
        {"btnTutorials", "0", {}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.item);
        boxes.clear();
        testsupport::writeFile(code, c.code);
        action(c.item)->trigger();
        if (c.target.isEmpty()) {
            EXPECT_FALSE(testsupport::waitFor([&] { return !boxes.isEmpty(); }, 1000));
            continue;
        }
        ASSERT_TRUE(testsupport::waitFor([&] { return !boxes.isEmpty(); }));
        EXPECT_EQ(boxes, QStringList{QCoreApplication::applicationName() + " | \"" + c.target +
                                     "\" could not be opened: " + c.cause +
                                     ".\n\nxdg-open: failed for '" + c.target + "'"});
    }
}
