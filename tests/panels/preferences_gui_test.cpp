#include "app/services/services.h"
#include "app/ui/documenthighlighters.h"
#include "app/ui/documenttabs.h"
#include "app/ui/editortoolbar.h"
#include "app/ui/highlightermenu.h"
#include "app/ui/mainchildform.h"
#include "app/ui/mainform.h"
#include "authoring/ui/registerauthoringpart.h"
#include "base/codepages.h"
#include "base/highlighterscheme.h"
#include "base/inifile.h"
#include "base/programfolders.h"
#include "base/safefile.h"
#include "base/settingsstore.h"
#include "codeinsight/codeexplorermodel.h"
#include "codeinsight/codeinsight.h"
#include "codeinsight/codemanager.h"
#include "codeinsight/syntaxchecker.h"
#include "codeinsight/ui/codeexplorerpanel.h"
#include "codeinsight/ui/editorcodemanager.h"
#include "codeinsight/ui/registercodeinsightpart.h"
#include "debugger/localserver.h"
#include "debugger/ui/debugcontroller.h"
#include "debugger/ui/registerdebuggerpart.h"
#include "debugger/vmwebxdebugserver.h"
#include "debugger/xdebugbreakpointlist.h"
#include "debugger/xdebugsessions.h"
#include "panels/completionlists.h"
#include "panels/markerfiles.h"
#include "panels/phpinifile.h"
#include "panels/ui/dlgautocomplete.h"
#include "panels/ui/dlgpreferences.h"
#include "panels/ui/frmfileassociation.h"
#include "panels/ui/listspage.h"
#include "panels/ui/panelservices.h"
#include "panels/ui/registerpanelspart.h"
#include "panels/ui/schemespage.h"
#include "platform/ui/editorcontrol.h"
#include "platform/ui/editorhighlighter.h"
#include "platform/ui/editorlexer.h"
#include "platform/ui/folderpicker.h"
#include "projects/ui/registerprojectspart.h"
#include "remotefs/ui/registerremotefspart.h"
#include "tools/ui/registertoolspart.h"
#include "weblang/api/iweblanguageservices.h"
#include "weblang/ui/registerweblangpart.h"
#include "weblang/ui/vmwebdocumenthighlighters.h"
#include "weblang/vmwebbase.h"
#include "weblang/vmwebengine.h"

#include "modalanswer.h"
#include "tests/app/openwritten.h"
#include "tests/app/scriptedprompts.h"
#include "tests/support/everypart.h"
#include "tests/support/eventticks.h"
#include "tests/support/wholetext.h"
#include "testsupport.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QImage>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <Qsci/qscilexer.h>

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// The foreground of a highlighter's named attribute; invalid when it has none.
QColor attributeForeground(IEditorHighlighter *highlighter, const QString &name)
{
    for (int i = 0; i < highlighter->attributeCount(); ++i)
        if (highlighter->attributeName(i) == name)
            return highlighter->attributeStyle(i).foreground;
    return QColor();
}

// How many pixels of the screen are ink of colour (0xRRGGBB) on white: the colour itself
// or, at a glyph's smoothed edge, a blend of at least half of it with the white.
int pixelsOf(const QImage &screen, unsigned colour)
{
    const int want[3] = {int(colour >> 16) & 0xFF, int(colour >> 8) & 0xFF, int(colour) & 0xFF};
    int main = 0;
    for (int i = 1; i < 3; ++i)
        if (255 - want[i] > 255 - want[main])
            main = i;
    const QImage rgb = screen.convertToFormat(QImage::Format_RGB32);
    int count = 0;
    for (int y = 0; y < rgb.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) {
            const int got[3] = {qRed(line[x]), qGreen(line[x]), qBlue(line[x])};
            const double share = (255.0 - got[main]) / (255 - want[main]);
            bool ink = share >= 0.5 && share <= 1.05;
            for (int i = 0; ink && i < 3; ++i)
                ink = std::abs(got[i] - (255 - share * (255 - want[i]))) <= 12;
            count += ink;
        }
    }
    return count;
}

// Starts the program of this build, linked into programFolder (a portable copy with its
// settings in "User/" there), on file under an X server of its own, and returns the
// picture of the screen its layout report takes once the window has settled; then ends
// the program as a logout does.
QImage screenOfProgram(const QString &programFolder, const QString &file)
{
    const QString exe = QDir(programFolder).filePath("velmora");
    if (!QFileInfo::exists(exe)) {
        const QString built = QStringLiteral(VELMORA_BINARY_DIR "/bin/velmora");
        if (::link(QFile::encodeName(built).constData(), QFile::encodeName(exe).constData()))
            QFile::copy(built, exe);
    }
    QTemporaryDir home;
    for (const char *sub : {"data", "config", "cache", "run"})
        QDir(home.path()).mkpath(QLatin1String(sub));
    QFile::setPermissions(home.filePath("run"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString info = home.filePath("started.txt");
    const QString report = home.filePath("report.json");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("QT_QPA_PLATFORM"); // the X server's windows, not the offscreen ones
    env.insert("XDG_RUNTIME_DIR", home.filePath("run"));
    env.insert("XDG_DATA_HOME", home.filePath("data"));
    env.insert("XDG_CONFIG_HOME", home.filePath("config"));
    env.insert("XDG_CACHE_HOME", home.filePath("cache"));
    env.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + home.filePath("no-bus"));
    env.insert("STARTED_INFO", info);
    env.insert("VELMORA_LAYOUT_REPORT", report);
    QProcess run;
    run.setProcessEnvironment(env);
    run.setProcessChannelMode(QProcess::ForwardedChannels);
    pid_t pid = 0;
    // The display number may be taken by another test's server before the program has
    // connected; the program then ends at once and is started on another number.
    for (int attempt = 0; attempt < 3 && pid == 0; ++attempt) {
        if (run.state() != QProcess::NotRunning)
            run.waitForFinished(testsupport::scaled(30000));
        QFile::remove(info);
        const int display = 300 + int(QRandomGenerator::global()->bounded(600));
        run.start("xvfb-run",
                  QStringList{"-a", "-n", QString::number(display), "-s", "-screen 0 1280x1024x24",
                              "/bin/sh", "-c",
                              "echo $$ > \"$STARTED_INFO\"; exec \"$0\" \"$@\"", exe, file});
        if (!run.waitForStarted(testsupport::scaled(10000)))
            break;
        testsupport::waitFor(
            [&] { return QFileInfo(report).size() > 0 || run.state() != QProcess::Running; },
            90000);
        if (QFileInfo(report).size() > 0)
            pid = QString::fromUtf8(testsupport::readFile(info)).trimmed().toInt();
    }
    EXPECT_GT(pid, 0) << "the program never showed";
    if (pid > 0 && run.state() != QProcess::NotRunning)
        ::kill(pid, SIGTERM);
    if (run.state() != QProcess::NotRunning && !run.waitForFinished(testsupport::scaled(60000))) {
        ADD_FAILURE() << "the program did not end after SIGTERM";
        ::kill(pid, SIGKILL);
        run.waitForFinished(testsupport::scaled(10000));
    }
    return QImage(report + ".png");
}

// Answers the input boxes that come one after another, in order: each checks its label
// and starting text, then is confirmed with a text or cancelled (answer unset).
class InputBoxAnswers
{
public:
    struct Answer
    {
        QString label;
        QString shown;
        std::optional<QString> answer;
    };
    explicit InputBoxAnswers(QList<Answer> answers)
        : m_answers(std::move(answers))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto *box = qobject_cast<QInputDialog *>(QApplication::activeModalWidget());
            if (!box || box == m_last)
                return;
            m_last = box;
            if (count >= m_answers.size()) {
                ADD_FAILURE() << "an input box too many: " << box->labelText().toStdString();
                box->reject();
                return;
            }
            const Answer &a = m_answers[count++];
            EXPECT_EQ(box->windowTitle(), "Edit...");
            EXPECT_EQ(box->labelText(), a.label);
            EXPECT_EQ(box->textValue(), a.shown) << a.label.toStdString();
            if (a.answer) {
                box->setTextValue(*a.answer);
                box->accept();
            } else {
                box->reject();
            }
        });
        m_timer.start(20);
    }
    int count = 0;

private:
    QList<Answer> m_answers;
    QTimer m_timer;
    QPointer<QInputDialog> m_last;
};

class PreferencesWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TMainChildForm::SetPrompts(&prompts);
        // The default profiler folder is made under the user's cache folder.
        cacheHome.emplace("XDG_CACHE_HOME", dir.filePath("cache"));
        Tdlg_preferences::ShowError = [this](const QString &e) { errors << e; };
        openWindow();
        ASSERT_NE(panels, nullptr);
    }
    void openWindow()
    {
        form = std::make_unique<TMainForm>(dir.path());
        RegisterWebLangPart(*form);
        RegisterPanelsPart(*form);
        if (withAuthoring)
            RegisterAuthoringPart(*form);
        form->Create({});
        form->show();
        // A first start writes its scheme files once the window has painted.
        ASSERT_TRUE(testsupport::waitFor([] {
            return QFileInfo::exists(SettingsFolder + QStringLiteral("Syntax/syntax_ruby.dat"));
        }));
        panels = static_cast<TPanelServices *>(Services().Panels);
    }
    // Closes the window, its documents unsaved, and opens it anew on the same settings.
    void restartWindow()
    {
        prompts.saveChanges.always(IDocumentPrompts::Answer::No);
        form->Documents->CloseAll();
        form->close();
        form.reset();
        openWindow();
    }
    void TearDown() override
    {
        prompts.saveChanges.always(IDocumentPrompts::Answer::No);
        form->Documents->CloseAll();
        form.reset();
        TMainChildForm::SetPrompts(nullptr);
        Tdlg_preferences::ConfirmReset = nullptr;
        Tdlg_preferences::ShowError = nullptr;
        SetActiveCodePage(0);
        cacheHome.reset();
    }
    TMainChildForm *open(const QString &name, const QByteArray &content)
    {
        return openWritten(*form, dir.filePath(name), content);
    }
    // Opens the dialog through the window's command and runs drive inside it;
    // a dialog that drive left open is cancelled.
    void runDialog(const std::function<void(Tdlg_preferences &)> &drive)
    {
        panels->OnPreferencesShown = [drive](Tdlg_preferences &dialog) {
            QTimer::singleShot(0, &dialog, [&dialog, drive] {
                drive(dialog);
                if (dialog.isVisible())
                    dialog.reject();
            });
        };
        QAction *command = form->findChild<QAction *>("MenuItemOptionsPreferences");
        ASSERT_NE(command, nullptr);
        command->trigger();
        panels->OnPreferencesShown = nullptr;
    }
    template <typename W> static W *control(Tdlg_preferences &d, const char *name)
    {
        W *w = d.findChild<W *>(name);
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // Clicks OK and lets the answers it waits for come in.
    static void ok(Tdlg_preferences &d)
    {
        control<QAbstractButton>(d, "ButtonOK")->click();
        EXPECT_TRUE(testsupport::waitFor([&d] { return !d.Asking(); }));
    }
    // The style Scintilla gave the first occurrence of needle.
    static int styleOf(TMainChildForm *doc, const char *needle)
    {
        doc->EditMemo->styleAll();
        const QByteArray text = doc->EditMemo->allText().toUtf8();
        return doc->EditMemo->styleAt(text.indexOf(needle));
    }
    // The name filters the File > Open dialog offers.
    QStringList openDialogFilters()
    {
        QStringList filters;
        QTimer::singleShot(0, [&filters] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            filters = dialog->nameFilters();
            dialog->reject();
        });
        QAction *openCommand = form->findChild<QAction *>("MenuItemFileOpen");
        EXPECT_NE(openCommand, nullptr);
        if (openCommand)
            openCommand->trigger();
        return filters;
    }

    QTemporaryDir dir;
    std::optional<testsupport::ScopedEnvironment> cacheHome;
    ScriptedPrompts prompts;
    std::unique_ptr<TMainForm> form;
    TPanelServices *panels = nullptr;
    QStringList errors;
    // With the authoring part, whose indentation text ("Data/tab.dat") the
    // preferences show.
    bool withAuthoring = false;
};

// The window with the authoring part, whose indentation is two blanks.
class PreferencesWindowWithAuthoring : public PreferencesWindow
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("Data")));
        testsupport::writeFile(dir.filePath(QStringLiteral("Data/tab.dat")), "  ");
        withAuthoring = true;
        PreferencesWindow::SetUp();
    }
};

} // namespace

// "&Preferences..." (Ctrl+E) sits in the Tools menu of the real window.
TEST_F(PreferencesWindow, CommandIsInTheToolsMenu)
{
    QAction *command = form->findChild<QAction *>("MenuItemOptionsPreferences");
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->text(), "&Preferences...");
    EXPECT_EQ(command->shortcut(), QKeySequence("Ctrl+E"));
    QMenu *tools = form->menuBar()->findChild<QMenu *>("MenuTools");
    ASSERT_NE(tools, nullptr);
    EXPECT_EQ(tools->title(), "&Tools");
    EXPECT_TRUE(tools->actions().contains(command));
}

// Settings changed through the dialog reach their consumers after OK: the open
// editors' tab width, the tab bar's side, the engine's HTML and CSS versions,
// the open dialog's masks and the code page of ANSI text.
TEST_F(PreferencesWindow, OkChangesReachTheirConsumers)
{
    TMainChildForm *php = open("page.php", "<?php\n\techo 1;\n");
    TMainChildForm *css = open("style.css", "a { position: absolute; }\n");
    ASSERT_TRUE(php && css);
    EXPECT_EQ(css->EditMemo->tabWidth(), 4);
    const int cssDefault = styleOf(css, "position");

    // A code page of the table this system converts.
    QStringList names;
    QList<int> numbers;
    FillCodePageList(names, numbers);
    int codePageIndex = -1;
    for (int i = 1; i < numbers.size(); ++i)
        if (InstalledCodePages().contains(numbers[i]) && numbers[i] != StartCodePage()) {
            codePageIndex = i;
            break;
        }
    ASSERT_GT(codePageIndex, 0);

    runDialog([&](Tdlg_preferences &d) {
        control<QSpinBox>(d, "intEditorTabWidthUpDownSmall")->setValue(7);
        control<QAbstractButton>(d, "rb_tab_bottom")->click();
        control<QComboBox>(d, "cbVersionHTML2")->setCurrentIndex(1); // HTML 4.01 Strict
        control<QComboBox>(d, "cbVersionCSS2")->setCurrentIndex(1);  // CSS 2
        control<QLineEdit>(d, "edt_fileext_php")->setText("*.php;*.phpx");
        control<QComboBox>(d, "codePage")->setCurrentIndex(codePageIndex);
        ok(d);
    });
    EXPECT_EQ(php->EditMemo->tabWidth(), 7);
    EXPECT_EQ(css->EditMemo->tabWidth(), 7);
    EXPECT_EQ(form->Documents->tabPosition(), QTabWidget::South);
    auto *web = dynamic_cast<TVmWebDocumentHighlighters *>(DocumentHighlighters::Web());
    ASSERT_NE(web, nullptr);
    EXPECT_EQ(web->adapter("HTML")->Options()->HtmlVersion(), shvHtml401Strict);
    EXPECT_EQ(web->engine().Options()->CssVersion(), scvCss21);
    EXPECT_FALSE(Services().WebLanguage->IsXhtmlMode());
    EXPECT_EQ(ActiveCodePage(), numbers[codePageIndex]);
    bool masked = false;
    for (const QString &filter : openDialogFilters())
        masked = masked || filter.contains("*.phpx");
    EXPECT_TRUE(masked);
    const int css21 = styleOf(css, "position");

    // CSS 1 has no "position": the property is styled apart from CSS 2.1's.
    runDialog([&](Tdlg_preferences &d) {
        control<QComboBox>(d, "cbVersionCSS2")->setCurrentIndex(2);  // CSS 1
        control<QComboBox>(d, "cbVersionHTML2")->setCurrentIndex(4); // XHTML 1.0 Strict
        ok(d);
    });
    EXPECT_EQ(web->engine().Options()->CssVersion(), scvCss1);
    EXPECT_EQ(web->adapter("CSS")->Options()->CssVersion(), scvCss1);
    EXPECT_NE(styleOf(css, "position"), css21);
    EXPECT_EQ(web->adapter("HTML")->Options()->HtmlVersion(), shvXHtml10Strict);
    EXPECT_TRUE(Services().WebLanguage->IsXhtmlMode());
    (void)cssDefault;
}

// Opening the dialog puts the shipped association icon in place of one whose file is
// gone, and OK stores it; an icon that exists stays.
TEST_F(PreferencesWindow, MissingAssociationIconFallsBackToTheShippedOne)
{
    const QString own = dir.filePath("own.ico");
    testsupport::writeFile(own, "icon");
    const QString shipped = ProgramFolder + "Data/Res/default.ico";
    const std::pair<QString, QString> cases[] = {
        {QString(), shipped}, {dir.filePath("gone.ico"), shipped}, {own, own}};
    for (const auto &[stored, expected] : cases) {
        form->Settings().setValue(Settings::edtAssIcon_Text, stored);
        runDialog([](Tdlg_preferences &d) { ok(d); });
        EXPECT_EQ(form->Settings().value(Settings::edtAssIcon_Text), expected)
            << stored.toStdString();
    }
}

