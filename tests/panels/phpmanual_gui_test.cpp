// The PHP manual in the real main window: F1 and the Help menu's references,
// the manual panel's embedded browser over a CHM that chmcmd compiles here,
// and the desktop's browser when no manual is configured.

#include "app/services/services.h"
#include "app/ui/mainchildform.h"
#include "app/ui/mainform.h"
#include "base/settingsstore.h"
#include "panels/ui/dlgpreferences.h"
#include "panels/ui/frmdockhelp.h"
#include "panels/ui/panelservices.h"
#include "panels/ui/phpmanualcommands.h"
#include "panels/ui/registerpanelspart.h"
#include "platform/ui/browserview.h"
#include "platform/ui/editorcontrol.h"

#include "manualchm.h"
#include "tests/app/openwritten.h"
#include "tests/app/scriptedprompts.h"
#include "testsupport.h"

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QLabel>
#include <QMenu>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

class ManualPanelWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TMainChildForm::SetPrompts(&prompts);
        TPhpManualCommands::OpenUrl = [this](const QUrl &url) {
            opened << url;
            return true;
        };
        TPhpManualCommands::ShowError = [this](const QString &text) { errors << text; };
        form = std::make_unique<TMainForm>(dir.path());
        RegisterPanelsPart(*form);
        form->Create({});
        form->show();
        panels = static_cast<TPanelServices *>(Services().Panels);
        ASSERT_NE(panels, nullptr);
        panels->OnPreferencesShown = [this](Tdlg_preferences &dialog) {
            preferencePages << dialog.StartPageRequests;
            QTimer::singleShot(0, &dialog, [&dialog] { dialog.reject(); });
        };
        commands = panels->PhpManual;
        ASSERT_NE(commands, nullptr);
        ASSERT_NE(commands->Dock(), nullptr);
        EXPECT_EQ(commands->Dock()->widget(), nullptr) << "the panel waits for a page or its dock";
        EXPECT_EQ(form->findChild<TfrmDockHelp *>(), nullptr);
    }
    // The panel once a command has made it; its page loads are recorded from then on
    // (a load ends after the command has returned).
    TfrmDockHelp *madePanel()
    {
        if (!panel && (panel = form->findChild<TfrmDockHelp *>()))
            QObject::connect(
                panel, &TfrmDockHelp::PageFinished,
                [this](const QUrl &url, bool found) { finished << qMakePair(url, found); });
        return panel;
    }
    void TearDown() override
    {
        prompts.saveChanges.always(IDocumentPrompts::Answer::No);
        form.reset();
        TMainChildForm::SetPrompts(nullptr);
        TPhpManualCommands::OpenUrl = nullptr;
        TPhpManualCommands::ShowError = nullptr;
    }

    TSettingsStore &settings() { return form->Settings(); }
    QAction *action(const char *name)
    {
        QAction *a = form->findChild<QAction *>(QLatin1String(name));
        EXPECT_NE(a, nullptr) << name;
        return a;
    }
    // A PHP document with the caret on a 0-based line and column.
    TMainChildForm *openPhp(const QByteArray &text)
    {
        TMainChildForm *doc = openWritten(*form, dir.filePath(QStringLiteral("a.php")), text);
        EXPECT_NE(doc, nullptr);
        return doc;
    }
    void caretAt(int line, int column)
    {
        form->ActiveDocument()->EditMemo->setCursorPosition(line, column);
    }
    // Runs a command and waits for the panel's page load it starts.
    QPair<QUrl, bool> runAndWait(QAction *command)
    {
        const qsizetype before = finished.size();
        command->trigger();
        EXPECT_NE(madePanel(), nullptr) << command->objectName().toStdString();
        EXPECT_TRUE(testsupport::waitFor([&] { return finished.size() > before; }))
            << command->objectName().toStdString();
        return finished.size() > before ? finished.last() : QPair<QUrl, bool>();
    }
    QString pageText()
    {
        QString text;
        bool done = false;
        panel->BrowserHelpPHP->ToPlainText([&](const QString &t) {
            text = t;
            done = true;
        });
        EXPECT_TRUE(testsupport::waitFor([&] { return done; }));
        return text;
    }
    QString buildManual(const manualchm::Pages &pages)
    {
        const QString chm =
            manualchm::build(dir.path(), QStringLiteral("php_manual_en.chm"), pages);
        settings().setValue(Settings::edtHelpPHP_Text, chm);
        return chm;
    }

    QTemporaryDir dir;
    ScriptedPrompts prompts;
    std::unique_ptr<TMainForm> form;
    TPanelServices *panels = nullptr;
    TPhpManualCommands *commands = nullptr;
    TfrmDockHelp *panel = nullptr;
    QList<QUrl> opened;
    QStringList errors;
    QStringList preferencePages;
    QList<QPair<QUrl, bool>> finished;
};

} // namespace