// The settings the dialog carries without a control: the association switch, its
// extensions and icon, the external-browser switch and the output choice are copied in on
// opening and out on OK, "Default..." gives its values (the options keep theirs), the
// switch enables the association fields and the icon's "..." button, and the values
// outlive a restart of the window.
TEST_F(PreferencesWindow, CarriedSettingsKeepTheirValuesAndReset)
{
    const QString icon = dir.filePath("own.ico");
    testsupport::writeFile(icon, "icon");
    TSettingsStore &s = form->Settings();
    s.setValue(Settings::chkAss_Checked, true);
    s.setValue(Settings::edtAssExt_Text, QStringLiteral("php;inc"));
    s.setValue(Settings::edtAssIcon_Text, icon);
    s.setValue(Settings::chkDebugOpenInExBrowser_Checked, true);
    s.setValue(Settings::rbHTML_Checked, true);
    s.setValue(Settings::rbCode_Checked, false);
    const auto restart = [this] { restartWindow(); };
    const auto edit = [](Tdlg_preferences &d, const char *name) {
        return d.findChild<QLineEdit *>(name);
    };
    // The association fields and the icon's button, enabled or not.
    const auto associationEnabled = [&](Tdlg_preferences &d) {
        QList<bool> on;
        for (QWidget *w : QList<QWidget *>{edit(d, "edtAssExt"), edit(d, "edtAssIcon"),
                                           d.findChild<QToolButton *>("btnFileAssBrowse")}) {
            EXPECT_NE(w, nullptr);
            on << (w && w->isEnabled());
        }
        return on;
    };

    runDialog([&](Tdlg_preferences &d) {
        auto *association = control<QCheckBox>(d, "chkAss");
        ASSERT_TRUE(association && edit(d, "edtAssExt") && edit(d, "edtAssIcon"));
        // Carried, never shown.
        for (const char *name : {"chkAss", "edtAssExt", "edtAssIcon_box", "chkDebugOpenInExBrowser",
                                 "rbCode", "rbHTML"})
            EXPECT_FALSE(control<QWidget>(d, name)->isVisibleTo(&d)) << name;
        EXPECT_TRUE(association->isChecked());
        EXPECT_EQ(edit(d, "edtAssExt")->text(), "php;inc");
        EXPECT_EQ(edit(d, "edtAssIcon")->text(), icon);
        EXPECT_TRUE(control<QAbstractButton>(d, "chkDebugOpenInExBrowser")->isChecked());
        EXPECT_TRUE(control<QAbstractButton>(d, "rbHTML")->isChecked());
        EXPECT_FALSE(control<QAbstractButton>(d, "rbCode")->isChecked());
        EXPECT_EQ(associationEnabled(d), QList<bool>({true, true, true}));
        association->click();
        EXPECT_EQ(associationEnabled(d), QList<bool>({false, false, false}));
        // The tab switches re-run the rule; it still follows the association switch.
        control<QAbstractButton>(d, "chk_tab_reorder")->click();
        EXPECT_EQ(associationEnabled(d), QList<bool>({false, false, false}));
        association->click();
        EXPECT_EQ(associationEnabled(d), QList<bool>({true, true, true}));
        edit(d, "edtAssExt")->setText("php;phtml");
        control<QAbstractButton>(d, "rbCode")->click();
        ok(d);
    });
    EXPECT_EQ(s.value(Settings::edtAssExt_Text), "php;phtml");
    restart();
    {
        TSettingsStore &kept = form->Settings();
        EXPECT_TRUE(kept.value(Settings::chkAss_Checked));
        EXPECT_EQ(kept.value(Settings::edtAssExt_Text), "php;phtml");
        EXPECT_EQ(kept.value(Settings::edtAssIcon_Text), icon);
        EXPECT_TRUE(kept.value(Settings::chkDebugOpenInExBrowser_Checked));
        EXPECT_TRUE(kept.value(Settings::rbCode_Checked));
        EXPECT_FALSE(kept.value(Settings::rbHTML_Checked));
        EXPECT_FALSE(kept.value(Settings::chk_tab_reorder_Checked));
    }

    Tdlg_preferences::ConfirmReset = [](const QString &) { return true; };
    runDialog([&](Tdlg_preferences &d) {
        EXPECT_EQ(edit(d, "edtAssExt")->text(), "php;phtml");
        control<QAbstractButton>(d, "ButtonDefault")->click();
        EXPECT_FALSE(control<QAbstractButton>(d, "chkAss")->isChecked());
        EXPECT_EQ(edit(d, "edtAssExt")->text(), "php;php3;php4;php5");
        EXPECT_EQ(edit(d, "edtAssIcon")->text(), "");
        EXPECT_FALSE(control<QAbstractButton>(d, "chkDebugOpenInExBrowser")->isChecked());
        // "Default..." has no value for the output choice.
        EXPECT_TRUE(control<QAbstractButton>(d, "rbCode")->isChecked());
        EXPECT_EQ(associationEnabled(d), QList<bool>({false, false, false}));
        ok(d);
    });
    restart();
    TSettingsStore &reset = form->Settings();
    EXPECT_FALSE(reset.value(Settings::chkAss_Checked));
    EXPECT_EQ(reset.value(Settings::edtAssExt_Text), "php;php3;php4;php5");
    EXPECT_EQ(reset.value(Settings::edtAssIcon_Text), "");
    EXPECT_FALSE(reset.value(Settings::chkDebugOpenInExBrowser_Checked));
    EXPECT_TRUE(reset.value(Settings::rbCode_Checked));
    EXPECT_FALSE(reset.value(Settings::rbHTML_Checked));
}

// "Max undo:" bounds how far Undo reaches back in the open documents; Redo gives
// the steps back, and after a new edit the latest steps can be undone again.
TEST_F(PreferencesWindow, MaxUndoBoundsHowFarUndoReaches)
{
    TMainChildForm *doc = open("page.php", "<?php\n");
    ASSERT_NE(doc, nullptr);
    EditorControl *e = doc->EditMemo;
    QAction *undo = form->findChild<QAction *>("ItemUndo");
    QAction *redo = form->findChild<QAction *>("ItemRedo");
    ASSERT_TRUE(undo && redo);
    struct Case
    {
        int limit;
        const char *afterUndos;
    };
    const Case cases[] = {{0, "<?php\nabcd"}, {2, "<?php\nab"}, {2000, "<?php\n"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.limit);
        runDialog([&](Tdlg_preferences &d) {
            control<QSpinBox>(d, "intEditorMaxUndoUpDown")->setValue(c.limit);
            ok(d);
        });
        EXPECT_EQ(e->maxUndo(), c.limit);
        e->setAllText("<?php\n");
        // Four steps: each insertion is one.
        for (const char *step : {"a", "b", "c", "d"}) {
            e->setCaret(1, int(e->lineText(1).size()));
            e->insertAtCaret(QLatin1String(step));
        }
        doc->UpdateMainWindow();
        EXPECT_EQ(undo->isEnabled(), c.limit > 0);
        for (int i = 0; i < 6; ++i)
            if (undo->isEnabled())
                undo->trigger();
        EXPECT_EQ(e->allText(), c.afterUndos);
        EXPECT_FALSE(undo->isEnabled());
        for (int i = 0; i < 6; ++i)
            if (redo->isEnabled())
                redo->trigger();
        EXPECT_EQ(e->allText(), "<?php\nabcd");
        e->setCaret(1, 4);
        e->insertAtCaret("e");
        doc->UpdateMainWindow();
        EXPECT_EQ(undo->isEnabled(), c.limit > 0);
        if (undo->isEnabled())
            undo->trigger();
        EXPECT_EQ(e->allText(), c.limit > 0 ? "<?php\nabcd" : "<?php\nabcde");
    }
}

// "HTML 5" reads pages by HTML rules: void elements without "/>", boolean and unquoted
// attributes are no errors, and the markup is named "HTML"; the style element is read by
// CSS 3. The XHTML versions keep XML rules, so the same page shows its errors there.
TEST_F(PreferencesWindow, Html5PagesAreReadAsHtml)
{
    const QByteArray page = "<!DOCTYPE html>\n<meta charset=\"utf-8\">\n"
                            "<link rel=stylesheet href=a.css>\n<img src=\"a.png\" alt=\"\">\n"
                            "<main><picture><source srcset=\"b.webp\"></picture>\n"
                            "<dialog open><button disabled>Go</button></dialog></main>\n"
                            "<style>html { box-shadow: inset 0 -2px 0 0 #36c }</style>\n";
    TMainChildForm *doc = open("page.html", page);
    ASSERT_TRUE(doc);
    auto *web = dynamic_cast<TVmWebDocumentHighlighters *>(DocumentHighlighters::Web());
    ASSERT_NE(web, nullptr);
    TVmWebBase *html = web->adapter("HTML");
    ASSERT_NE(html, nullptr);
    auto styleOfAttri = [&](const TVmWebAttribute *a) {
        for (int i = 0; i < html->GetAttribCount(); ++i)
            if (html->GetAttribute(i) == a)
                return EditorLexer::styleOfAttribute(i);
        return -1;
    };
    const TVmWebEngine &engine = web->engine();
    const QList<int> wrong = {styleOfAttri(engine.MLErrorAttri),
                              styleOfAttri(engine.MLTagNameUndefAttri),
                              styleOfAttri(engine.MLTagKeyUndefAttri),
                              styleOfAttri(engine.CssErrorAttri),
                              styleOfAttri(engine.CssValUndefAttri),
                              styleOfAttri(engine.CssSelectorUndefAttri)};
    // CSS 3 is what style sheets and style elements are read by unless chosen otherwise.
    EXPECT_EQ(engine.Options()->CssVersion(), scvCss3);
    ASSERT_FALSE(wrong.contains(-1));
    auto wrongBytes = [&] {
        doc->EditMemo->styleAll();
        int n = 0;
        for (int i = 0; i < page.size(); ++i)
            n += wrong.contains(doc->EditMemo->styleAt(i));
        return n;
    };

    const struct
    {
        int index;
        bool xhtml;
    } versions[] = {{4, true}, {0, false}, {5, true}, {1, false}};
    for (const auto &v : versions) {
        runDialog([&](Tdlg_preferences &d) {
            control<QComboBox>(d, "cbVersionHTML2")->setCurrentIndex(v.index);
            ok(d);
        });
        EXPECT_EQ(Services().WebLanguage->IsXhtmlMode(), v.xhtml) << v.index;
        EXPECT_EQ(
            doc->EditorToolbar->PopupEditorHighlighters->Item(THighlighterMenu::hmHTML)->text(),
            v.xhtml ? "XHTML" : "HTML")
            << v.index;
        if (v.index == 0)
            EXPECT_EQ(wrongBytes(), 0);
        else if (v.xhtml)
            EXPECT_GT(wrongBytes(), 0) << v.index;
    }
}

// Cancel and Esc write nothing: the store and the editors keep their values.
TEST_F(PreferencesWindow, CancelAndEscWriteNothing)
{
    TMainChildForm *php = open("page.php", "<?php\n");
    int changes = 0;
    const QMetaObject::Connection counting =
        QObject::connect(&form->Settings(), &TSettingsStore::changed, [&changes] { ++changes; });
    for (const char *how : {"cancel", "esc"}) {
        runDialog([how](Tdlg_preferences &d) {
            control<QSpinBox>(d, "intEditorTabWidthUpDownSmall")->setValue(9);
            control<QAbstractButton>(d, "rb_tab_bottom")->click();
            control<QAbstractButton>(d, "chkEditorWordWrap")->click();
            if (QLatin1String(how) == QLatin1String("cancel"))
                control<QAbstractButton>(d, "ButtonCancel")->click();
            else
                QTest::keyClick(&d, Qt::Key_Escape);
            EXPECT_FALSE(d.isVisible()) << how;
        });
        EXPECT_EQ(changes, 0) << how;
        EXPECT_EQ(php->EditMemo->tabWidth(), 4) << how;
        EXPECT_EQ(form->Documents->tabPosition(), QTabWidget::North) << how;
    }
    QObject::disconnect(counting);
}

// "Default..." answered No changes nothing; Yes changes the dialog only, and
// OK then writes the "Default..." values.
TEST_F(PreferencesWindow, DefaultAsksAndChangesOnlyTheDialog)
{
    TSettingsStore &s = form->Settings();
    s.setValue(Settings::intEditorMaxLeftCharUpDown_Position, 3000);
    QStringList asked;
    Tdlg_preferences::ConfirmReset = [&asked](const QString &q) {
        asked << q;
        return asked.size() > 1; // No, then Yes
    };
    runDialog([&](Tdlg_preferences &d) {
        control<QAbstractButton>(d, "ButtonDefault")->click();
        EXPECT_EQ(control<QSpinBox>(d, "intEditorMaxLeftCharUpDown")->value(), 3000);
        control<QAbstractButton>(d, "ButtonDefault")->click();
        EXPECT_EQ(control<QSpinBox>(d, "intEditorMaxLeftCharUpDown")->value(), 1024);
        EXPECT_EQ(s.value(Settings::intEditorMaxLeftCharUpDown_Position), 3000);
        control<QAbstractButton>(d, "ButtonCancel")->click();
    });
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked[0],
              "You are about to reset the preferences settings, do you wish to continue?");
    EXPECT_EQ(s.value(Settings::intEditorMaxLeftCharUpDown_Position), 3000);
    runDialog([&](Tdlg_preferences &d) {
        control<QAbstractButton>(d, "ButtonDefault")->click();
        ok(d);
    });
    EXPECT_EQ(s.value(Settings::intEditorMaxLeftCharUpDown_Position), 1024);
    EXPECT_TRUE(s.value(Settings::chk_utf_bom_Checked));
}

// A start-page request selects its node; the node is drawn bold.
TEST_F(PreferencesWindow, StartPageRequestSelectsItsNode)
{
    QString page;
    panels->OnPreferencesShown = [&page](Tdlg_preferences &d) {
        QTimer::singleShot(0, &d, [&d, &page] {
            page = d.CurrentPage();
            d.reject();
        });
    };
    EXPECT_FALSE(panels->ShowPreferences({"debugger"}));
    EXPECT_EQ(page, "Debug");
    panels->ShowPreferences({"highlighter versions"});
    EXPECT_EQ(page, "Version");
    panels->ShowPreferences({});
    EXPECT_EQ(page, "General");
}

// The splash switch creates and deletes its marker file beside the program.
TEST_F(PreferencesWindow, SplashSwitchKeepsItsMarkerFile)
{
    const QString marker = dir.filePath("nosplashscreen.dat");
    ASSERT_FALSE(QFile::exists(marker));
    runDialog([](Tdlg_preferences &d) {
        control<QAbstractButton>(d, "chk_programstart_splash")->click();
        ok(d);
    });
    EXPECT_TRUE(QFile::exists(marker));
    EXPECT_FALSE(form->Settings().value(Settings::chk_programstart_splash_Checked));
    runDialog([](Tdlg_preferences &d) { ok(d); }); // unchanged: the file stays
    EXPECT_TRUE(QFile::exists(marker));
    runDialog([](Tdlg_preferences &d) {
        control<QAbstractButton>(d, "chk_programstart_splash")->click();
        ok(d);
    });
    EXPECT_FALSE(QFile::exists(marker));
}

// The profiler folder goes into the configured php.ini when the switch is on
// and the folder changed; an empty php.ini path or the switch off write nothing.
TEST_F(PreferencesWindow, ProfilerFolderGoesIntoPhpIni)
{
    const QString ini = dir.filePath("php.ini");
    ASSERT_TRUE(QFile::copy(testsupport::fixture("panels/php.ini"), ini));
    QFile::setPermissions(ini, QFile::ReadOwner | QFile::WriteOwner);
    const QByteArray original = testsupport::readFile(ini);
    const QString folder = dir.filePath("profiles/");

    // No php.ini yet: OK completes without a message.
    runDialog([&](Tdlg_preferences &d) {
        control<QLineEdit>(d, "edt_xdebug_output")->setText(folder);
        ok(d);
        EXPECT_FALSE(d.isVisible());
    });
    EXPECT_TRUE(errors.isEmpty());
    // The switch off: php.ini is left alone.
    runDialog([&](Tdlg_preferences &d) {
        control<QLineEdit>(d, "edt_php_configuration")->setText(ini);
        control<QAbstractButton>(d, "chk_profiler_configure")->click();
        control<QLineEdit>(d, "edt_xdebug_output")->setText(folder);
        ok(d);
    });
    EXPECT_EQ(testsupport::readFile(ini), original);
    runDialog([&](Tdlg_preferences &d) {
        control<QAbstractButton>(d, "chk_profiler_configure")->click();
        EXPECT_EQ(control<QLineEdit>(d, "edt_xdebug_output")->text(),
                  dir.filePath("cache/velmora/XDebugCache/"));
        control<QLineEdit>(d, "edt_xdebug_output")->setText(folder);
        ok(d);
    });
    EXPECT_TRUE(errors.isEmpty());
    EXPECT_EQ(TPhpIniFile::Read(ini, "xdebug.output_dir"), folder);
    // The dialog now shows the folder php.ini names.
    runDialog([&](Tdlg_preferences &d) {
        EXPECT_EQ(control<QLineEdit>(d, "edt_xdebug_output")->text(), folder);
    });
}

// "Use default PHP/Xdebug" takes this system's PHP from PATH and the php.ini
// it reports; OK keeps them.
TEST_F(PreferencesWindow, UseDefaultPhpTakesThePhpOfThisSystem)
{
    const QString cgi = QStandardPaths::findExecutable("php-cgi");
    ASSERT_FALSE(cgi.isEmpty());
    const auto ini = testsupport::run("php", {"-r", "echo php_ini_loaded_file();"});
    ASSERT_TRUE(ini.finished);
    runDialog([](Tdlg_preferences &d) {
        control<QAbstractButton>(d, "btnUseDefaultPhp")->click();
        ok(d);
    });
    EXPECT_EQ(form->Settings().value(Settings::edt_php_debug_Text), cgi);
    EXPECT_EQ(form->Settings().value(Settings::edt_php_configuration_Text),
              QString::fromUtf8(ini.out));
    EXPECT_EQ(form->Settings().value(Settings::edtCodePages_Text),
              QString::number(ActiveCodePage()));
}

// PHP is asked on a worker for the php.ini it loads and, at OK, for its Xdebug
// version: while the interpreter keeps the answers back the window serves its
// events, OK waits for them, and they are the ones used.
TEST_F(PreferencesWindow, SlowPhpNeverHoldsTheWindow)
{
    const QString ini = dir.filePath("php.ini");
    ASSERT_TRUE(QFile::copy(testsupport::fixture("panels/php.ini"), ini));
    QFile::setPermissions(ini, QFile::ReadOwner | QFile::WriteOwner);
    // Both names the button looks for. Each ask says it started and answers only
    // when the test lets it; the Xdebug is version 2, whose profiler key differs
    // from the default's.
    const QString bin = dir.filePath("bin");
    const QString script =
        QStringLiteral("#!/bin/sh\n"
                       "if [ \"$1\" = --ini ]; then ask=ini; else ask=version; fi\n"
                       "touch \"%1started-$ask\"\n"
                       "while [ ! -e \"%1release-$ask\" ]; do sleep 0.05; done\n"
                       "if [ $ask = ini ]; then\n"
                       "  echo 'Loaded Configuration File:         %2'\n"
                       "else\n"
                       "  printf 2.9.8\n"
                       "fi\n")
            .arg(dir.filePath("gate-"), ini);
    for (const char *name : {"php", "php-cgi"}) {
        testsupport::writeFile(bin + "/" + name, script.toUtf8());
        QFile::setPermissions(bin + "/" + name, QFile::ReadOwner | QFile::ExeOwner);
    }
    testsupport::ScopedEnvironment path("PATH", bin + ":" + qEnvironmentVariable("PATH"));
    const auto started = [&](const char *ask) {
        return QFile::exists(dir.filePath("gate-started-") + ask);
    };
    const auto release = [&](const char *ask) {
        testsupport::writeFile(dir.filePath("gate-release-") + ask, "");
    };
    const QString folder = dir.filePath("profiles/");
    runDialog([&](Tdlg_preferences &d) {
        // While an ask is held the window serves many events: a wait on the
        // interpreter would last until it is let go.
        testsupport::EventTicks ticks;
        const auto serves = [&] {
            const int after = ticks.Ticks() + 30;
            EXPECT_TRUE(testsupport::waitFor([&] { return ticks.Ticks() >= after; }));
        };
        control<QLineEdit>(d, "edt_xdebug_output")->setText(folder);
        control<QAbstractButton>(d, "btnUseDefaultPhp")->click();
        EXPECT_EQ(d.Model().Value("edt_php_debug").toString(), bin + "/php-cgi");
        ASSERT_TRUE(testsupport::waitFor([&] { return started("ini"); }));
        // OK before the answer: the dialog stays, OK disabled, until both are in.
        control<QAbstractButton>(d, "ButtonOK")->click();
        EXPECT_TRUE(d.Asking());
        EXPECT_TRUE(d.isVisible());
        EXPECT_FALSE(control<QAbstractButton>(d, "ButtonOK")->isEnabled());
        serves();
        release("ini");
        ASSERT_TRUE(testsupport::waitFor([&] { return started("version"); }));
        EXPECT_EQ(d.Model().Value("edt_php_configuration").toString(), ini);
        EXPECT_TRUE(d.isVisible());
        serves();
        release("version");
        EXPECT_TRUE(testsupport::waitFor([&d] { return !d.isVisible(); }));
    });
    EXPECT_EQ(form->Settings().value(Settings::edt_php_debug_Text), bin + "/php-cgi");
    EXPECT_EQ(form->Settings().value(Settings::edt_php_configuration_Text), ini);
    EXPECT_EQ(TPhpIniFile::Read(ini, "xdebug.profiler_output_dir"), folder);
    EXPECT_EQ(TPhpIniFile::Read(ini, "xdebug.output_dir"), std::nullopt);
    EXPECT_TRUE(errors.isEmpty()) << errors.join('|').toStdString();
}

// OK without a visit to "Syntax Highlighters" leaves every scheme file as it
// is; an edit there is written to its file only and reaches the highlighter
// of the open documents.
TEST_F(PreferencesWindow, SchemeEditsReachTheHighlighters)
{
    open("style.css", "a { color: red; }\n");
    const QString syntax = SettingsFolder + QStringLiteral("Syntax/");
    QMap<QString, QByteArray> before;
    for (const QString &name : QDir(syntax).entryList(QDir::Files))
        before.insert(name, testsupport::readFile(syntax + name));
    ASSERT_EQ(before.size(), 12);
    runDialog([](Tdlg_preferences &d) { ok(d); });
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        EXPECT_EQ(testsupport::readFile(syntax + it.key()), it.value()) << it.key().toStdString();

    const QString attribute = QStringLiteral("Css: Property");
    runDialog([&](Tdlg_preferences &d) {
        ASSERT_TRUE(d.SelectNode("Syntax Highlighters"));
        ASSERT_NE(d.SchemesPage(), nullptr);
        d.SchemesPage()->Select("CSS", attribute);
        d.SchemesPage()->SetForeground(0x123456);
        d.SchemesPage()->SetStyle(THighlighterScheme::Bold | THighlighterScheme::Italic);
        ok(d);
    });
    THighlighterScheme css;
    ASSERT_TRUE(css.load(syntax + "syntax_css2.dat"));
    const THighlighterScheme::TAttribute *a = css.find(attribute);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->foreground, THighlighterScheme::TColorValue(0x123456));
    EXPECT_EQ(a->style, THighlighterScheme::Bold | THighlighterScheme::Italic);
    // The four web files are the one engine's scheme: each holds the edit; the
    // others stay as they were.
    const QStringList webFiles = {"syntax_php2.dat", "syntax_html2.dat", "syntax_css2.dat",
                                  "syntax_js2.dat"};
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        if (!webFiles.contains(it.key())) {
            EXPECT_EQ(testsupport::readFile(syntax + it.key()), it.value())
                << it.key().toStdString();
        } else {
            THighlighterScheme web;
            ASSERT_TRUE(web.load(syntax + it.key()));
            ASSERT_NE(web.find(attribute), nullptr) << it.key().toStdString();
            EXPECT_EQ(web.find(attribute)->foreground, THighlighterScheme::TColorValue(0x123456))
                << it.key().toStdString();
        }

    IEditorHighlighter *h = DocumentHighlighters::Web()->get("CSS");
    ASSERT_NE(h, nullptr);
    bool found = false;
    for (int i = 0; i < h->attributeCount(); ++i)
        if (h->attributeName(i) == attribute) {
            found = true;
            const TEditorTextStyle style = h->attributeStyle(i);
            EXPECT_EQ(style.foreground, QColor(0x12, 0x34, 0x56));
            EXPECT_TRUE(style.bold);
            EXPECT_TRUE(style.italic);
        }
    EXPECT_TRUE(found);
}

// The completion templates round-trip a multi-line result with tabs through
// "autocomplete.xml", which Python's ElementTree reads as the same text;
// "AutoCorrect.dat" is written only after its page was visited.
TEST_F(PreferencesWindow, ListsAreWrittenFromTheirPages)
{
    const QString corrections = SettingsFolder + QStringLiteral("AutoCorrect.dat");
    const QString templates = SettingsFolder + QStringLiteral("autocomplete.xml");
    QFile::remove(corrections);
    runDialog([](Tdlg_preferences &d) { ok(d); });
    EXPECT_FALSE(QFile::exists(corrections));

    const QString result = QStringLiteral("for ($i = 0; $i < |; $i++) {\n\t\n}\t<&\"'>");
    runDialog([&](Tdlg_preferences &d) {
        ASSERT_TRUE(d.SelectNode("Auto Completions"));
        d.AutoCompletePage()->SetPairs({{"fori", result}, {"e", "echo |;"}});
        ASSERT_TRUE(d.SelectNode("Auto Corrections"));
        d.AutoCorrectPage()->SetPairs({{"teh", "the"}, {"adn", "and"}});
        ok(d);
    });
    CompletionLists::TPairs read;
    ASSERT_TRUE(CompletionLists::LoadAutoComplete(templates, read));
    ASSERT_EQ(read.size(), 2);
    EXPECT_EQ(read[0].second, result);
    EXPECT_EQ(testsupport::readFile(corrections), "teh\tthe\nadn\tand\n");

    const auto python =
        testsupport::run("python3", {"-c",
                                     "import sys, xml.etree.ElementTree as E\n"
                                     "r = E.parse(sys.argv[1]).getroot()\n"
                                     "sys.stdout.write(r.find('item').get('result'))\n",
                                     templates});
    ASSERT_EQ(python.exitCode, 0) << python.err.toStdString();
    EXPECT_EQ(QString::fromUtf8(python.out), result);

    // The list is read back into the page the next time.
    runDialog([&](Tdlg_preferences &d) {
        ASSERT_TRUE(d.SelectNode("Auto Completions"));
        EXPECT_EQ(d.AutoCompletePage()->Pairs().value(0).second, result);
    });
}

// The corrections are a list of entries drawn in two halves, asked for in two input
// boxes: New adds an entry only with both texts, Edit takes the second answer even when
// it is cancelled, Delete asks first; without a selection both tell the user. Enter acts
// as Edit on a selected entry and as New without one. The file is written on OK only.
TEST_F(PreferencesWindow, CorrectionsAreAskedForInInputBoxes)
{
    using CompletionLists::TPairs;
    const QString corrections = SettingsFolder + QStringLiteral("AutoCorrect.dat");
    // An original that holds a tab is split at the last one.
    const QByteArray file = "teh\tthe\na\tb\tc\nadn\tand\n";
    testsupport::writeFile(corrections, file);
    const auto entries = [](QListWidget *list) {
        QStringList texts;
        for (int row = 0; row < list->count(); ++row)
            texts << list->item(row)->text();
        return texts;
    };
    runDialog([&](Tdlg_preferences &d) {
        ASSERT_TRUE(d.SelectNode("Auto Corrections"));
        auto *list = control<QListWidget>(d, "lbxItems");
        auto *edit = control<QPushButton>(d, "btnEdit");
        auto *remove = control<QPushButton>(d, "btnDelete");
        ASSERT_TRUE(list && edit && remove);
        EXPECT_EQ(control<QPushButton>(d, "btnAdd")->text(), "&New");
        EXPECT_EQ(entries(list), QStringList({"teh\tthe", "a\tb\tc", "adn\tand"}));
        EXPECT_FALSE(edit->isEnabled());
        EXPECT_FALSE(remove->isEnabled());
        EXPECT_EQ(list->selectionMode(), QAbstractItemView::SingleSelection);

        // The original is drawn on the left half, the correction on the right one.
        QImage picture;
        QRect row;
        int middle = 0;
        const auto ink = [&](int from, int to) {
            int dark = 0;
            for (int y = row.top(); y <= row.bottom(); ++y)
                for (int x = from; x < to; ++x)
                    dark += qGray(picture.pixel(x, y)) < 128;
            return dark;
        };
        // The list lays its rows out once it shows.
        EXPECT_TRUE(testsupport::waitFor([&] {
            picture = list->viewport()->grab().toImage();
            row = list->visualItemRect(list->item(0)) & picture.rect();
            middle = picture.width() / 2;
            return ink(0, middle) > 0;
        }));
        EXPECT_GT(ink(middle, picture.width()), 0);
        EXPECT_EQ(ink(0, 2), 0);
        EXPECT_EQ(ink(middle, middle + 2), 0);

        {
            InputBoxAnswers answers({{"Original:", "", QString("recieve")},
                                     {"Correction:", "", QString("receive")}});
            control<QPushButton>(d, "btnAdd")->click();
            EXPECT_EQ(answers.count, 2);
        }
        {
            // A cancelled correction adds nothing; so does a cancelled original.
            InputBoxAnswers answers({{"Original:", "", QString("x")}, {"Correction:", "", {}}});
            control<QPushButton>(d, "btnAdd")->click();
            EXPECT_EQ(answers.count, 2);
        }
        {
            InputBoxAnswers cancelled({{"Original:", "", {}}});
            control<QPushButton>(d, "btnAdd")->click();
            EXPECT_EQ(cancelled.count, 1);
        }
        EXPECT_EQ(entries(list),
                  QStringList({"teh\tthe", "a\tb\tc", "adn\tand", "recieve\treceive"}));

        list->setCurrentRow(1);
        EXPECT_TRUE(edit->isEnabled());
        EXPECT_TRUE(remove->isEnabled());
        {
            InputBoxAnswers answers(
                {{"Original:", "a\tb", QString("ab")}, {"Correction:", "c", {}}});
            edit->click();
            EXPECT_EQ(answers.count, 2);
        }
        EXPECT_EQ(list->item(1)->text(), "ab\tc");

        // Enter edits the selected entry, or asks for a new one without a selection.
        for (const bool selected : {true, false}) {
            if (!selected)
                list->clearSelection();
            InputBoxAnswers answers({{"Original:", selected ? "ab" : "", {}}});
            list->setFocus();
            QTest::keyClick(list, Qt::Key_Return);
            EXPECT_EQ(answers.count, 1) << selected;
            EXPECT_TRUE(d.isVisible());
        }

        // Without a selection (the buttons are off, the commands still tell).
        EXPECT_FALSE(edit->isEnabled());
        const auto expectTold = [](QMessageBox *box) {
            EXPECT_EQ(box->windowTitle(), QCoreApplication::applicationName());
            EXPECT_EQ(box->text(), "Please select an item before executing this command!");
            box->button(QMessageBox::Ok)->click();
        };
        {
            testsupport::ModalAnswer<QMessageBox> told(expectTold);
            d.AutoCorrectPage()->EditCorrection();
            EXPECT_EQ(told.count, 1);
        }
        {
            // Delete asks first, then tells.
            std::optional<testsupport::ModalAnswer<QMessageBox>> told;
            testsupport::ModalAnswer<QMessageBox> asked([&](QMessageBox *box) {
                EXPECT_EQ(box->text(), "Are you sure you wish to delete this item?");
                told.emplace(expectTold);
                box->button(QMessageBox::Yes)->click();
            });
            d.AutoCorrectPage()->DeleteCorrection();
            EXPECT_EQ(asked.count, 1);
            ASSERT_TRUE(told.has_value());
            EXPECT_EQ(told->count, 1);
        }
        EXPECT_EQ(list->count(), 4);

        list->setCurrentRow(0);
        for (const auto answer : {QMessageBox::No, QMessageBox::Yes}) {
            testsupport::ModalAnswer<QMessageBox> asked([&](QMessageBox *box) {
                EXPECT_EQ(box->text(), "Are you sure you wish to delete this item?");
                box->button(answer)->click();
            });
            remove->click();
            EXPECT_EQ(asked.count, 1);
            EXPECT_EQ(list->count(), answer == QMessageBox::No ? 4 : 3);
        }
        // Nothing is written before OK.
        EXPECT_EQ(testsupport::readFile(corrections), file);
        ok(d);
    });
    TPairs stored;
    ASSERT_TRUE(CompletionLists::LoadAutoCorrect(corrections, stored));
    EXPECT_EQ(stored, TPairs({{"ab", "c"}, {"adn", "and"}, {"recieve", "receive"}}));

    // Cancel drops the changes.
    runDialog([&](Tdlg_preferences &d) {
        ASSERT_TRUE(d.SelectNode("Auto Corrections"));
        d.AutoCorrectPage()->SetPairs({});
        control<QAbstractButton>(d, "ButtonCancel")->click();
    });
    TPairs kept;
    ASSERT_TRUE(CompletionLists::LoadAutoCorrect(corrections, kept));
    EXPECT_EQ(kept, stored);
}

// A damaged list file is kept whole as ".bak", the user is told once, and OK
// writes a new list.
TEST_F(PreferencesWindow, DamagedListFileIsKept)
{
    const QString templates = SettingsFolder + QStringLiteral("autocomplete.xml");
    QFile f(templates);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<autocomplete><item name=\"x\"");
    f.close();
    const QByteArray damaged = testsupport::readFile(templates);
    runDialog([](Tdlg_preferences &d) {
        d.SelectNode("Auto Completions");
        d.SelectNode("General");
        d.SelectNode("Auto Completions");
        ok(d);
    });
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains("autocomplete.xml.bak")) << errors[0].toStdString();
    EXPECT_EQ(testsupport::readFile(templates + QStringLiteral(".bak")), damaged);
    EXPECT_TRUE(testsupport::readFile(templates).startsWith("<?xml"));
}

// A php.ini that cannot be written (a system one) is told with the reason; every other
// setting is applied all the same and the dialog closes.
TEST_F(PreferencesWindow, UnwritablePhpIniIsToldAndTheRestApplies)
{
    bool stillOpen = true;
    runDialog([&](Tdlg_preferences &d) {
        // Readable, in a folder nobody may write into.
        control<QLineEdit>(d, "edt_php_configuration")->setText("/proc/version");
        control<QLineEdit>(d, "edt_xdebug_output")->setText(dir.filePath("profiles/"));
        control<QSpinBox>(d, "intEditorTabWidthUpDownSmall")->setValue(6);
        ok(d);
        stillOpen = d.isVisible();
    });
    EXPECT_FALSE(stillOpen);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains("/proc/version")) << errors[0].toStdString();
    EXPECT_EQ(form->Settings().value(Settings::intEditorTabWidthUpDownSmall_Position), 6);
}