// F1 shows the word's page from the CHM; a word the manual lacks shows the
// error panel over a blank page, and the next hit hides it again.
TEST_F(ManualPanelWindow, LookupShowsPagesAndMissingWords)
{
    ASSERT_FALSE(
        buildManual(
            {
                {QStringLiteral("res/index.html"), manualchm::page(QStringLiteral("PHP Manual"))},
                {QStringLiteral("res/function.str-replace.html"),
                 manualchm::page(
                     QStringLiteral("str_replace"),
                     QStringLiteral("Replace all occurrences <a id=\"out\" "
                                    "href=\"https://www.php.net/manual/en/\">web</a>"))},
                {QStringLiteral("res/funcref.html"),
                 manualchm::page(QStringLiteral("Function Reference"),
                                 QStringLiteral("All functions"))},
            })
            .isEmpty());
    openPhp("<?php\nstr_replace('a', 'b', $c);\nno_such_function();\n");

    QAction *search = action("MenuItemHelpSearchPHP");
    EXPECT_EQ(search->shortcut(), QKeySequence(Qt::Key_F1));
    QMenu *php = form->findChild<QMenu *>(QStringLiteral("MenuItemHelpPHP"));
    ASSERT_NE(php, nullptr);
    EXPECT_TRUE(php->actions().contains(search));

    // The key, pressed in the document.
    caretAt(1, 4);
    QApplication::setActiveWindow(form.get());
    form->ActiveDocument()->EditMemo->setFocus();
    const qsizetype before = finished.size();
    QTest::keyClick(form->ActiveDocument()->EditMemo, Qt::Key_F1);
    ASSERT_NE(madePanel(), nullptr);
    ASSERT_TRUE(testsupport::waitFor([&] { return finished.size() > before; }));
    QPair<QUrl, bool> load = finished.last();
    EXPECT_TRUE(load.second);
    EXPECT_EQ(load.first.toString(), "velmora-manual://manual/res/function.str-replace.html");
    EXPECT_TRUE(commands->Dock()->isVisible());
    EXPECT_TRUE(panel->PanelError->isHidden());
    EXPECT_FALSE(panel->ShowsBlank());
    EXPECT_TRUE(pageText().contains("Replace all occurrences"));
    EXPECT_EQ(panel->CurrentManualUrl, load.first);
    // A link to the web goes to the desktop's browser.
    panel->BrowserHelpPHP->RunJavaScript(
        QStringLiteral("document.getElementById('out').click()"));
    EXPECT_TRUE(testsupport::waitFor([&] { return !opened.isEmpty(); }));
    EXPECT_EQ(opened, QList<QUrl>{QUrl(QStringLiteral("https://www.php.net/manual/en/"))});
    opened.clear();

    caretAt(2, 3);
    load = runAndWait(search);
    EXPECT_FALSE(load.second);
    EXPECT_FALSE(panel->PanelError->isHidden());
    EXPECT_EQ(panel->PanelError->text(), "Function not found!");
    EXPECT_TRUE(panel->ShowsBlank());

    // A selection is looked up as it stands.
    form->ActiveDocument()->EditMemo->setSelection(1, 0, 1, 11);
    load = runAndWait(search);
    EXPECT_TRUE(load.second);
    EXPECT_TRUE(panel->PanelError->isHidden());
    EXPECT_TRUE(testsupport::waitFor([&] { return panel->btnBack->isEnabled(); }));

    // The panel's drop-down shows the manual's own pages.
    emit panel->NavigationMenu->aboutToShow();
    QAction *reference = panel->findChild<QAction *>(QStringLiteral("itemHelpFunctionReference"));
    ASSERT_NE(reference, nullptr);
    EXPECT_TRUE(reference->isEnabled());
    load = runAndWait(reference);
    EXPECT_EQ(load.first.path(), "/res/funcref.html");
    EXPECT_TRUE(pageText().contains("All functions"));
    EXPECT_TRUE(opened.isEmpty());

    // Another manual chosen while the panel shows: its contents come up.
    settings().setValue(Settings::chk_extended_phpmanual_Checked, true);
    settings().setValue(Settings::chk_extended_phpmanual_Checked, false);
    EXPECT_TRUE(testsupport::waitFor(
        [&] { return finished.last().first.path() == QLatin1String("/res/index.html"); }));

    // A folder of the manual's pages shows the same way.
    const QString folder = dir.filePath(QStringLiteral("php-chunked-xhtml"));
    testsupport::writeFile(
        folder + QStringLiteral("/function.str-replace.html"),
        manualchm::page(QStringLiteral("str_replace"), QStringLiteral("From the folder copy")));
    settings().setValue(Settings::edtHelpPHP_Text, folder);
    QTest::qWait(0);
    QAction *lookup = action("actLookup");
    lookup->setData(QStringLiteral("str_replace"));
    const qsizetype loads = finished.size();
    lookup->trigger();
    EXPECT_TRUE(testsupport::waitFor([&] {
        return finished.size() > loads &&
               finished.last().first.path() == QLatin1String("/function.str-replace.html");
    }));
    EXPECT_TRUE(pageText().contains("From the folder copy"));
}