// The Help menu offers what the panels part provides: "About..." and "Configure...";
// the badges need the insertion channel, which this window lacks.
TEST_F(PreferencesWindow, HelpMenuOffersOnlyWhatIsProvided)
{
    EXPECT_NE(form->findChild<QAction *>("MenuItemHelpAbout"), nullptr);
    EXPECT_NE(form->findChild<QAction *>("btnDebugConfigure"), nullptr);
    EXPECT_EQ(form->findChild<QAction *>("btnSpreadVelmora"), nullptr);
}

// Tools > "File Associations..." opens its dialog over the window; Close
// writes nothing.
TEST_F(PreferencesWindow, FileAssociationsOpenFromTheToolsMenu)
{
    QAction *command = form->findChild<QAction *>("btnToolsFileAssc");
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->text(), "File Associations...");
    EXPECT_TRUE(form->menuBar()->findChild<QMenu *>("MenuTools")->actions().contains(command));
    QString shown;
    QTimer::singleShot(0, [&shown] {
        if (auto *d = qobject_cast<TfrmFileAssociation *>(QApplication::activeModalWidget())) {
            shown = d->windowTitle();
            d->findChild<QAbstractButton *>("btnClose")->click();
        }
    });
    command->trigger();
    EXPECT_EQ(shown, "File Associations");
}

// A partial import takes the attributes the highlighter has and leaves the
// rest of its scheme; sections it does not know are dropped.
TEST_F(PreferencesWindow, PartialSchemeImport)
{
    const QString syntax = SettingsFolder + QStringLiteral("Syntax/");
    THighlighterScheme before;
    ASSERT_TRUE(before.load(syntax + "syntax_css2.dat"));
    const QString imported = dir.filePath("imported.dat");
    QFile f(imported);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[Css: Property]\nForeground=255\n[No Such Attribute]\nStyle=1\n"
            "[Css: Comment]\nStyle=Italic\n");
    f.close();
    int taken = 0;
    runDialog([&](Tdlg_preferences &d) {
        d.SelectNode("Syntax Highlighters");
        d.SchemesPage()->Select("CSS", "Property");
        taken = d.SchemesPage()->Import(imported);
        // The HTML highlighter's import waits for the next switch or OK.
        d.SchemesPage()->Select("HTML/XHTML/XML", "Tag");
        const QByteArray switched = testsupport::readFile(syntax + "syntax_html2.dat");
        EXPECT_EQ(d.SchemesPage()->Import(imported), 2);
        EXPECT_EQ(testsupport::readFile(syntax + "syntax_html2.dat"), switched);
        // Written at once: Cancel keeps it.
        control<QAbstractButton>(d, "ButtonCancel")->click();
    });
    EXPECT_EQ(taken, 2);
    EXPECT_TRUE(errors.isEmpty());
    // The other web files, read at start too, hold the import as well.
    THighlighterScheme javaScript;
    ASSERT_TRUE(javaScript.load(syntax + "syntax_js2.dat"));
    EXPECT_EQ(javaScript.find("Css: Property")->foreground,
              THighlighterScheme::TColorValue(0xFF0000));
    THighlighterScheme after;
    ASSERT_TRUE(after.load(syntax + "syntax_css2.dat"));
    EXPECT_EQ(after.find("Css: Property")->foreground, THighlighterScheme::TColorValue(0xFF0000));
    EXPECT_EQ(after.find("Css: Property")->style, before.find("Css: Property")->style);
    EXPECT_EQ(after.find("Css: Comment")->style, THighlighterScheme::Italic);
    EXPECT_EQ(after.find("No Such Attribute"), nullptr);
    EXPECT_EQ(after.attributes().size(), before.attributes().size());
}

// A colour scheme file that cannot be read is kept whole as ".bak", the user is
// told once, and a fresh file made from the highlighter's colours takes its
// place; the other files stay as they are.
TEST_F(PreferencesWindow, DamagedSchemeFileIsKept)
{
    const QString syntax = SettingsFolder + QStringLiteral("Syntax/");
    QMap<QString, QByteArray> before;
    for (const QString &name : QDir(syntax).entryList(QDir::Files))
        before.insert(name, testsupport::readFile(syntax + name));
    const QByteArray damaged = "[Css: Property]\nForeground=255\nno key here\n\x01\x02";
    {
        QFile f(syntax + "syntax_css2.dat");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(damaged);
    }
    int listed = 0;
    runDialog([&](Tdlg_preferences &d) {
        ASSERT_TRUE(d.SelectNode("Syntax Highlighters"));
        d.SelectNode("General");
        ASSERT_TRUE(d.SelectNode("Syntax Highlighters"));
        d.SchemesPage()->Select("CSS", "Css: Property");
        listed = d.findChild<QListWidget *>("lstAttributes")->count();
        ok(d);
    });
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains("syntax_css2.dat.bak")) << errors[0].toStdString();
    EXPECT_EQ(testsupport::readFile(syntax + "syntax_css2.dat.bak"), damaged);
    THighlighterScheme fresh;
    ASSERT_TRUE(fresh.load(syntax + "syntax_css2.dat"));
    EXPECT_NE(fresh.find("Css: Property"), nullptr);
    // The CSS highlighter lists its own range of the shared attributes.
    EXPECT_EQ(listed, std::count_if(fresh.attributes().begin(), fresh.attributes().end(),
                                    [](const THighlighterScheme::TAttribute &a) {
                                        return a.name.startsWith("Css: ");
                                    }));
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        if (it.key() != "syntax_css2.dat") {
            EXPECT_EQ(testsupport::readFile(syntax + it.key()), it.value())
                << it.key().toStdString();
        }
}

// "Reset..." asks first; a web highlighter gets back its own language's colours
// as a first run has them and the inactive-code colours, the other languages'
// sections of the same file stay; a stock highlighter's file is made again from
// its defaults.
TEST_F(PreferencesWindow, SchemeResetPutsBackOnlyTheChosenHighlighter)
{
    const QString syntax = SettingsFolder + QStringLiteral("Syntax/");
    // The window started on a new settings folder: its files are a first run's.
    THighlighterScheme firstRun;
    ASSERT_TRUE(firstRun.load(syntax + "syntax_php2.dat"));
    const QByteArray pythonFile = testsupport::readFile(syntax + "syntax_python.dat");
    ASSERT_FALSE(pythonFile.isEmpty());
    QStringList asked;
    bool yes = false;
    Tdlg_preferences::ConfirmReset = [&](const QString &q) {
        asked << q;
        return yes;
    };
    THighlighterScheme edited;
    runDialog([&](Tdlg_preferences &d) {
        ASSERT_TRUE(d.SelectNode("Syntax Highlighters"));
        TSchemesPage *page = d.SchemesPage();
        page->Select("PHP", "PHP: Keyword");
        page->SetForeground(0x010203);
        page->Select("CSS", "Css: Property");
        page->SetForeground(0x040506);
        // No highlighter lists the inactive-code colours: they are set in the file's
        // scheme as an older version could have.
        for (TSchemesPage::TEntry &e : page->Entries())
            if (QLatin1String(e.caption) == QLatin1String("PHP")) {
                THighlighterScheme::TAttribute inactive = *e.scheme.find("Global: Inactive");
                inactive.foreground = THighlighterScheme::TColorValue(0x070809);
                e.scheme.set(inactive);
                e.changed = true;
            }
        ok(d);
    });
    ASSERT_TRUE(edited.load(syntax + "syntax_php2.dat"));
    ASSERT_EQ(edited.find("PHP: Keyword")->foreground, THighlighterScheme::TColorValue(0x010203));

    runDialog([&](Tdlg_preferences &d) {
        ASSERT_TRUE(d.SelectNode("Syntax Highlighters"));
        TSchemesPage *page = d.SchemesPage();
        auto *reset = control<QAbstractButton>(d, "btnReset");
        page->Select("PHP", "PHP: Keyword");
        const QByteArray php = testsupport::readFile(syntax + "syntax_php2.dat");
        reset->click(); // answered No: nothing changes
        EXPECT_EQ(testsupport::readFile(syntax + "syntax_php2.dat"), php);
        yes = true;
        reset->click();
        page->Select("Python", "Comment");
        page->SetForeground(0x0A0B0C);
        reset->click();
        EXPECT_EQ(testsupport::readFile(syntax + "syntax_python.dat"), pythonFile);
        d.reject(); // the resets are written already; Cancel keeps them
    });
    EXPECT_EQ(asked.size(), 3);
    EXPECT_EQ(asked.value(0),
              "Are you sure you want to reset the selected highlighter to the defaults?");
    THighlighterScheme after;
    ASSERT_TRUE(after.load(syntax + "syntax_php2.dat"));
    ASSERT_EQ(after.attributes().size(), edited.attributes().size());
    using C = THighlighterScheme::TColorValue;
    int phpAttributes = 0;
    for (const THighlighterScheme::TAttribute &a : firstRun.attributes())
        if (a.name.startsWith("PHP: ")) {
            ++phpAttributes;
            const THighlighterScheme::TAttribute *now = after.find(a.name);
            ASSERT_NE(now, nullptr) << a.name.toStdString();
            EXPECT_EQ(now->foreground, a.foreground) << a.name.toStdString();
            EXPECT_EQ(now->background, a.background) << a.name.toStdString();
            EXPECT_EQ(now->style, a.style) << a.name.toStdString();
        }
    EXPECT_GE(phpAttributes, 15);
    // The documents' colours, not the engine's built-in ones (0x0000FF).
    EXPECT_EQ(after.find("PHP: Keyword")->foreground, C(0x0000BB));
    EXPECT_EQ(after.find("PHP: Symbol")->foreground, std::optional<C>(C())); // none of its own
    EXPECT_EQ(after.find("Global: Inactive")->foreground, C(0x808080));
    EXPECT_EQ(after.find("Global: Inactive")->background, C(0xFFFFFF));
    EXPECT_EQ(after.find("Css: Property")->foreground, C(0x040506));
    for (const THighlighterScheme::TAttribute &a : edited.attributes())
        if (!a.name.startsWith("PHP: ") && a.name != "Global: Inactive") {
            const THighlighterScheme::TAttribute *now = after.find(a.name);
            ASSERT_NE(now, nullptr) << a.name.toStdString();
            EXPECT_EQ(now->foreground, a.foreground) << a.name.toStdString();
            EXPECT_EQ(now->background, a.background) << a.name.toStdString();
            EXPECT_EQ(now->style, a.style) << a.name.toStdString();
        }
    EXPECT_EQ(testsupport::readFile(syntax + "syntax_python.dat"), pythonFile);
}

// An installed program's folder cannot be written (here it lies below a plain
// file, which holds for root too): the start-up switches then keep their
// marker files in the user's settings folder, where start-up looks as well,
// and switching them back on removes them.
TEST(PreferencesMarkerFiles, GoToTheUserFolderBesideAReadOnlyProgram)
{
    QTemporaryDir home;
    const testsupport::ScopedEnvironment dataHome("XDG_DATA_HOME", home.filePath("data"));
    const testsupport::ScopedEnvironment cacheHome("XDG_CACHE_HOME", home.filePath("cache"));
    {
        QFile blocker(home.filePath("blocker"));
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    const QString program = home.filePath("blocker/bin/");
    ScriptedPrompts prompts;
    TMainChildForm::SetPrompts(&prompts);
    QStringList errors;
    Tdlg_preferences::ShowError = [&errors](const QString &e) { errors << e; };
    {
        TMainForm form(program);
        RegisterPanelsPart(form);
        form.Create({});
        form.show();
        auto *panels = static_cast<TPanelServices *>(Services().Panels);
        ASSERT_NE(panels, nullptr);
        const QString user = TMarkerFiles::UserFolder();
        EXPECT_TRUE(user.startsWith(home.path())) << user.toStdString();
        for (const bool off : {true, false}) {
            panels->OnPreferencesShown = [](Tdlg_preferences &dialog) {
                QTimer::singleShot(0, &dialog, [&dialog] {
                    for (const char *name :
                         {"chk_programstart_splash", "chk_programstart_multiinstances"})
                        dialog.findChild<QAbstractButton *>(name)->click();
                    dialog.findChild<QAbstractButton *>("ButtonOK")->click();
                });
            };
            form.findChild<QAction *>("MenuItemOptionsPreferences")->trigger();
            for (const char *name : {"nosplashscreen.dat", "nomultipleinstance.dat"}) {
                EXPECT_EQ(QFile::exists(user + name), off) << name;
                EXPECT_EQ(TMarkerFiles::Present(program, name), off) << name;
            }
        }
        panels->OnPreferencesShown = nullptr;
        form.close();
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    TMainChildForm::SetPrompts(nullptr);
    Tdlg_preferences::ShowError = nullptr;
}

// The PHP version and the PHP tag switches act on the open documents while the
// dialog is open; Cancel and Esc put back what was in force, OK keeps it.
TEST_F(PreferencesWindow, EngineOptionsActLiveAndCancelUndoesThem)
{
    TMainChildForm *php = open("tags.php", "<?php echo 1; ?>\n<? echo 2; ?>\n<% echo 3; %>\n");
    ASSERT_NE(php, nullptr);
    IWebHighlighters *web = DocumentHighlighters::Web();
    ASSERT_NE(web, nullptr);
    ASSERT_TRUE(web->EngineOptions().has_value());
    const int keyword = styleOf(php, "echo 1");
    ASSERT_EQ(styleOf(php, "echo 2"), keyword);
    ASSERT_NE(styleOf(php, "echo 3"), keyword);
    const TWebEngineOptions atStart = *web->EngineOptions();

    // Each way of closing: 0 Cancel, 1 Esc, 2 OK.
    for (int close = 0; close < 3; ++close) {
        SCOPED_TRACE(close);
        runDialog([&](Tdlg_preferences &d) {
            control<QAbstractButton>(d, "cb_tag_php1")->click();       // short tags off
            control<QAbstractButton>(d, "cb_tag_php2")->click();       // ASP tags on
            control<QComboBox>(d, "cbVersionPHP")->setCurrentIndex(0); // PHP 4
            EXPECT_NE(styleOf(php, "echo 2"), keyword);
            EXPECT_EQ(styleOf(php, "echo 3"), keyword);
            EXPECT_EQ(web->EngineOptions()->phpVersion, 0);
            if (close == 0)
                control<QAbstractButton>(d, "ButtonCancel")->click();
            else if (close == 1)
                QTest::keyClick(&d, Qt::Key_Escape);
            else
                ok(d);
            EXPECT_FALSE(d.isVisible());
        });
        if (close < 2) {
            EXPECT_EQ(styleOf(php, "echo 2"), keyword);
            EXPECT_NE(styleOf(php, "echo 3"), keyword);
            EXPECT_TRUE(*web->EngineOptions() == atStart);
            EXPECT_TRUE(form->Settings().value(Settings::cb_tag_php1_Checked));
            EXPECT_FALSE(form->Settings().value(Settings::cb_tag_php2_Checked));
            EXPECT_EQ(form->Settings().value(Settings::cbVersionPHP_ItemIndex), 1);
        } else {
            EXPECT_NE(styleOf(php, "echo 2"), keyword);
            EXPECT_EQ(styleOf(php, "echo 3"), keyword);
            EXPECT_EQ(web->EngineOptions()->phpVersion, 0);
            EXPECT_FALSE(form->Settings().value(Settings::cb_tag_php1_Checked));
            EXPECT_TRUE(form->Settings().value(Settings::cb_tag_php2_Checked));
        }
    }
}

// At start the stored "CSS 3" reaches the engine: border-radius is a property;
// under "CSS 1" it is not.
TEST_F(PreferencesWindow, StoredCssVersionReachesTheEngineAtStart)
{
    TMainChildForm *css = open("round.css", "a { color: red; border-radius: 4px; }\n");
    ASSERT_NE(css, nullptr);
    const int property = styleOf(css, "color");
    EXPECT_EQ(styleOf(css, "border-radius"), property);
    runDialog([](Tdlg_preferences &d) {
        control<QComboBox>(d, "cbVersionCSS2")->setCurrentIndex(2); // CSS 1
        ok(d);
    });
    EXPECT_EQ(styleOf(css, "color"), property);
    EXPECT_NE(styleOf(css, "border-radius"), property);
}

// The folder rows' "..." buttons run the folder picker with their titles: it starts at
// the field's folder (none when that does not exist), and the chosen folder comes back
// with a trailing separator; a cancel leaves the field as it was.
TEST_F(PreferencesWindow, FolderButtonsRunTheFolderPicker)
{
    ASSERT_TRUE(QDir(dir.path()).mkpath("www/site"));
    const QString site = dir.filePath("www/site");
    QString answer;
    QStringList asked;
    SetFolderChooser([&](const QString &title, const QString &start) {
        asked << title + "@" + start;
        return answer;
    });
    struct Case
    {
        const char *button;
        const char *edit;
        const char *title;
    };
    const Case cases[] = {
        {"btnBrowseLocalhost", "edt_localserverpath", "Local server path"},
        {"btnFtpBackup", "edtFtpBackup", "FTP Backup Path"},
        {"btnBrowseUserPath", "edtUserPath", "Config Path"},
    };
    runDialog([&](Tdlg_preferences &d) {
        for (const Case &c : cases) {
            SCOPED_TRACE(c.button);
            QLineEdit *edit = control<QLineEdit>(d, c.edit);
            auto *button = control<QToolButton>(d, c.button);
            if (!edit || !button)
                continue;
            button->setEnabled(true);
            edit->setText(dir.filePath("missing"));
            asked.clear();
            answer = site;
            button->click();
            EXPECT_EQ(asked, QStringList{QString::fromLatin1(c.title) + "@"});
            EXPECT_EQ(edit->text(), site + "/");

            asked.clear();
            answer.clear();
            button->click();
            EXPECT_EQ(asked, QStringList{QString::fromLatin1(c.title) + "@" + site + "/"});
            EXPECT_EQ(edit->text(), site + "/");
        }
    });
    SetFolderChooser(nullptr);
}

namespace {

// The window with every part, registered as the program registers them: the
// settings that the preferences push reach the code manager, the code explorer
// and the debugger there.
class PreferencesPushWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        cacheHome.emplace("XDG_CACHE_HOME", dir.filePath("cache"));
        TMainChildForm::SetPrompts(&prompts);
        Tdlg_preferences::ShowError = [this](const QString &e) { errors << e; };
        form = std::make_unique<TMainForm>(dir.path());
        testsupport::RegisterEveryPart(*form);
        form->Create({});
        // The listener starts with the window, on a port nobody else uses.
        listenPort = TLocalServer::FreePort();
        form->Settings().setValue(Settings::up_xdebug_listenport_Position, listenPort);
        form->Settings().setValue(Settings::chkxDebugServer_Checked, true);
        form->show();
        panels = static_cast<TPanelServices *>(Services().Panels);
        ASSERT_NE(panels, nullptr);
        debug = form->findChild<TDebugController *>(QStringLiteral("DebugController"));
        ASSERT_NE(debug, nullptr);
        ASSERT_NE(Services().CodeInsight, nullptr);
        insight = dynamic_cast<TEditorCodeManager *>(Services().CodeInsight->CodeManager());
        ASSERT_NE(insight, nullptr);
        QDockWidget *dock = form->findChild<QDockWidget *>(QStringLiteral("frmDockCodeExplorer"));
        ASSERT_NE(dock, nullptr);
        explorer = dynamic_cast<TCodeExplorerPanel *>(dock->widget());
        ASSERT_NE(explorer, nullptr);
    }
    void TearDown() override
    {
        if (form) {
            prompts.saveChanges.always(IDocumentPrompts::Answer::No);
            form->Documents->CloseAll();
            form.reset();
        }
        TMainChildForm::SetPrompts(nullptr);
        Tdlg_preferences::ShowError = nullptr;
        cacheHome.reset();
    }
    // Opens the dialog from its menu command, runs drive in it and presses OK.
    void okDialog(const std::function<void(Tdlg_preferences &)> &drive)
    {
        panels->OnPreferencesShown = [drive](Tdlg_preferences &dialog) {
            QTimer::singleShot(0, &dialog, [&dialog, drive] {
                drive(dialog);
                if (auto *ok = dialog.findChild<QAbstractButton *>("ButtonOK"))
                    ok->click();
                if (dialog.isVisible())
                    dialog.reject();
            });
        };
        QAction *command = form->findChild<QAction *>("MenuItemOptionsPreferences");
        ASSERT_NE(command, nullptr);
        command->trigger();
        panels->OnPreferencesShown = nullptr;
        EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    }

    QTemporaryDir dir;
    std::optional<testsupport::ScopedEnvironment> cacheHome;
    ScriptedPrompts prompts;
    std::unique_ptr<TMainForm> form;
    TPanelServices *panels = nullptr;
    TDebugController *debug = nullptr;
    TEditorCodeManager *insight = nullptr;
    TCodeExplorerPanel *explorer = nullptr;
    int listenPort = 0;
    QStringList errors;
};

// Whether something accepts TCP connections on that loopback port.
bool prefsPushAccepts(int port)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress(QHostAddress::LocalHost), quint16(port));
    const bool connected = socket.waitForConnected(2000);
    socket.abort();
    return connected;
}