// The manual's browser reaches no network: a page's pictures, styles and
// scripts on a server never arrive there, and neither does a page load.
TEST_F(ManualPanelWindow, LoadsNothingFromTheNetwork)
{
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    const QString port = QString::number(server.serverPort());
    const QString base = QStringLiteral("http://127.0.0.1:%1/").arg(port);
    const QString secure = QStringLiteral("https://127.0.0.1:%1/").arg(port);
    const QString body = QStringLiteral("<img src=\"%1pic.png\"><img src=\"%2pic.png\">"
                                        "<link rel=\"stylesheet\" href=\"%2s.css\">"
                                        "<script src=\"%1s.js\"></script>")
                             .arg(base, secure);
    ASSERT_FALSE(buildManual({{QStringLiteral("res/function.phpinfo.html"),
                               manualchm::page(QStringLiteral("phpinfo"), body)}})
                     .isEmpty());
    QAction *lookup = action("actLookup");
    lookup->setData(QStringLiteral("phpinfo"));
    EXPECT_TRUE(runAndWait(lookup).second);
    // A page that is no manual page (inline here) meets the interceptor.
    panel->BrowserHelpPHP->SetHtml(body);
    const QUrl pic(secure + QStringLiteral("pic.png"));
    EXPECT_TRUE(testsupport::waitFor([&] { return panel->Blocked.contains(pic); }));
    // And so does a page load.
    panel->ShowUrl(QUrl(base), false);
    EXPECT_TRUE(
        testsupport::waitFor([&] { return panel->Blocked.contains(QUrl(base)); }));
    EXPECT_TRUE(testsupport::waitFor([&] { return !finished.last().second; }));
    QTest::qWait(200);
    EXPECT_FALSE(server.hasPendingConnections());
}

// Without a manual a lookup opens the online manual's search for the word in
// the desktop's browser; with one, "External" opens the copy outside the program.
TEST_F(ManualPanelWindow, ExternalAndOnlineLookups)
{
    openPhp("<?php\narray_map(null, $a);\n");
    caretAt(1, 2);
    action("MenuItemHelpSearchPHP")->trigger();
    action("actPHPManualEx")->trigger();
    QAction *lookup = action("actLookup");
    lookup->setData(QStringLiteral("str_replace"));
    lookup->trigger();
    ASSERT_EQ(opened.size(), 3);
    EXPECT_EQ(opened[0].toString(), "https://www.php.net/search.php?pattern=array_map");
    EXPECT_EQ(opened[1], opened[0]);
    EXPECT_EQ(opened[2].toString(), "https://www.php.net/search.php?pattern=str_replace");
    EXPECT_FALSE(commands->Dock()->isVisible());
    EXPECT_EQ(form->findChild<TfrmDockHelp *>(), nullptr) << "no page to show, no panel";

    // External with a CHM: the desktop's viewer gets the file.
    settings().setValue(Settings::rb_phpmanual_display_external_Checked, true);
    const QString chm = dir.filePath(QStringLiteral("manual.chm"));
    testsupport::writeFile(chm, "chm");
    settings().setValue(Settings::edtHelpPHP_Text, chm);
    opened.clear();
    action("MenuItemHelpSearchPHP")->trigger();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0], QUrl::fromLocalFile(chm));
    // The editor toolbar's "PHP Manual" button looks up the same way.
    auto *toolbarHelp = form->findChild<QToolButton *>(QStringLiteral("itemHelp"));
    ASSERT_NE(toolbarHelp, nullptr);
    toolbarHelp->click();
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened[1], QUrl::fromLocalFile(chm));
    // External with a folder of pages: the page itself, else the online search.
    const QString folder = dir.filePath(QStringLiteral("html"));
    testsupport::writeFile(folder + QStringLiteral("/function.array-map.html"), "<p>map</p>");
    settings().setValue(Settings::edtHelpPHP_Text, folder);
    opened.clear();
    action("MenuItemHelpSearchPHP")->trigger();
    caretAt(1, 12);
    action("MenuItemHelpSearchPHP")->trigger();
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened[0], QUrl::fromLocalFile(folder + QStringLiteral("/function.array-map.html")));
    EXPECT_EQ(opened[1].toString(), "https://www.php.net/search.php?pattern=null");
    EXPECT_FALSE(commands->Dock()->isVisible());
}

// The Help menu's "References": the PHP submenu follows the caret and the
// manual, and the reference files report a missing path and open the preferences.
TEST_F(ManualPanelWindow, ReferenceMenusAndMessages)
{
    QMenu *references = form->findChild<QMenu *>(QStringLiteral("MenuItemHelpReferences"));
    QMenu *php = form->findChild<QMenu *>(QStringLiteral("MenuItemHelpPHP"));
    ASSERT_NE(references, nullptr);
    ASSERT_NE(php, nullptr);
    QMenu *help = form->findChild<QMenu *>(QStringLiteral("MenuHelp"));
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->actions().contains(references->menuAction()));
    QAction *search = action("MenuItemHelpSearchPHP");
    QAction *contents = action("MenuItemHelpPHPContents");
    EXPECT_FALSE(action("MenuItemHelpPHPConfigure")->isVisible());

    emit php->aboutToShow();
    EXPECT_FALSE(search->isEnabled());
    EXPECT_FALSE(contents->isEnabled());

    openPhp("<?php\nstrlen($s);\n\n");
    caretAt(1, 2);
    emit php->aboutToShow();
    EXPECT_TRUE(search->isEnabled());
    EXPECT_TRUE(search->isVisible());
    EXPECT_EQ(search->text(), "Search \"strlen\" in the PHP Manual");
    caretAt(2, 0);
    emit php->aboutToShow();
    EXPECT_FALSE(search->isVisible());

    // Nothing configured: the message, then the preferences on their page.
    action("MenuItemHelpPHPManual")->trigger();
    action("MenuItemHelpHTML")->trigger();
    settings().setValue(Settings::edtHelpCSS_Text, dir.filePath(QStringLiteral("gone.chm")));
    action("MenuItemHelpCSS")->trigger();
    EXPECT_EQ(errors, QStringList(3, QStringLiteral("Sorry, no help file was found...")));
    EXPECT_EQ(preferencePages, (QStringList{"php manual", "other manuals", "other manuals"}));
    EXPECT_TRUE(opened.isEmpty());
    action("MenuItemHelpPHPConfigure")->trigger();
    EXPECT_EQ(preferencePages.value(3), "php manual");

    // Files that exist open in the desktop's programs.
    const QString chm = dir.filePath(QStringLiteral("php.chm"));
    const QString sql = dir.filePath(QStringLiteral("sql.chm"));
    testsupport::writeFile(chm, "chm");
    testsupport::writeFile(sql, "chm");
    settings().setValue(Settings::edtHelpPHP_Text, chm);
    settings().setValue(Settings::edtHelpSQL_Text, sql);
    action("MenuItemHelpPHPManual")->trigger();
    action("MenuItemHelpSQL")->trigger();
    EXPECT_EQ(opened, (QList<QUrl>{QUrl::fromLocalFile(chm), QUrl::fromLocalFile(sql)}));
    emit php->aboutToShow();
    EXPECT_TRUE(contents->isEnabled());

    // View > Tool Panels > "PHP Manual" shows and hides the panel; the
    // browser engine starts only with a page.
    QAction *view = action("MenuItemViewPHPManual");
    EXPECT_TRUE(view->isEnabled());
    EXPECT_EQ(form->findChild<TfrmDockHelp *>(), nullptr);
    view->trigger();
    EXPECT_TRUE(commands->Dock()->isVisible());
    ASSERT_NE(madePanel(), nullptr);
    EXPECT_EQ(commands->Dock()->widget(), panel);
    view->trigger();
    EXPECT_FALSE(commands->Dock()->isVisible());
    EXPECT_EQ(panel->BrowserHelpPHP, nullptr);
}