// The nice value of this process's thread of that name, read from
// /proc/<pid>/task/<tid>/stat; none without such a thread.
std::optional<int> prefsPushThreadNice(const QByteArray &name)
{
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(QCoreApplication::applicationPid()));
    for (const QString &tid : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(tid + QStringLiteral("/comm")));
        if (!comm.open(QIODevice::ReadOnly) || comm.readAll().trimmed() != name)
            continue;
        QFile stat(tasks.filePath(tid + QStringLiteral("/stat")));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = stat.readAll();
        // Fields after the parenthesised command: the state is field 3, nice field 19.
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 16)
            return fields[16].toInt();
    }
    return std::nullopt;
}

void prefsPushSetSwitch(Tdlg_preferences &d, const char *name, bool on)
{
    auto *box = d.findChild<QCheckBox *>(QLatin1String(name));
    ASSERT_NE(box, nullptr) << name;
    box->setChecked(on);
}

void prefsPushSetText(Tdlg_preferences &d, const char *name, const char *text)
{
    auto *edit = d.findChild<QLineEdit *>(QLatin1String(name));
    ASSERT_NE(edit, nullptr) << name;
    edit->setText(QLatin1String(text));
}

void prefsPushSetEntry(Tdlg_preferences &d, const char *name, const char *entry)
{
    auto *combo = d.findChild<QComboBox *>(QLatin1String(name));
    ASSERT_NE(combo, nullptr) << name;
    const int i = combo->findText(QLatin1String(entry));
    ASSERT_GE(i, 0) << name << " " << entry;
    combo->setCurrentIndex(i);
}

} // namespace

// Runs have no time limit until the user sets one on the Debug page; the
// runner reads it at each run.
TEST_F(PreferencesPushWindow, RunTimeLimitIsADebugSetting)
{
    EXPECT_EQ(form->Settings().value(Settings::up_run_timelimit_Position), 0);
    okDialog([&](Tdlg_preferences &d) {
        auto *limit = d.findChild<QSpinBox *>(QStringLiteral("up_run_timelimit"));
        ASSERT_NE(limit, nullptr);
        EXPECT_EQ(limit->value(), 0);
        EXPECT_EQ(limit->minimum(), 0);
        limit->setValue(90);
    });
    EXPECT_EQ(form->Settings().value(Settings::up_run_timelimit_Position), 90);
}

// A listen port changed in the preferences reaches the running listener: after
// OK it accepts on the new port, and the old one is closed.
TEST_F(PreferencesPushWindow, ListenPortMovesTheRunningListener)
{
    ASSERT_TRUE(testsupport::waitFor([&] { return prefsPushAccepts(listenPort); }));
    const int moved = TLocalServer::FreePort();
    ASSERT_NE(moved, listenPort);
    okDialog([&](Tdlg_preferences &d) {
        auto *port = d.findChild<QSpinBox *>(QStringLiteral("up_xdebug_listenport"));
        ASSERT_NE(port, nullptr);
        EXPECT_EQ(port->value(), listenPort);
        port->setValue(moved);
    });
    EXPECT_EQ(form->Settings().value(Settings::up_xdebug_listenport_Position), moved);
    EXPECT_TRUE(testsupport::waitFor([&] { return prefsPushAccepts(moved); }));
    EXPECT_TRUE(testsupport::waitFor([&] { return !prefsPushAccepts(listenPort); }));
    EXPECT_EQ(debug->Server().Thread()->ListeningPort(), moved);

    // A stopped listener stays stopped; it starts later on the port now stored.
    QAction *stop = form->Action(QStringLiteral("acDebugServerStop"));
    ASSERT_TRUE(testsupport::waitFor([&] { return stop->isEnabled(); }));
    stop->trigger();
    ASSERT_TRUE(testsupport::waitFor([&] { return !debug->Server().Thread()->Running(); }));
    EXPECT_FALSE(prefsPushAccepts(moved));
    okDialog([&](Tdlg_preferences &d) {
        d.findChild<QSpinBox *>(QStringLiteral("up_xdebug_listenport"))->setValue(listenPort);
    });
    EXPECT_FALSE(prefsPushAccepts(listenPort));
    form->Action(QStringLiteral("acDebugServerStart"))->trigger();
    EXPECT_TRUE(testsupport::waitFor([&] { return prefsPushAccepts(listenPort); }));
}

// The parser thread priority is the code manager's parse thread's nice value
// after OK; the other threads keep theirs.
TEST_F(PreferencesPushWindow, ParserThreadPriorityIsTheParseThreadsNiceValue)
{
    const std::optional<int> start = prefsPushThreadNice("TCodeManager");
    ASSERT_TRUE(start.has_value());
    const int mainNice = getpriority(PRIO_PROCESS, 0);
    // Raising the value needs no privilege; only those steps are taken.
    const struct
    {
        const char *entry;
        int nice;
    } steps[] = {{"Normal", 0}, {"Lower", 5}, {"Lowest", 10}, {"Idle", 19}};
    for (const auto &step : steps) {
        SCOPED_TRACE(step.entry);
        okDialog([&](Tdlg_preferences &d) {
            prefsPushSetEntry(d, "cb_codemanager_completion_priority", step.entry);
        });
        const int wanted = ::geteuid() == 0 ? step.nice : std::max(step.nice, *start);
        EXPECT_TRUE(testsupport::waitFor(
            [&] { return prefsPushThreadNice("TCodeManager") == std::optional<int>(wanted); }))
            << prefsPushThreadNice("TCodeManager").value_or(-100);
        EXPECT_EQ(getpriority(PRIO_PROCESS, 0), mainNice);
    }
}

// The code-insight, syntax-check, explorer and debugger-break settings reach
// their components by being pushed after OK.
TEST_F(PreferencesPushWindow, PushedSettingsReachTheirComponents)
{
    struct Row
    {
        const char *setting;
        std::function<void(Tdlg_preferences &)> change;
        std::function<bool()> arrived;
    };
    TSyntaxChecker &check = insight->Manager().SyntaxCheck();
    const auto has = [this](TCodeCompletionOption option) {
        return HasOption(insight->CompletionOptions(), option);
    };
    const auto expands = [this](TCodeNodeType type) -> bool {
        return (explorer->Model().AutoExpandNode >> type) & 1u;
    };
    const auto breaksOn = [this](TXdebugBreakException kind) {
        return debug->Sessions().Breakpoints()->BreakOnExceptions().contains(kind);
    };
    using D = Tdlg_preferences;
    const Row rows[] = {
        {"chk_codemanager_completion_autotrigger",
         [](D &d) { prefsPushSetSwitch(d, "chk_codemanager_completion_autotrigger", false); },
         [&] { return !has(ccoAutoTrigger); }},
        {"chk_codemanager_completion_keep_function",
         [](D &d) { prefsPushSetSwitch(d, "chk_codemanager_completion_keep_function", false); },
         [&] { return has(ccoReplaceKeyword) && !has(ccoPhpAddClosingBraceAtEnd); }},
        {"chkDisableCodeCompletionCSS",
         [](D &d) { prefsPushSetSwitch(d, "chkDisableCodeCompletionCSS", true); },
         [&] { return has(ccoDisableCssCompetion) && has(ccoJSAddBraceAfterFunctionCompletion); }},
        {"cb_codemanager_completion_autotimer",
         [](D &d) { prefsPushSetEntry(d, "cb_codemanager_completion_autotimer", "2500"); },
         [&] { return insight->CompletionAutoTimer() == 2500; }},
        {"cb_codemanager_completion_filechange",
         [](D &d) { prefsPushSetEntry(d, "cb_codemanager_completion_filechange", "4000"); },
         [&] { return insight->Manager().WaitAfterFileChange() == 4000; }},
        {"cb_codemanager_completion_nextparser",
         [](D &d) { prefsPushSetEntry(d, "cb_codemanager_completion_nextparser", "70"); },
         [&] { return insight->Manager().ThreadWait() == 70; }},
        {"cb_realtimesyntaxcheck_timer",
         [](D &d) { prefsPushSetEntry(d, "cb_realtimesyntaxcheck_timer", "7000"); },
         [&] { return check.Settings().Interval == 7000; }},
        {"chkSyntaxCheckPHP", [](D &d) { prefsPushSetSwitch(d, "chkSyntaxCheckPHP", false); },
         [&] { return !check.Settings().PhpSyntaxCheck; }},
        {"edtSyntaxCheckPHP",
         [](D &d) { prefsPushSetText(d, "edtSyntaxCheckPHP", "/opt/php8/bin/php"); },
         [&] { return check.Settings().PhpPath == "/opt/php8/bin/php"; }},
        {"chk_realtimesyntaxcheck_html_css",
         [](D &d) { prefsPushSetSwitch(d, "chk_realtimesyntaxcheck_html_css", false); },
         [&] { return !check.Settings().VmWebSyntaxCheck; }},
        {"edt_todo_php_prefix", [](D &d) { prefsPushSetText(d, "edt_todo_php_prefix", "FIXME:"); },
         [&] { return check.Settings().TodoItemsPrefix1 == "FIXME:"; }},
        {"edt_bug_html_prefix",
         [](D &d) { prefsPushSetText(d, "edt_bug_html_prefix", "DEFECT:"); },
         [&] { return check.Settings().BugItemsPrefix2 == "DEFECT:"; }},
        {"cbVersionPHP", [](D &d) { prefsPushSetEntry(d, "cbVersionPHP", "PHP 4"); },
         [&] { return insight->Manager().PhpVersion() == 0; }},
        {"cb_ce_showfunctionparameters",
         [](D &d) { prefsPushSetSwitch(d, "cb_ce_showfunctionparameters", false); },
         [&] { return !explorer->Model().ShowFunctionParams(); }},
        {"cb_ce_autoexpand_consts",
         [](D &d) { prefsPushSetSwitch(d, "cb_ce_autoexpand_consts", true); },
         [&] { return expands(cntConsts); }},
        {"cb_ce_autoexpand_functions",
         [](D &d) { prefsPushSetSwitch(d, "cb_ce_autoexpand_functions", false); },
         [&] { return !expands(cntFunctions); }},
        {"cb_ce_general_hottrack",
         [](D &d) { prefsPushSetSwitch(d, "cb_ce_general_hottrack", true); },
         [&] { return explorer->AutoExpandOnSelect(); }},
        {"chkxDebugBreakNotice",
         [](D &d) { prefsPushSetSwitch(d, "chkxDebugBreakNotice", false); },
         [&] { return !breaksOn(xbeNotice) && breaksOn(xbeWarning); }},
        {"chkxDebugBreakUnknownError",
         [](D &d) { prefsPushSetSwitch(d, "chkxDebugBreakUnknownError", false); },
         [&] { return !breaksOn(xbeUnknownError) && breaksOn(xbeFatalError); }},
    };
    // None has its new value before OK.
    for (const Row &row : rows)
        EXPECT_FALSE(row.arrived()) << row.setting;
    okDialog([&](Tdlg_preferences &d) {
        for (const Row &row : rows)
            row.change(d);
    });
    for (const Row &row : rows)
        EXPECT_TRUE(row.arrived()) << row.setting;

    // The store alone changes nothing: the components wait for the push.
    form->Settings().setValue(Settings::chkxDebugBreakNotice_Checked, true);
    EXPECT_FALSE(breaksOn(xbeNotice));
    form->Action(QStringLiteral("actSetCodeManagerCompletionOptions"))->trigger();
    EXPECT_TRUE(breaksOn(xbeNotice));
    // Pushed twice, the same state.
    const uint32_t options = insight->CompletionOptions();
    form->Action(QStringLiteral("actSetCodeManagerCompletionOptions"))->trigger();
    EXPECT_EQ(insight->CompletionOptions(), options);
    for (const Row &row : rows)
        EXPECT_TRUE(row.arrived() || QLatin1String(row.setting) == "chkxDebugBreakNotice")
            << row.setting;
}

namespace {
// The foreground Scintilla draws a style with.
QColor prefsSchemeShown(EditorControl *editor, int style)
{
    const long bgr = editor->SendScintilla(QsciScintillaBase::SCI_STYLEGETFORE, long(style));
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}
} // namespace

// A web colour edit on the page shows in the open editors and in the page's
// preview at once; Cancel puts back the files' colours, OK keeps the edit. A
// click in the preview selects the attribute of the token under the mouse.
TEST_F(PreferencesWindow, WebColourEditsShowAtOnceAndCancelRestoresThem)
{
    TMainChildForm *css = open("live.css", "a { color: red; }\n");
    ASSERT_NE(css, nullptr);
    const int property = styleOf(css, "color");
    const QString syntax = SettingsFolder + QStringLiteral("Syntax/");
    const QByteArray cssFile = testsupport::readFile(syntax + "syntax_css2.dat");
    THighlighterScheme stored;
    ASSERT_TRUE(stored.load(syntax + "syntax_css2.dat"));
    ASSERT_NE(stored.find("Css: Property"), nullptr);
    const QColor fileColour(QRgb(0xFF000000u | **stored.find("Css: Property")->foreground));
    ASSERT_EQ(prefsSchemeShown(css->EditMemo, property), fileColour);
    const QColor edited(0x12, 0x34, 0x56);

    // 0 Cancel, 1 Esc, 2 OK.
    for (int close = 0; close < 3; ++close) {
        SCOPED_TRACE(close);
        runDialog([&](Tdlg_preferences &d) {
            ASSERT_TRUE(d.SelectNode("Syntax Highlighters"));
            TSchemesPage *page = d.SchemesPage();
            page->Select("CSS", "Css: Property");
            EditorControl *preview = control<EditorControl>(d, "SynEditor");
            ASSERT_EQ(preview, page->Preview());
            ASSERT_TRUE(preview->isReadOnly());
            const QByteArray sample = preview->allText().toUtf8();
            const long propertyAt = sample.indexOf("color");
            ASSERT_GE(propertyAt, 0);
            preview->styleAll();
            const int previewProperty = preview->styleAt(propertyAt);

            page->SetForeground(0x123456);
            EXPECT_EQ(prefsSchemeShown(css->EditMemo, property), edited);
            EXPECT_EQ(prefsSchemeShown(preview, previewProperty), edited);
            EXPECT_EQ(testsupport::readFile(syntax + "syntax_css2.dat"), cssFile);

            // A click on an id selector of the preview selects "Css: Id selector".
            const long idAt = sample.indexOf("#menu");
            ASSERT_GE(idAt, 0);
            const QPoint point(
                int(preview->SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0L,
                                           idAt + 2)),
                int(preview->SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0L,
                                           idAt + 2)) +
                    2);
            QTest::mouseClick(preview->viewport(), Qt::LeftButton, {}, point);
            auto *attributes = control<QListWidget>(d, "lstAttributes");
            ASSERT_NE(attributes->currentItem(), nullptr);
            EXPECT_EQ(attributes->currentItem()->text(), "Id selector");

            if (close == 0)
                control<QAbstractButton>(d, "ButtonCancel")->click();
            else if (close == 1)
                QTest::keyClick(&d, Qt::Key_Escape);
            else
                ok(d);
        });
        if (close < 2) {
            EXPECT_EQ(prefsSchemeShown(css->EditMemo, property), fileColour);
            EXPECT_EQ(testsupport::readFile(syntax + "syntax_css2.dat"), cssFile);
        } else {
            EXPECT_EQ(prefsSchemeShown(css->EditMemo, property), edited);
            THighlighterScheme saved;
            ASSERT_TRUE(saved.load(syntax + "syntax_css2.dat"));
            EXPECT_EQ(saved.find("Css: Property")->foreground,
                      THighlighterScheme::TColorValue(0x123456));
        }
    }

    // With no document open nothing reloads the files on close: the page puts
    // the files' colours back itself.
    prompts.saveChanges.always(IDocumentPrompts::Answer::No);
    form->Documents->CloseAll();
    IEditorHighlighter *web = DocumentHighlighters::Web()->get("PHP");
    ASSERT_NE(web, nullptr);
    const auto keywordColour = [web] { return attributeForeground(web, "PHP: Keyword"); };
    const QColor keywordAtStart = keywordColour();
    ASSERT_TRUE(keywordAtStart.isValid());
    runDialog([&](Tdlg_preferences &d) {
        ASSERT_TRUE(d.SelectNode("Syntax Highlighters"));
        d.SchemesPage()->Select("PHP", "PHP: Keyword");
        d.SchemesPage()->SetForeground(0x654321);
        EXPECT_EQ(keywordColour(), QColor(0x65, 0x43, 0x21));
        control<QAbstractButton>(d, "ButtonCancel")->click();
    });
    EXPECT_EQ(keywordColour(), keywordAtStart);
}

// The other highlighters' preview is the main window's own lexer of the chosen
// language, showing the page's unsaved colours at once; a click on a token
// selects its attribute. Back on a web highlighter the lexer goes again.
TEST_F(PreferencesWindow, StockHighlighterPreviewShowsEditsAtOnce)
{
    using namespace DocumentHighlighters;
    const struct
    {
        const char *caption;
        THighlighterId id;
        const char *file;
        const char *token; // a token of the sample text to click and colour
    } cases[] = {
        {"SQL", syntax_sql, "syntax_sql.dat", "SELECT"},
        {"Perl", syntax_perl, "syntax_perl.dat", "# Greets"},
        {"Java", syntax_java, "syntax_java.dat", "public class"},
        {"CSharp", syntax_csharp, "syntax_csharp.dat", "// The entry"},
        {"MS-VBScript", syntax_vb, "syntax_vb.dat", "\"World\""},
        {"Python", syntax_python, "syntax_python.dat", "def greet"},
        {"Ruby", syntax_ruby, "syntax_ruby.dat", "# Greets"},
    };
    const QString syntax = SettingsFolder + QStringLiteral("Syntax/");
    const QColor edited(0x12, 0x34, 0x56);
    runDialog([&](Tdlg_preferences &d) {
        ASSERT_TRUE(d.SelectNode("Syntax Highlighters"));
        TSchemesPage *page = d.SchemesPage();
        EditorControl *preview = page->Preview();
        auto *attributes = control<QListWidget>(d, "lstAttributes");
        for (const auto &c : cases) {
            SCOPED_TRACE(c.caption);
            const QByteArray file = testsupport::readFile(syntax + c.file);
            ASSERT_FALSE(file.isEmpty());
            page->Select(c.caption, QString());
            ASSERT_TRUE(preview->isEnabled());
            ASSERT_TRUE(preview->isReadOnly());
            ASSERT_NE(preview->lexer(), nullptr);
            EXPECT_EQ(preview->highlighterLexer(), nullptr);
            EXPECT_EQ(Current(preview), c.id);
            EditorControl documentEditor;
            Apply(&documentEditor, c.id);
            ASSERT_NE(documentEditor.lexer(), nullptr);
            EXPECT_STREQ(preview->lexer()->metaObject()->className(),
                         documentEditor.lexer()->metaObject()->className());

            const QByteArray sample = preview->allText().toUtf8();
            const long at = sample.indexOf(c.token) + 1;
            ASSERT_GT(at, 0);
            preview->styleAll();
            const int style = preview->styleAt(at);
            // The scheme's attribute that colours the token's style.
            const QString name =
                preview->lexer()->property("AttributeNames").toStringList().value(style);
            ASSERT_FALSE(name.isEmpty());
            ASSERT_FALSE(attributes->findItems(name, Qt::MatchExactly).isEmpty())
                << name.toStdString();
            attributes->setCurrentRow(attributes->item(0)->text() == name ? 1 : 0);
            const QPoint point(
                int(preview->SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0L, at)),
                int(preview->SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0L, at)) + 2);
            QTest::mouseClick(preview->viewport(), Qt::LeftButton, {}, point);
            ASSERT_NE(attributes->currentItem(), nullptr);
            EXPECT_EQ(attributes->currentItem()->text(), name);

            ASSERT_NE(prefsSchemeShown(preview, style), edited);
            page->SetForeground(0x123456);
            EXPECT_EQ(prefsSchemeShown(preview, style), edited);
            // The file waits for the switch; back and forth, the preview keeps the edit.
            EXPECT_EQ(testsupport::readFile(syntax + c.file), file);
            page->Select("CSS", QString());
            EXPECT_NE(preview->highlighterLexer(), nullptr);
            EXPECT_EQ(preview->lexer(), preview->highlighterLexer());
            THighlighterScheme written;
            ASSERT_TRUE(written.load(syntax + c.file));
            ASSERT_NE(written.find(name), nullptr);
            EXPECT_EQ(written.find(name)->foreground, THighlighterScheme::TColorValue(0x123456));
            page->Select(c.caption, QString());
            preview->styleAll();
            EXPECT_EQ(prefsSchemeShown(preview, preview->styleAt(at)), edited);
        }
    });
}

// The user's web colours are in the documents from the start of the next run, and a
// Reset of a web highlighter lasts past the next start too (every web scheme file holds
// the shared colours, and every one is read at start).
TEST_F(PreferencesWindow, WebColoursShowAfterARestartAndSoDoesAReset)
{
    const QByteArray page = "<?php\necho $total;\n?>\n";
    // The colour Scintilla paints the first occurrence of needle in (0xRRGGBB).
    const auto painted = [this](TMainChildForm *doc, const char *needle) {
        // The caret in the PHP code: the other languages are shown dimmed.
        doc->EditMemo->setCursorPosition(1, 1);
        QApplication::processEvents();
        const long bgr =
            doc->EditMemo->SendScintilla(QsciScintillaBase::SCI_STYLEGETFORE, styleOf(doc, needle));
        return unsigned(((bgr & 0xFF) << 16) | (bgr & 0xFF00) | ((bgr >> 16) & 0xFF));
    };
    const auto restart = [this] { restartWindow(); };
    // A new settings folder: what a first run paints.
    const unsigned firstRun = painted(open("first.php", page), "echo");
    ASSERT_NE(firstRun, 0x123456u);

    runDialog([&](Tdlg_preferences &d) {
        ASSERT_TRUE(d.SelectNode("Syntax Highlighters"));
        d.SchemesPage()->Select("PHP", "PHP: Keyword");
        d.SchemesPage()->SetForeground(0x123456);
        ok(d);
    });
    restart();
    TMainChildForm *doc = open("second.php", page);
    EXPECT_EQ(painted(doc, "echo"), 0x123456u);

    Tdlg_preferences::ConfirmReset = [](const QString &) { return true; };
    runDialog([&](Tdlg_preferences &d) {
        ASSERT_TRUE(d.SelectNode("Syntax Highlighters"));
        d.SchemesPage()->Select("PHP", "PHP: Keyword");
        control<QAbstractButton>(d, "btnReset")->click();
        ok(d);
    });
    EXPECT_EQ(painted(doc, "echo"), firstRun);
    restart();
    EXPECT_EQ(painted(open("third.php", page), "echo"), firstRun);
}

// The real program paints a PHP file's keywords in the colour chosen on the colour page
// when it starts again, and in a first run's colour after a Reset: read from the
// screen (the picture the program's layout report takes), as the user sees them.
TEST_F(PreferencesWindow, TheProgramPaintsTheChosenColourAfterARestart)
{
    ASSERT_FALSE(QStandardPaths::findExecutable("xvfb-run").isEmpty());
    QByteArray text = "<?php\n";
    for (int line = 0; line < 12; ++line)
        text += "echo echo echo echo echo echo echo echo;\n";
    const QString file = dir.filePath("colours.php");
    TMainChildForm *doc = open("colours.php", text);
    doc->EditMemo->setCursorPosition(1, 1);
    QApplication::processEvents();
    const long bgr =
        doc->EditMemo->SendScintilla(QsciScintillaBase::SCI_STYLEGETFORE, styleOf(doc, "echo"));
    const unsigned firstRun =
        unsigned(((bgr & 0xFF) << 16) | (bgr & 0xFF00) | ((bgr >> 16) & 0xFF));
    const unsigned edited = 0xC02080;
    ASSERT_NE(firstRun, edited);
    const auto closeWindow = [this] {
        prompts.saveChanges.always(IDocumentPrompts::Answer::No);
        form->Documents->CloseAll();
        form->close();
        form.reset();
    };
    // The program started below asks no server and listens on a port the system picks.
    form->Persistence().Store.setValue(Settings::chkAppUpdate_Checked, false);
    form->Persistence().Store.setValue(Settings::up_xdebug_listenport_Position, 0);
    runDialog([&](Tdlg_preferences &d) {
        ASSERT_TRUE(d.SelectNode("Syntax Highlighters"));
        d.SchemesPage()->Select("PHP", "PHP: Keyword");
        d.SchemesPage()->SetForeground(edited);
        ok(d);
    });
    closeWindow();

    const QImage chosen = screenOfProgram(dir.path(), file);
    // Twelve lines of keywords in a monospaced font paint thousands of such pixels.
    EXPECT_GE(pixelsOf(chosen, edited), 2000);
    // Other parts of the window may hold the first run's colour too.
    const int elsewhere = pixelsOf(chosen, firstRun);

    openWindow();
    Tdlg_preferences::ConfirmReset = [](const QString &) { return true; };
    runDialog([&](Tdlg_preferences &d) {
        ASSERT_TRUE(d.SelectNode("Syntax Highlighters"));
        d.SchemesPage()->Select("PHP", "PHP: Keyword");
        control<QAbstractButton>(d, "btnReset")->click();
        ok(d);
    });
    closeWindow();

    const QImage reset = screenOfProgram(dir.path(), file);
    EXPECT_GE(pixelsOf(reset, firstRun), elsewhere + 2000);
    EXPECT_EQ(pixelsOf(reset, edited), 0);
    // Kept in the build folder for a look.
    QDir().mkpath(QStringLiteral(VELMORA_BINARY_DIR "/Testing"));
    chosen.save(QStringLiteral(VELMORA_BINARY_DIR "/Testing/colours-chosen.png"));
    reset.save(QStringLiteral(VELMORA_BINARY_DIR "/Testing/colours-reset.png"));
    openWindow();
}

// OK writes every file first: one that cannot be written puts back those written
// before it, and no setting changes; Cancel then leaves the colours as they were. A
// php.ini the user may not write is told, and the rest of OK goes on.
TEST_F(PreferencesWindow, OkIsAllOrNothing)
{
    TMainChildForm *php = open("page.php", "<?php\necho 1;\n");
    ASSERT_NE(php, nullptr);
    // The caret in the PHP code: the other languages are shown dimmed.
    php->EditMemo->setCursorPosition(1, 1);
    QApplication::processEvents();
    const int keyword = styleOf(php, "echo");
    const long paintedBefore =
        php->EditMemo->SendScintilla(QsciScintillaBase::SCI_STYLEGETFORE, keyword);
    const QString syntax = SettingsFolder + QStringLiteral("Syntax/");
    QMap<QString, QByteArray> schemesBefore;
    for (const QString &name : QDir(syntax).entryList({"*.dat"}, QDir::Files))
        schemesBefore[name] = testsupport::readFile(syntax + name);
    ASSERT_TRUE(schemesBefore.contains("syntax_php2.dat"));
    const QString marker = dir.filePath("nosplashscreen.dat");

    // The JavaScript scheme, written after the PHP, HTML and CSS ones, cannot be.
    runDialog([&](Tdlg_preferences &d) {
        ASSERT_TRUE(d.SelectNode("Syntax Highlighters"));
        d.SchemesPage()->Select("PHP", "PHP: Keyword");
        d.SchemesPage()->SetForeground(0x123456);
        control<QLineEdit>(d, "edt_fileext_php")->setText("*.php;*.phpx");
        control<QAbstractButton>(d, "chk_programstart_splash")->click();
        ASSERT_TRUE(QFile::remove(syntax + "syntax_js2.dat"));
        ASSERT_TRUE(QDir().mkpath(syntax + "syntax_js2.dat/inside"));
        ok(d);
        EXPECT_TRUE(d.isVisible());
        ASSERT_EQ(errors.size(), 1);
        EXPECT_TRUE(errors.first().contains("syntax_js2.dat")) << errors.first().toStdString();
        for (auto it = schemesBefore.cbegin(); it != schemesBefore.cend(); ++it) {
            if (it.key() != "syntax_js2.dat") {
                EXPECT_EQ(testsupport::readFile(syntax + it.key()), it.value())
                    << it.key().toStdString();
            }
        }
        EXPECT_FALSE(QFile::exists(marker));
        EXPECT_NE(form->Settings().value(Settings::edt_fileext_php_Text), "*.php;*.phpx");
        EXPECT_TRUE(form->Settings().value(Settings::chk_programstart_splash_Checked));
        // The edit shows live until the dialog is left.
        EXPECT_NE(php->EditMemo->SendScintilla(QsciScintillaBase::SCI_STYLEGETFORE, keyword),
                  paintedBefore);
        d.reject();
    });
    EXPECT_EQ(php->EditMemo->SendScintilla(QsciScintillaBase::SCI_STYLEGETFORE, keyword),
              paintedBefore);
    ASSERT_TRUE(QDir(syntax + "syntax_js2.dat").removeRecursively());
    ASSERT_TRUE(TSafeFile::write(syntax + "syntax_js2.dat", schemesBefore["syntax_js2.dat"]));
    errors.clear();

    // A folder stands where php.ini should be (as a root-owned system file refuses a
    // user): OK says so and applies everything else.
    const QString ini = dir.filePath("etc/php.ini");
    ASSERT_TRUE(QDir().mkpath(ini));
    runDialog([&](Tdlg_preferences &d) {
        ASSERT_TRUE(d.SelectNode("Syntax Highlighters"));
        d.SchemesPage()->Select("PHP", "PHP: Keyword");
        d.SchemesPage()->SetForeground(0x123456);
        control<QLineEdit>(d, "edt_fileext_php")->setText("*.php;*.phpx");
        control<QLineEdit>(d, "edt_php_configuration")->setText(ini);
        control<QLineEdit>(d, "edt_xdebug_output")->setText(dir.filePath("profiles/"));
        ok(d);
        EXPECT_FALSE(d.isVisible());
    });
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors.first().contains(ini)) << errors.first().toStdString();
    EXPECT_EQ(form->Settings().value(Settings::edt_fileext_php_Text), "*.php;*.phpx");
    EXPECT_EQ(form->Settings().value(Settings::edt_php_configuration_Text), ini);
    THighlighterScheme saved;
    ASSERT_TRUE(saved.load(syntax + "syntax_php2.dat"));
    EXPECT_EQ(saved.find("PHP: Keyword")->foreground, THighlighterScheme::TColorValue(0x123456));
    EXPECT_EQ(php->EditMemo->SendScintilla(QsciScintillaBase::SCI_STYLEGETFORE, keyword), 0x563412);
}

// The profiler folder OK would name in php.ini is made and tried before anything is
// written: one that cannot be leaves php.ini, the schemes and every setting as they
// were, and says which folder and why. One that can is made, parents and all.
TEST_F(PreferencesWindow, ProfilerFolderIsCheckedBeforeOkCommits)
{
    const QString ini = dir.filePath("php.ini");
    const QByteArray iniBefore = "[XDebug]\nxdebug.mode=profile\n";
    testsupport::writeFile(ini, iniBefore);
    testsupport::writeFile(dir.filePath("a-file"), "x");
    const QString syntax = SettingsFolder + QStringLiteral("Syntax/");
    const QByteArray phpSchemeBefore = testsupport::readFile(syntax + "syntax_php2.dat");
    const QString extensionsBefore = form->Settings().value(Settings::edt_fileext_php_Text);
    struct Case
    {
        const char *folder; // under the test folder
        const char *reason;
    };
    const Case cases[] = {
        {"a-file/profiles/", "Not a directory"}, // a file where a parent should be
        {"a-file", "not a folder"},              // a file where the folder should be
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.folder);
        errors.clear();
        const QString folder = dir.filePath(c.folder);
        runDialog([&](Tdlg_preferences &d) {
            ASSERT_TRUE(d.SelectNode("Syntax Highlighters"));
            d.SchemesPage()->Select("PHP", "PHP: Keyword");
            d.SchemesPage()->SetForeground(0x654321);
            control<QLineEdit>(d, "edt_fileext_php")->setText("*.php;*.phpy");
            control<QLineEdit>(d, "edt_php_configuration")->setText(ini);
            control<QLineEdit>(d, "edt_xdebug_output")->setText(folder);
            ok(d);
            EXPECT_TRUE(d.isVisible());
        });
        ASSERT_EQ(errors.size(), 1);
        EXPECT_TRUE(errors.first().contains(folder)) << errors.first().toStdString();
        EXPECT_TRUE(errors.first().contains(c.reason)) << errors.first().toStdString();
        EXPECT_EQ(testsupport::readFile(ini), iniBefore);
        EXPECT_EQ(testsupport::readFile(syntax + "syntax_php2.dat"), phpSchemeBefore);
        EXPECT_EQ(form->Settings().value(Settings::edt_fileext_php_Text), extensionsBefore);
        EXPECT_NE(form->Settings().value(Settings::edt_php_configuration_Text), ini);
    }

    // A later failure takes away the folders OK made for it.
    errors.clear();
    const QByteArray jsScheme = testsupport::readFile(syntax + "syntax_js2.dat");
    runDialog([&](Tdlg_preferences &d) {
        ASSERT_TRUE(d.SelectNode("Syntax Highlighters"));
        d.SchemesPage()->Select("PHP", "PHP: Keyword");
        // The JavaScript scheme, written after the PHP one, cannot be (put in the way
        // after the switch to PHP, which writes every scheme).
        ASSERT_TRUE(QFile::remove(syntax + "syntax_js2.dat"));
        ASSERT_TRUE(QDir().mkpath(syntax + "syntax_js2.dat/inside"));
        d.SchemesPage()->SetForeground(0x654321);
        control<QLineEdit>(d, "edt_php_configuration")->setText(ini);
        control<QLineEdit>(d, "edt_xdebug_output")->setText(dir.filePath("made/profiles/"));
        ok(d);
        EXPECT_TRUE(d.isVisible());
    });
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors.first().contains("syntax_js2.dat")) << errors.first().toStdString();
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("made")));
    EXPECT_EQ(testsupport::readFile(ini), iniBefore);
    ASSERT_TRUE(QDir(syntax + "syntax_js2.dat").removeRecursively());
    ASSERT_TRUE(TSafeFile::write(syntax + "syntax_js2.dat", jsScheme));

    // A folder that can be made is, and php.ini names it.
    errors.clear();
    const QString folder = dir.filePath("new/profiles/");
    runDialog([&](Tdlg_preferences &d) {
        control<QLineEdit>(d, "edt_fileext_php")->setText("*.php;*.phpy");
        control<QLineEdit>(d, "edt_php_configuration")->setText(ini);
        control<QLineEdit>(d, "edt_xdebug_output")->setText(folder);
        ok(d);
        EXPECT_FALSE(d.isVisible());
    });
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_TRUE(QDir(folder).entryList(QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_TRUE(testsupport::readFile(ini).contains(folder.toUtf8()));
    EXPECT_EQ(form->Settings().value(Settings::edt_fileext_php_Text), "*.php;*.phpy");
}

// The highlighter list starts at "(none)", where nothing can be edited, exported or
// reset; Export writes the chosen highlighter's colours as the page shows them,
// unsaved edits included, to a file of the user's, and leaves the scheme file alone.
TEST_F(PreferencesWindow, SchemesStartAtNoneAndExportTheShownColours)
{
    const QString exported = dir.filePath("exported.dat");
    const QString schemeFile = SettingsFolder + QStringLiteral("Syntax/syntax_css2.dat");
    const char *const controls[] = {"lstAttributes", "btnForeground", "btnBackground", "btnReset",
                                    "btnExport",     "btnImport",     "btnFolder",     "chkStyle1",
                                    "chkStyle2",     "chkStyle4",     "chkStyle8",     "SynEditor"};
    int shownCount = 0;
    runDialog([&](Tdlg_preferences &d) {
        ASSERT_TRUE(d.SelectNode("Syntax Highlighters"));
        auto *list = control<QComboBox>(d, "cbHighlighters");
        auto *attributes = control<QListWidget>(d, "lstAttributes");
        const auto expectEditable = [&](bool editable) {
            for (const char *name : controls)
                EXPECT_EQ(control<QWidget>(d, name)->isEnabled(), editable) << name;
            EXPECT_EQ(attributes->count() > 0, editable);
            EXPECT_EQ(d.SchemesPage()->Preview()->allText().isEmpty(), !editable);
            if (!editable)
                for (const char *name : {"chkStyle1", "chkStyle2", "chkStyle4", "chkStyle8"})
                    EXPECT_FALSE(control<QCheckBox>(d, name)->isChecked()) << name;
        };
        EXPECT_EQ(list->itemText(0), QStringLiteral("(none)"));
        EXPECT_EQ(list->currentText(), QStringLiteral("(none)"));
        expectEditable(false);

        list->setCurrentIndex(list->findText("CSS"));
        expectEditable(true);
        d.SchemesPage()->Select("CSS", "Css: Property");
        d.SchemesPage()->SetForeground(0x123456);
        for (const TSchemesPage::TEntry &e : d.SchemesPage()->Entries())
            if (QLatin1String(e.caption) == QLatin1String("CSS"))
                shownCount = int(e.scheme.attributes().size());
        EXPECT_GT(shownCount, 0);

        testsupport::ModalAnswer<QFileDialog> save([&](QFileDialog *dialog) {
            EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
            EXPECT_EQ(dialog->nameFilters(), QStringList{"Syntax highlighter (*.dat)"});
            auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            EXPECT_EQ(name ? name->text() : QString(), QStringLiteral("syntax_css2.dat"));
            testsupport::chooseFile(dialog, exported);
        });
        control<QPushButton>(d, "btnExport")->click();
        EXPECT_EQ(save.count, 1);

        // A file that cannot be written is named in the error.
        const QString blocked = dir.filePath("missing/folder/out.dat");
        EXPECT_TRUE(d.SchemesPage()->Export(blocked).contains(blocked));

        list->setCurrentIndex(0);
        expectEditable(false);
    });
    THighlighterScheme written;
    ASSERT_TRUE(written.load(exported));
    EXPECT_EQ(int(written.attributes().size()), shownCount);
    ASSERT_NE(written.find("Css: Property"), nullptr);
    const std::optional<THighlighterScheme::TColorValue> edited(
        THighlighterScheme::TColorValue(0x123456u));
    EXPECT_EQ(written.find("Css: Property")->foreground, edited);
    // Cancelled: the scheme file keeps its colour.
    THighlighterScheme kept;
    ASSERT_TRUE(kept.load(schemeFile));
    ASSERT_NE(kept.find("Css: Property"), nullptr);
    EXPECT_NE(kept.find("Css: Property")->foreground, edited);
}

// The highlighters are listed by name. A switch of highlighter writes every scheme file
// as the page holds it, so Cancel afterwards keeps what was edited before the switch; a
// file that cannot be written is told and the dialog stays open. The web highlighters
// list their own language's colours (JavaScript under their full names), and the link
// colours have a file of their own that Reset puts back.
TEST_F(PreferencesWindow, SwitchingHighlightersWritesEverySchemeFile)
{
    const QString syntax = SettingsFolder + QStringLiteral("Syntax/");
    const QStringList files{"syntax_php2.dat", "syntax_html2.dat",  "syntax_css2.dat",
                            "syntax_js2.dat",  "syntax_sql.dat",    "syntax_uri.dat",
                            "syntax_vb.dat",   "syntax_perl.dat",   "syntax_java.dat",
                            "syntax_csharp.dat", "syntax_python.dat", "syntax_ruby.dat"};
    ASSERT_FALSE(QFileInfo::exists(syntax + "syntax_uri.dat"));
    IEditorHighlighter *web = DocumentHighlighters::Web()->get("PHP");
    ASSERT_NE(web, nullptr);
    const auto keywordColour = [web] { return attributeForeground(web, "PHP: Keyword"); };
    const auto listed = [](Tdlg_preferences &d) {
        QStringList names;
        auto *attributes = d.findChild<QListWidget *>("lstAttributes");
        for (int i = 0; attributes && i < attributes->count(); ++i)
            names << attributes->item(i)->text();
        return names;
    };
    using C = THighlighterScheme::TColorValue;
    runDialog([&](Tdlg_preferences &d) {
        ASSERT_TRUE(d.SelectNode("Syntax Highlighters"));
        auto *list = control<QComboBox>(d, "cbHighlighters");
        QStringList captions;
        for (int i = 0; i < list->count(); ++i)
            captions << list->itemText(i);
        EXPECT_EQ(captions, QStringList({"(none)", "CSharp", "CSS", "HTML/XHTML/XML", "Java",
                                         "JavaScript", "MS-VBScript", "Perl", "PHP", "Python",
                                         "Ruby", "SQL", "URI"}));
        TSchemesPage *page = d.SchemesPage();

        // Each web highlighter's own range, by name.
        const struct
        {
            const char *caption;
            const char *first;
            const char *last;
            int count;
        } ranges[] = {
            {"PHP", "Comment", "Whitespace", 16},
            {"HTML/XHTML/XML", "Comment", "Whitespace", 13},
            {"CSS", "Class selector", "Whitespace", 16},
            {"JavaScript", "Es: Comment", "Es: Whitespace", 8},
        };
        for (const auto &r : ranges) {
            page->Select(r.caption, QString());
            const QStringList names = listed(d);
            EXPECT_EQ(names.size(), r.count) << r.caption;
            EXPECT_EQ(names.value(0), r.first) << r.caption;
            EXPECT_EQ(names.value(names.size() - 1), r.last) << r.caption;
        }

        // A PHP variable of the preview selects "Variable".
        page->Select("PHP", QString());
        const long variableAt = page->Preview()->allText().toUtf8().indexOf("$text =") + 1;
        ASSERT_GT(variableAt, 0);
        EXPECT_TRUE(page->PickAt(variableAt));
        auto *attributes = control<QListWidget>(d, "lstAttributes");
        ASSERT_NE(attributes->currentItem(), nullptr);
        EXPECT_EQ(attributes->currentItem()->text(), "Variable");

        page->Select("PHP", "Keyword");
        page->SetForeground(0x123456);
        EXPECT_EQ(keywordColour(), QColor(0x12, 0x34, 0x56));
        page->Select("URI", "Visited URI");
        for (const QString &file : files)
            EXPECT_TRUE(QFileInfo::exists(syntax + file)) << file.toStdString();
        THighlighterScheme php;
        ASSERT_TRUE(php.load(syntax + "syntax_php2.dat"));
        EXPECT_EQ(php.find("PHP: Keyword")->foreground, C(0x123456));
        THighlighterScheme uri;
        ASSERT_TRUE(uri.load(syntax + "syntax_uri.dat"));
        ASSERT_NE(uri.find("Visited URI"), nullptr);
        EXPECT_EQ(uri.find("URI")->foreground, C(0x0000FF));
        EXPECT_EQ(uri.find("Visited URI")->foreground, C(0x800080));
        EXPECT_EQ(uri.find("Visited URI")->style, THighlighterScheme::Underline);
        EXPECT_EQ(listed(d), QStringList({"URI", "Visited URI"}));

        // Reset puts the link colours back.
        const QByteArray stockUri = testsupport::readFile(syntax + "syntax_uri.dat");
        page->SetForeground(0x00FF00);
        Tdlg_preferences::ConfirmReset = [](const QString &) { return true; };
        control<QAbstractButton>(d, "btnReset")->click();
        EXPECT_EQ(testsupport::readFile(syntax + "syntax_uri.dat"), stockUri);

        // A file in the way of the write: the switch tells it and the dialog stays.
        ASSERT_TRUE(QFile::remove(syntax + "syntax_ruby.dat"));
        ASSERT_TRUE(QDir().mkpath(syntax + "syntax_ruby.dat"));
        page->Select("Java", QString());
        ASSERT_EQ(errors.size(), 1);
        EXPECT_TRUE(errors[0].contains("syntax_ruby.dat")) << errors[0].toStdString();
        EXPECT_TRUE(d.isVisible());
        ASSERT_TRUE(QDir(syntax + "syntax_ruby.dat").removeRecursively());
        control<QAbstractButton>(d, "ButtonCancel")->click();
    });
    // Written at the switch, so Cancel keeps it, in the file and in the editors.
    THighlighterScheme php;
    ASSERT_TRUE(php.load(syntax + "syntax_php2.dat"));
    EXPECT_EQ(php.find("PHP: Keyword")->foreground, C(0x123456));
    EXPECT_EQ(keywordColour(), QColor(0x12, 0x34, 0x56));
}

// Completion items are entered in their own dialog and the list is written at once:
// New adds one (Ok waits for a name), Edit shows the program's indentation in place
// of the result's tabs, Enter on the list acts on it and not on the preferences, a
// header click sorts without regard to case (the order kept for the next opening),
// and Delete asks first and writes the list either way.
TEST_F(PreferencesWindowWithAuthoring, CompletionItemsAreEnteredInTheirDialog)
{
    using CompletionLists::TPairs;
    const QString templates = SettingsFolder + QStringLiteral("autocomplete.xml");
    QString error;
    ASSERT_TRUE(CompletionLists::SaveAutoComplete(
        templates, {{"b", "second"}, {"A", "if (|) {\n\tx;\n}"}, {"c", "third"}}, error));
    const auto stored = [&] {
        TPairs pairs;
        EXPECT_TRUE(CompletionLists::LoadAutoComplete(templates, pairs));
        return pairs;
    };
    const QString loop = QStringLiteral("for ($i = 0; $i < |; $i++) {\n}");
    runDialog([&](Tdlg_preferences &d) {
        ASSERT_TRUE(d.SelectNode("Auto Completions"));
        auto *list = control<QTableWidget>(d, "lvAutoComplete");
        auto *edit = control<QPushButton>(d, "btn_autocomplete_edit");
        auto *remove = control<QPushButton>(d, "btn_autocomplete_delete");
        ASSERT_TRUE(list && edit && remove);
        EXPECT_EQ(list->horizontalHeaderItem(0)->text(), QStringLiteral("Item"));
        EXPECT_EQ(list->horizontalHeaderItem(1)->text(), QStringLiteral("Result"));
        EXPECT_FALSE(edit->isEnabled());
        EXPECT_FALSE(remove->isEnabled());

        testsupport::ModalAnswer<Tdlg_autocomplete> added([&](Tdlg_autocomplete *item) {
            EXPECT_EQ(item->windowTitle(), QStringLiteral("Auto Completion Item"));
            EXPECT_FALSE(item->btnOk->isEnabled());
            item->SetResult(loop);
            QTest::keyClicks(item->edt_name, "fori");
            EXPECT_TRUE(item->btnOk->isEnabled());
            item->btnOk->click();
        });
        control<QPushButton>(d, "btn_autocomplete_new")->click();
        EXPECT_EQ(added.count, 1);
        TPairs expected = {
            {"b", "second"}, {"A", "if (|) {\n\tx;\n}"}, {"c", "third"}, {"fori", loop}};
        EXPECT_EQ(stored(), expected);

        list->selectRow(1);
        EXPECT_TRUE(edit->isEnabled());
        EXPECT_TRUE(remove->isEnabled());
        testsupport::ModalAnswer<Tdlg_autocomplete> edited([&](Tdlg_autocomplete *item) {
            EXPECT_EQ(item->edt_name->text(), QStringLiteral("A"));
            EXPECT_EQ(item->Result(), QStringLiteral("if (|) {\n  x;\n}"));
            item->edt_name->setText("Zed");
            item->btnOk->click();
        });
        edit->click();
        EXPECT_EQ(edited.count, 1);
        expected[1] = {"Zed", "if (|) {\n  x;\n}"};
        EXPECT_EQ(stored(), expected);

        // Enter edits the selected row, or adds an item without a selection; the
        // preferences stay open, and an item cancelled (or left with Esc from its
        // editor, which would keep the key) changes nothing.
        for (const bool selected : {true, false}) {
            if (selected)
                list->selectRow(0);
            else
                list->clearSelection();
            testsupport::ModalAnswer<Tdlg_autocomplete> cancelled([&](Tdlg_autocomplete *item) {
                EXPECT_EQ(item->edt_name->text(), selected ? QStringLiteral("b") : QString());
                if (selected)
                    item->btnCancel->click();
                else
                    QTest::keyClick(item->memo_result, Qt::Key_Escape);
                if (item->isVisible()) {
                    ADD_FAILURE() << "the item stayed open";
                    item->reject();
                }
            });
            list->setFocus();
            QTest::keyClick(list, Qt::Key_Return);
            EXPECT_EQ(cancelled.count, 1) << selected;
            EXPECT_TRUE(d.isVisible());
            EXPECT_EQ(stored(), expected);
        }

        const auto names = [&] {
            QStringList n;
            for (int row = 0; row < list->rowCount(); ++row)
                n << list->item(row, 0)->text();
            return n;
        };
        QHeaderView *header = list->horizontalHeader();
        const auto clickHeader = [&](int column) {
            QTest::mouseClick(
                header->viewport(), Qt::LeftButton, {},
                QPoint(header->sectionViewportPosition(column) + 5, header->height() / 2));
        };
        clickHeader(0);
        EXPECT_EQ(names(), QStringList({"b", "c", "fori", "Zed"}));
        clickHeader(0);
        EXPECT_EQ(names(), QStringList({"Zed", "fori", "c", "b"}));
        // Another column keeps the direction.
        clickHeader(1);
        EXPECT_EQ(names(), QStringList({"c", "b", "Zed", "fori"}));

        list->clearSelection();
        list->selectionModel()->select(
            QItemSelection(list->model()->index(0, 0), list->model()->index(2, 1)),
            QItemSelectionModel::Select | QItemSelectionModel::Rows);
        for (const auto answer : {QMessageBox::No, QMessageBox::Yes}) {
            testsupport::ModalAnswer<QMessageBox> asked([&](QMessageBox *box) {
                EXPECT_EQ(box->text(), QStringLiteral("You are about to delete the selected "
                                                      "item(s). Do you wish to continue?"));
                box->button(answer)->click();
            });
            remove->click();
            EXPECT_EQ(asked.count, 1);
            // Written either way, in the order shown.
            EXPECT_EQ(names(), answer == QMessageBox::No ? QStringList({"c", "b", "Zed", "fori"})
                                                         : QStringList({"fori"}));
            QStringList written;
            for (const auto &pair : stored())
                written << pair.first;
            EXPECT_EQ(written, names());
        }
    });
    EXPECT_EQ(stored(), TPairs({{"fori", loop}}));

    // The order goes on from the last click: "Item" keeps the descending direction.
    ASSERT_TRUE(
        CompletionLists::SaveAutoComplete(templates, {{"x", "1"}, {"y", "3"}, {"z", "2"}}, error));
    runDialog([&](Tdlg_preferences &d) {
        ASSERT_TRUE(d.SelectNode("Auto Completions"));
        auto *list = control<QTableWidget>(d, "lvAutoComplete");
        QHeaderView *header = list->horizontalHeader();
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(0) + 5, header->height() / 2));
        QStringList n;
        for (int row = 0; row < list->rowCount(); ++row)
            n << list->item(row, 0)->text();
        EXPECT_EQ(n, QStringList({"z", "y", "x"}));
    });
}

namespace {

// The documented default colours, as the scheme files hold them. The web
// highlighters' table gives each attribute as background/foreground/style; the
// other highlighters' tables give foreground/background/style. "none" is
// 536870911. The window colour of the desktop (-16777211) is written as none: the
// editor's colours never come from the desktop.
const char *const kWebDefaults =
    "Css: Class selector=none/8388736/0;Css: Comment=none/33023/0;Css: Error=none/255/4;"
    "Css: Id selector=none/8388736/0;Css: Number value=none/16711680/0;"
    "Css: Property=none/4194432/0;Css: Ruleset whitespace=none/none/0;"
    "Css: Selector=none/8388736/1;Css: Special=none/none/0;Css: String value=none/16711680/0;"
    "Css: Symbol=none/16711680/0;Css: Undefined property=none/255/4;"
    "Css: Undefined selector=none/255/0;Css: Undefined value=none/255/4;"
    "Css: Value=none/16711680/0;Css: Whitespace=none/none/0;"
    "Es: Comment=none/33023/0;Es: Error=none/255/5;Es: Identifier=none/16711680/0;"
    "Es: Key=none/none/1;Es: Number=none/32768/0;Es: String=none/255/0;Es: Symbol=none/none/0;"
    "Es: Whitespace=none/none/0;"
    "Global: Inactive=16777215/8421504/0;"
    "ML: Comment=none/33023/0;ML: Error=none/255/4;ML: Escaped amps=none/4227327/0;"
    "ML: Key=none/5803053/0;ML: Quoted value=none/none/0;ML: Symbol=none/none/0;"
    "ML: Tag=none/8388608/0;ML: Tag name=none/11432766/0;ML: Text=none/none/0;"
    "ML: Undefined key=none/255/4;ML: Undefined tag name=none/255/4;ML: Value=none/16711935/0;"
    "ML: Whitespace=none/none/0;"
    "PHP: Comment=none/10855845/0;PHP: Constant=none/16711808/0;PHP: DocComment=none/33023/0;"
    "PHP: DocComment Tag=none/16711680/0;PHP: Error=none/170/4;PHP: Function=none/32768/1;"
    "PHP: Identifier=none/32768/0;PHP: Inline text=none/none/0;PHP: Keyword=none/12255232/0;"
    "PHP: Method=none/16744448/0;PHP: Number=none/12255232/0;"
    "PHP: String=14803425/221/0;PHP: String special=14803425/1842431/1;"
    "PHP: Symbol=none/none/0;PHP: Variable=none/13395456/0;PHP: Whitespace=none/none/0";

const struct
{
    const char *caption;
    const char *file;
    const char *rows;
} kStockDefaults[] = {
    {"SQL", "syntax_sql.dat",
     "Comment=8421504/none/2;Data Type=8404992/none/1;Default Packages=none/none/1;"
     "Exception=4210688/none/2;Function=4194432/none/1;Identifier=16744448/none/0;"
     "Number=0/none/0;PL/SQL Reserved Word=none/none/1;Reserved Word=4194432/none/1;"
     "Space=none/none/0;SQL*Plus Command=none/none/1;String=0/none/0;Symbol=0/none/0;"
     "Table Name=none/none/0;Variable=16711808/none/0"},
    {"URI", "syntax_uri.dat", "URI=16711680/none/4;Visited URI=8388736/none/4"},
    {"MS-VBScript", "syntax_vb.dat",
     "Comment=none/none/2;Identifier=none/none/0;Number=none/none/0;Space=none/none/0;"
     "String=none/none/0;Symbol=none/none/0;Reserved Word=none/none/1"},
    {"Perl", "syntax_perl.dat",
     "Comment=none/none/2;Identifier=none/none/0;Illegal Char=none/none/0;Number=none/none/0;"
     "Operator=none/none/0;String=none/none/0;Symbol=none/none/0;Pragma=none/none/1;"
     "Reserved Word=none/none/1;Variable=none/none/1;Space=window/none/0"},
    {"Java", "syntax_java.dat",
     "Comment=none/none/2;Documentation=none/none/2;Identifier=none/none/0;"
     "Invalid Symbol=none/none/0;Number=none/none/0;String=none/none/0;Symbol=none/none/0;"
     "Reserved Word=none/none/1;Space=window/none/0"},
    {"CSharp", "syntax_csharp.dat",
     "Assembler=none/none/0;Identifier=none/none/0;Illegal Char=none/none/0;Number=none/none/0;"
     "Preprocessor=none/none/0;String=none/none/0;Symbol=none/none/0;Comment=none/none/2;"
     "Reserved Word=none/none/1;Space=window/none/0"},
    {"Python", "syntax_python.dat",
     "Comment=8421504/none/2;Documentation=8421376/none/0;Float=16711680/none/0;"
     "Hexadecimal=16711680/none/0;Number=16711680/none/0;Octal=16711680/none/0;"
     "String=16711680/none/0;Identifier=none/none/0;Space=none/none/0;Symbol=none/none/0;"
     "Non-reserved Keyword=8388608/none/1;Reserved Word=none/none/1;"
     "System Functions and Variables=none/none/1;Syntax Error=255/none/0"},
    {"Ruby", "syntax_ruby.dat",
     "Comment=128/none/0;Identifier=none/none/0;Second Reserved Word=none/none/0;"
     "Space=none/none/0;Number=32768/none/0;Reserved Word=16711680/none/0;"
     "Symbol=16711680/none/0;String=8388736/none/0"},
};

// What a scheme file holds against the documented rows ("name=a/b/style"; keys the
// first two values are for): one line per difference, empty when it holds them all.
QStringList schemeDifferences(const QString &path, const char *rows, const char *first,
                              const char *second)
{
    TIniFile ini;
    if (!ini.load(path))
        return {path + QStringLiteral(" cannot be read")};
    const auto colour = [](const QString &v) {
        return v == QLatin1String("none") || v == QLatin1String("window")
                   ? QStringLiteral("536870911")
                   : v;
    };
    QStringList differences;
    for (const QString &row : QString::fromUtf8(rows).split(QLatin1Char(';'))) {
        const QString name = row.section(QLatin1Char('='), 0, 0);
        const QStringList values = row.section(QLatin1Char('='), 1).split(QLatin1Char('/'));
        const QString expected[] = {colour(values.value(0)), colour(values.value(1)),
                                    values.value(2)};
        const char *const keys[] = {first, second, "Style"};
        for (int i = 0; i < 3; ++i) {
            const QString found = ini.value(name, QLatin1String(keys[i]), QStringLiteral("-"));
            if (found != expected[i])
                differences << QStringLiteral("%1 [%2] %3: %4, not %5")
                                   .arg(QFileInfo(path).fileName(), name, QLatin1String(keys[i]),
                                        found, expected[i]);
        }
    }
    return differences;
}

QStringList webDifferences(const QString &path)
{
    return schemeDifferences(path, kWebDefaults, "Background", "Foreground");
}

QStringList stockDifferences(const QString &syntax, int index)
{
    return schemeDifferences(syntax + QLatin1String(kStockDefaults[index].file),
                             kStockDefaults[index].rows, "Foreground", "Background");
}

const char *const kWebFiles[] = {"syntax_php2.dat", "syntax_html2.dat", "syntax_css2.dat",
                                 "syntax_js2.dat"};

} // namespace

// Every documented default colour is what a first start writes and what Reset
// gives back, for the web highlighters (in each of their four files) and for the
// others.
TEST_F(PreferencesWindow, DefaultColoursAreTheDocumentedTables)
{
    const QString syntax = SettingsFolder + QStringLiteral("Syntax/");
    // The window started on a new settings folder: its files are a first start's. The
    // link colours' file is the preferences' own, written at their first OK.
    for (const char *file : kWebFiles)
        EXPECT_EQ(webDifferences(syntax + file).join('\n').toStdString(), "");
    runDialog([&](Tdlg_preferences &d) {
        ASSERT_TRUE(d.SelectNode("Syntax Highlighters"));
        ok(d);
    });
    for (int i = 0; i < int(std::size(kStockDefaults)); ++i)
        EXPECT_EQ(stockDifferences(syntax, i).join('\n').toStdString(), "");

    // Every attribute of every file changed, then each highlighter reset.
    QDir folder(syntax);
    for (const QString &file : folder.entryList({"*.dat"}, QDir::Files)) {
        TIniFile ini;
        ASSERT_TRUE(ini.load(syntax + file));
        for (const QString &section : ini.sections())
            for (const char *key : {"Foreground", "Background"})
                ini.setValue(section, QLatin1String(key), QStringLiteral("66051"));
        for (const QString &section : ini.sections())
            ini.setValue(section, QStringLiteral("Style"), QStringLiteral("8"));
        ASSERT_TRUE(ini.save(syntax + file));
    }
    restartWindow();
    Tdlg_preferences::ConfirmReset = [](const QString &) { return true; };
    runDialog([&](Tdlg_preferences &d) {
        ASSERT_TRUE(d.SelectNode("Syntax Highlighters"));
        TSchemesPage *page = d.SchemesPage();
        for (const char *caption : {"PHP", "HTML/XHTML/XML", "CSS", "JavaScript"}) {
            page->Select(QLatin1String(caption), QString());
            control<QAbstractButton>(d, "btnReset")->click();
        }
        for (const auto &stock : kStockDefaults) {
            page->Select(QLatin1String(stock.caption), QString());
            control<QAbstractButton>(d, "btnReset")->click();
        }
        d.reject(); // the resets are written at once
    });
    for (const char *file : kWebFiles)
        EXPECT_EQ(webDifferences(syntax + file).join('\n').toStdString(), "");
    for (int i = 0; i < int(std::size(kStockDefaults)); ++i)
        EXPECT_EQ(stockDifferences(syntax, i).join('\n').toStdString(), "");
}

// The page's lists carry their labels, whose access keys reach them.
TEST_F(PreferencesWindow, SchemeListsHaveTheirLabels)
{
    runDialog([&](Tdlg_preferences &d) {
        ASSERT_TRUE(d.SelectNode("Syntax Highlighters"));
        QMap<QString, QString> buddies;
        for (QLabel *label : d.SchemesPage()->findChildren<QLabel *>())
            if (label->buddy())
                buddies.insert(label->text(), label->buddy()->objectName());
        EXPECT_EQ(buddies.value("&Highlighter:"), "cbHighlighters");
        EXPECT_EQ(buddies.value("A&ttribute:"), "lstAttributes");
        EXPECT_EQ(buddies.value("&Foreground:"), "btnForeground");
        EXPECT_EQ(buddies.value("Bac&kground:"), "btnBackground");
        QStringList styles;
        for (const char *name : {"chkStyle1", "chkStyle2", "chkStyle4", "chkStyle8"})
            styles << control<QCheckBox>(d, name)->text();
        EXPECT_EQ(styles, QStringList({"&Bold", "&Italic", "&Underline", "&Strike"}));
        // Alt+T moves to the attribute list.
        auto *attributes = control<QListWidget>(d, "lstAttributes");
        d.SchemesPage()->Select("PHP", QString());
        auto *highlighters = control<QComboBox>(d, "cbHighlighters");
        d.activateWindow();
        ASSERT_TRUE(testsupport::waitFor([&] { return QApplication::activeWindow() == &d; }));
        highlighters->setFocus();
        QTest::keyClick(highlighters, Qt::Key_T, Qt::AltModifier);
        EXPECT_TRUE(testsupport::waitFor([&] { return attributes->hasFocus(); }));
    });
}

// An original that holds a tab is written with it and read back split at the
// last tab: the tab stays in the original.
TEST_F(PreferencesWindow, TabInsideAnOriginalSurvivesOkAndTheNextOpening)
{
    const QString corrections = SettingsFolder + QStringLiteral("AutoCorrect.dat");
    testsupport::writeFile(corrections, "a\tb\tc\n");
    runDialog([&](Tdlg_preferences &d) {
        ASSERT_TRUE(d.SelectNode("Auto Corrections"));
        InputBoxAnswers answers(
            {{"Original:", "", QString("p\tq")}, {"Correction:", "", QString("r")}});
        control<QPushButton>(d, "btnAdd")->click();
        EXPECT_EQ(answers.count, 2);
        ok(d);
    });
    EXPECT_EQ(testsupport::readFile(corrections), "a\tb\tc\np\tq\tr\n");
    runDialog([&](Tdlg_preferences &d) {
        ASSERT_TRUE(d.SelectNode("Auto Corrections"));
        auto *list = control<QListWidget>(d, "lbxItems");
        ASSERT_EQ(list->count(), 2);
        for (int row = 0; row < 2; ++row) {
            list->setCurrentRow(row);
            InputBoxAnswers answers({{"Original:", row == 0 ? "a\tb" : "p\tq", {}}});
            control<QPushButton>(d, "btnEdit")->click();
            EXPECT_EQ(answers.count, 1);
        }
        ok(d);
    });
    EXPECT_EQ(testsupport::readFile(corrections), "a\tb\tc\np\tq\tr\n");
}

// Every page reads whole in the dialog as it opens, in the 11 point font a desktop
// commonly gives: no caption of a box, option or label is cut, and none needs scrolling
// sideways ("# 2: ... marked in the gutter" on Syntax Check was cut behind a horizontal
// scroll bar).
TEST_F(PreferencesWindow, EveryPageReadsWholeWithoutScrollingSideways)
{
    const testsupport::DesktopFontSize desktopFont;
    runDialog([&](Tdlg_preferences &d) {
        auto *tree = control<QTreeWidget>(d, "TreeViewPreferenceSelect");
        QStringList pages;
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            pages << (*it)->text(0);
        ASSERT_GT(pages.size(), 20);
        QStringList cut;
        for (const QString &page : pages) {
            ASSERT_TRUE(d.SelectNode(page)) << page.toStdString();
            QApplication::processEvents();
            auto *scroll = qobject_cast<QScrollArea *>(
                control<QStackedWidget>(d, "TabControl")->currentWidget());
            ASSERT_NE(scroll, nullptr) << page.toStdString();
            if (scroll->horizontalScrollBar()->isVisible())
                cut << page + QStringLiteral(": scrolls sideways");
            for (const QString &caption : testsupport::CutCaptions(scroll->widget()))
                cut << page + QStringLiteral(": ") + caption;
        }
        EXPECT_EQ(cut.join(QLatin1Char('\n')).toStdString(), "");
    });
}
