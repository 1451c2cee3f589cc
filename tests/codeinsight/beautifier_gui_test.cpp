#include "app/services/services.h"
#include "app/ui/documenttabs.h"
#include "app/ui/mainchildform.h"
#include "app/ui/mainform.h"
#include "base/frmconstants.h"
#include "base/programfolders.h"
#include "codeinsight/beautifier/codeformatprofiles.h"
#include "codeinsight/ui/cfprogressform.h"
#include "codeinsight/ui/codebeautifiercommands.h"
#include "codeinsight/ui/codeinsightservices.h"
#include "codeinsight/ui/dlgcodebeautifier.h"
#include "codeinsight/ui/registercodeinsightpart.h"
#include "platform/ui/editorcontrol.h"
#include "weblang/api/iweblanguageservices.h"
#include "weblang/ui/registerweblangpart.h"

#include "qtprint.h"
#include "tests/app/openwritten.h"
#include "tests/app/scriptedprompts.h"
#include "testsupport.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

// The PHP beautifier's commands driven in the real main window.
namespace {

class BeautifierWindow : public ::testing::Test
{
protected:
    void SetUp() override { TMainChildForm::SetPrompts(&prompts); }
    void TearDown() override
    {
        closeWindow();
        TMainChildForm::SetPrompts(nullptr);
    }
    // The settings folder of the window below dir ("User" makes it a portable one).
    QString settingsFile() const { return dir.filePath("User/phpCodeBeautifer.xml"); }
    void start()
    {
        QDir().mkpath(dir.filePath("User"));
        form = std::make_unique<TMainForm>(dir.path());
        RegisterWebLangPart(*form);
        RegisterCodeInsightPart(*form);
        form->Create({});
        form->show();
        auto *insight = static_cast<TCodeInsightServices *>(Services().CodeInsight);
        ASSERT_NE(insight, nullptr);
        commands = insight->Beautifier;
        ASSERT_NE(commands, nullptr);
        commands->ShowError = [this](const QString &text) { errors << text; };
        commands->ShowWarning = [this](const QString &text) { warnings << text; };
    }
    void closeWindow()
    {
        if (!form)
            return;
        prompts.saveChanges.always(IDocumentPrompts::Answer::No);
        form->Documents->CloseAll();
        form.reset();
        commands = nullptr;
    }
    EditorControl *open(const QString &name, const QByteArray &content)
    {
        return openWritten(*form, dir.filePath(name), content)->EditMemo;
    }
    // The item of PHP > "Code Beautifier for PHP" with that caption.
    QAction *menuItem(const QString &caption)
    {
        QMenu *php = form->menuBar()->findChild<QMenu *>("MenuItemPHP");
        EXPECT_NE(php, nullptr);
        QMenu *cb = php ? php->findChild<QMenu *>("ItemCB") : nullptr;
        EXPECT_NE(cb, nullptr);
        if (!cb)
            return nullptr;
        EXPECT_EQ(cb->title(), "Code Beautifier for PHP");
        for (QAction *a : cb->actions()) {
            if (a->text() == caption)
                return a;
        }
        ADD_FAILURE() << "no item " << caption.toStdString();
        return nullptr;
    }
    // The item of the PHP toolbar's "PHP Code Beautifier..." button with that caption.
    QAction *toolbarItem(const QString &caption)
    {
        QToolBar *bar = form->findChild<QToolBar *>("ToolbarPHP");
        EXPECT_NE(bar, nullptr);
        for (QAction *button : bar ? bar->actions() : QList<QAction *>()) {
            if (button->text() != "PHP Code Beautifier..." || !button->menu())
                continue;
            for (QAction *a : button->menu()->actions()) {
                if (a->text() == caption)
                    return a;
            }
        }
        ADD_FAILURE() << "no toolbar item " << caption.toStdString();
        return nullptr;
    }

    QTemporaryDir dir;
    ScriptedPrompts prompts;
    std::unique_ptr<TMainForm> form;
    TCodeBeautifierCommands *commands = nullptr;
    QStringList errors;
    QStringList warnings;
};

TEST_F(BeautifierWindow, WithoutADocumentNothingRuns)
{
    start();
    int dialogs = 0;
    commands->RunDialog = [&](TXMLCodeFormatType, const QByteArrayList &) {
        ++dialogs;
        return 2;
    };
    for (const char *caption : {"File", "All Files", "Advanced..."})
        menuItem(caption)->trigger();
    EXPECT_EQ(dialogs, 0);
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(BeautifierWindow, FileFormatsAsOneUndoStepAndDropsTheMarks)
{
    start();
    const QByteArray source = "<?php\nif($a){\nx();\n}\n";
    EditorControl *editor = open("a.php", source);
    editor->setBookmark(1, 2);
    ASSERT_EQ(editor->bookmarkLine(1), 2);
    editor->setCaret(2, 1); // before "(" of "x();"
    QAction *file = menuItem("File");
    ASSERT_NE(file, nullptr);
    ASSERT_TRUE(file->isEnabled());
    file->trigger();
    EXPECT_EQ(editor->allText(), "<?php\nif ($a) {\n    x();\n}\n");
    EXPECT_EQ(editor->bookmarkLine(1), -1);
    EXPECT_EQ(editor->caretLine(), 2);
    EXPECT_EQ(editor->lineText(2).mid(editor->caretColumn()), "();");
    EXPECT_TRUE(errors.isEmpty());
    editor->undo();
    EXPECT_EQ(editor->allText().toUtf8(), source);
    // Formatting text that is already formatted changes nothing, marks included, and
    // says so.
    editor->redo();
    editor->setBookmark(1, 2);
    const bool modified = editor->modified();
    form->statusBar()->clearMessage();
    file->trigger();
    EXPECT_EQ(editor->modified(), modified);
    EXPECT_EQ(editor->bookmarkLine(1), 2);
    EXPECT_EQ(form->statusBar()->currentMessage(), "There is nothing to format in the document.");
    form->statusBar()->clearMessage();
    menuItem("All Files")->trigger();
    EXPECT_EQ(editor->bookmarkLine(1), 2);
    EXPECT_EQ(form->statusBar()->currentMessage(),
              "There is nothing to format in the open documents.");
}

// What follows __halt_compiler(); is the script's data (a phar's archive): PHP > Code
// Beautifier for PHP > File formats the code before it and leaves the data byte for byte,
// the caret where it stood in it.
TEST_F(BeautifierWindow, FileKeepsTheDataAfterHaltCompiler)
{
    start();
    const QByteArray data = " ?>\nplain data\n  <?php }\n";
    EditorControl *editor = open("stub.php", "<?php\nif($a){x();}\n__halt_compiler();" + data);
    editor->setCaret(4, 3);
    menuItem("File")->trigger();
    EXPECT_TRUE(errors.isEmpty());
    const QByteArray text = editor->allText().toUtf8();
    EXPECT_TRUE(text.endsWith("}\n__halt_compiler ();" + data)) << text.constData();
    EXPECT_EQ(editor->lineText(editor->caretLine()).mid(editor->caretColumn()), "?php }");
}

TEST_F(BeautifierWindow, AllFilesShowsTheFailureAndFormatsTheOthers)
{
    start();
    EditorControl *good1 = open("one.php", "<?php\n$a=1;\n");
    const QByteArray broken = "<p>x</p>\n<?php\n$a=1;\n";
    EditorControl *bad = open("bad.php", broken);
    EditorControl *good2 = open("two.php", "<?php\n$b=2;\n");
    bad->setCaret(2, 3);
    QAction *all = toolbarItem("All Files");
    ASSERT_NE(all, nullptr);
    all->trigger();
    EXPECT_EQ(errors, QStringList{"Formatting failed!\nUnexcepted end of file!"});
    EXPECT_EQ(good1->allText(), "<?php\n$a = 1;\n");
    EXPECT_EQ(good2->allText(), "<?php\n$b = 2;\n");
    EXPECT_EQ(bad->allText().toUtf8(), broken);
    EXPECT_EQ(bad->caretLine(), 2);
    // The document that failed came to the front.
    ASSERT_NE(form->ActiveDocument(), nullptr);
    EXPECT_EQ(form->ActiveDocument()->EditMemo, bad);
}

TEST_F(BeautifierWindow, ALongRunShowsAndHidesTheProgressWindow)
{
    start();
    QByteArray big = "<?php\n";
    for (int i = 0; i < 3000; ++i)
        big += "if($a){$b=array(1,2,3);}else{foo($c,$d);}\n";
    EditorControl *editor = open("big.php", big);
    // A report at once instead of after half a second, so that the run is long enough.
    commands->Beautifier().ProgressUpdateTime = 0;
    const TCodeFormatCallback shown = commands->Beautifier().OnProgress;
    int visibleReports = 0;
    commands->Beautifier().OnProgress = [&](TCodeFormatCallbackType type, int position, int max) {
        shown(type, position, max);
        TCFProgressForm *window = commands->ProgressForm();
        if (type != cfctHide && window && window->isVisible() &&
            window->windowTitle() == "Code Beautifier")
            ++visibleReports;
    };
    menuItem("File")->trigger();
    EXPECT_GT(visibleReports, 0);
    EXPECT_EQ(commands->ProgressForm(), nullptr);
    EXPECT_TRUE(editor->lineText(2).startsWith("    $b = array("));
}

TEST_F(BeautifierWindow, AdvancedRunsTheDialogAndKeepsItsSettings)
{
    start();
    EditorControl *editor = open("c.php", "<?php\nif($a) x(); // note\n");
    // No profile was chosen yet: the dialog selects "Default"; "if" loses its blank and the
    // current file is formatted with it.
    bool sawDialog = false;
    QTimer::singleShot(0, [&] {
        auto *dlg = qobject_cast<Tdlg_cb *>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        sawDialog = true;
        EXPECT_EQ(dlg->windowTitle(), "Code Beautifier for PHP");
        EXPECT_EQ(dlg->cbProfiles->currentText(), "Default");
        EXPECT_FALSE(dlg->acUp->isEnabled());
        EXPECT_FALSE(dlg->acDown->isEnabled());
        auto *spaceAfterIf = dlg->findChild<QCheckBox *>("cb_chk_SpaceAfterIf");
        ASSERT_NE(spaceAfterIf, nullptr);
        ASSERT_TRUE(spaceAfterIf->isChecked());
        spaceAfterIf->click();
        EXPECT_TRUE(dlg->SynEdit->allText().contains("if($a)"));
        // The preview starts from the document each time: comments come back.
        auto *remove = dlg->findChild<QCheckBox *>("cb_chk_RemoveComments");
        ASSERT_NE(remove, nullptr);
        remove->click();
        EXPECT_FALSE(dlg->SynEdit->allText().contains("// note"));
        remove->click();
        EXPECT_TRUE(dlg->SynEdit->allText().contains("// note"));
        dlg->btn_ok->click();
    });
    menuItem("Advanced...")->trigger();
    ASSERT_TRUE(sawDialog);
    EXPECT_TRUE(editor->allText().startsWith("<?php\n\nif($a)\n    x(); // note"))
        << editor->allText().toStdString();
    EXPECT_EQ(commands->Profiles().LastProfileName(), "Default");
    EXPECT_FALSE(commands->Beautifier().Options.SpaceAfterIf);

    // "Exit" formats nothing and still keeps what was changed on screen.
    QTimer::singleShot(0, [&] {
        auto *dlg = qobject_cast<Tdlg_cb *>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        dlg->findChild<QCheckBox *>("cb_chk_SpaceAfterIf")->click();
        dlg->btn_cancel->click();
    });
    const QString before = editor->allText();
    toolbarItem("Configure PHP Code Beautifier...")->trigger();
    EXPECT_EQ(editor->allText(), before);
    EXPECT_TRUE(commands->Beautifier().Options.SpaceAfterIf);

    // The profiles are written at exit and read at the next start.
    closeWindow();
    const TXMLCodeFormatType saved = LoadCodeFormat(settingsFile());
    EXPECT_EQ(saved.LastProfileName(), "Default");
    const testsupport::ProcessResult lint =
        testsupport::run("xmllint", {"--noout", settingsFile()});
    EXPECT_EQ(lint.exitCode, 0) << lint.err.constData();
}

// The dialog takes its captions from the active language and gives them back when
// the base language returns; its preview is highlighted as PHP.
TEST_F(BeautifierWindow, TheDialogIsTranslatedAndItsPreviewHighlighted)
{
    start();
    TfrmConstants constants;
    TLanguageManager &languages = form->Core().LanguageController;
    constants.SetLanguageManager(&languages);
    const QString folder = dir.filePath("Languages");
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile lng(QDir(folder).filePath("test.lng"));
    ASSERT_TRUE(lng.open(QIODevice::WriteOnly));
    lng.write("[Language]\nName=Test\n[frmCodeBeautifier]\nCaption=Verschönerer\n"
              "btn_ok=&Aktuelle Datei\nbtn_cancel=Ende\ncb_chk_SpaceAfterIf=nach 'if'\n"
              "TabSheet2=Ausgabe\ngbSpaces=Leerzeichen\nlbl_cb_edt_IndentLen=Einrückung\n"
              "Label1=Profil:\nacAdd=Neues Profil\ncbProfiles=nie\n");
    lng.close();
    languages.ScanFolder(folder);
    languages.SetActiveIndex(1);
    open("t.php", "<?php\nif($a) { echo 'x'; }\n");

    bool sawDialog = false;
    QTimer::singleShot(0, [&] {
        auto *dlg = qobject_cast<Tdlg_cb *>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        sawDialog = true;
        const auto texts = [dlg] {
            return std::vector<QString>{
                dlg->windowTitle(),
                dlg->btn_ok->text(),
                dlg->btn_cancel->text(),
                dlg->Button1->text(),
                dlg->findChild<QCheckBox *>("cb_chk_SpaceAfterIf")->text(),
                dlg->PageControl1->tabText(1),
                dlg->PageControl1->tabText(0),
                dlg->findChild<QGroupBox *>("gbSpaces")->title(),
                dlg->findChild<QLabel *>("lbl_cb_edt_IndentLen")->text(),
                dlg->findChild<QLabel *>("Label1")->text(),
                dlg->acAdd->text(),
                dlg->acAdd->toolTip(),
            };
        };
        const std::vector<QString> translated = {"Verschönerer", "&Aktuelle Datei", "Ende",
                                                 "&All files",   "nach 'if'",       "Ausgabe",
                                                 "Profile",      "Leerzeichen",     "Einrückung",
                                                 "Profil:",      "Neues Profil",    "Neues Profil"};
        const std::vector<QString> base = {"Code Beautifier for PHP",
                                           "&Current File",
                                           "Exit",
                                           "&All files",
                                           "after 'if'",
                                           "Output",
                                           "Profile",
                                           "Spaces",
                                           "Indent length",
                                           "Select profile:",
                                           "Add new profile",
                                           "Add new profile"};
        EXPECT_EQ(texts(), translated);
        // The profile list is not translated.
        EXPECT_EQ(dlg->cbProfiles->currentText(), "Default");
        languages.SetActiveIndex(0);
        EXPECT_EQ(texts(), base);

        // The preview is PHP to the web lexer.
        IWebLanguageServices *web = Services().WebLanguage;
        ASSERT_NE(web, nullptr);
        EXPECT_EQ(web->HighlighterNameOf(dlg->SynEdit), "PHP");
        EXPECT_NE(web->GetLanguagesAt(dlg->SynEdit, nullptr, QPoint(2, 1)) & 8u, 0u);
        dlg->btn_cancel->click();
    });
    menuItem("Advanced...")->trigger();
    ASSERT_TRUE(sawDialog);
}

TEST_F(BeautifierWindow, ProfilesFileAtStartAndExit)
{
    // A new settings folder: the window keeps its own values, and writes the "Default"
    // profile at exit.
    start();
    EXPECT_EQ(commands->Beautifier().Options.NewLineAfterPhpStart, -1);
    EXPECT_FALSE(commands->Beautifier().Options.AddNewLineBeforeBrace);
    closeWindow();
    ASSERT_TRUE(QFile::exists(settingsFile()));
    EXPECT_EQ(LoadCodeFormat(settingsFile()).CodeFormatProfiles().Count(), 1);

    // The last chosen profile is applied at start.
    {
        TXMLCodeFormatType doc = NewCodeFormat();
        AddDefaultCodeFormatProfile(doc);
        TXMLCodeFormatProfileType tabs = doc.CodeFormatProfiles().Add();
        tabs.SetProfileName("Tabs");
        tabs.SetBoolOption("indentAsTabs", true);
        doc.SetLastProfileName("Tabs");
        ASSERT_TRUE(doc.SaveToFile(settingsFile()));
    }
    const QByteArray written = testsupport::readFile(settingsFile());
    start();
    EXPECT_TRUE(commands->Beautifier().Options.IndentAsTabs);
    EXPECT_EQ(commands->Beautifier().Options.IndentLen, 4);
    closeWindow();

    // A damaged file is kept aside, the user hears of it once (with the start's other
    // damaged files, in the status bar), and "Default" is used.
    {
        QFile f(settingsFile());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("<codeFormat><lastProfileName>Tabs");
    }
    start();
    auto *told = form->statusBar()->findChild<QToolButton *>("btnDamagedSettings");
    ASSERT_NE(told, nullptr);
    EXPECT_TRUE(told->toolTip().contains(settingsFile() + ".bak")) << told->toolTip().toStdString();
    QApplication::processEvents();
    EXPECT_TRUE(warnings.isEmpty());
    EXPECT_TRUE(QFile::exists(settingsFile() + ".bak"));
    EXPECT_EQ(testsupport::readFile(settingsFile() + ".bak"),
              QByteArray("<codeFormat><lastProfileName>Tabs"));
    EXPECT_EQ(commands->Beautifier().Options, TCodeFormatOptions());
    closeWindow();
    EXPECT_EQ(LoadCodeFormat(settingsFile()).LastProfileName(), "Default");
    Q_UNUSED(written)
}

} // namespace

// PHP > Code Beautifier for PHP > File on a match: one arm a line, as PSR-12 writes it.
TEST_F(BeautifierWindow, FileWritesMatchArmsOneALine)
{
    start();
    EditorControl *editor = open("m.php", "<?php\n$r = match($x){1,2=>'a',default=>self::B};\n");
    QAction *file = menuItem("File");
    ASSERT_NE(file, nullptr);
    file->trigger();
    EXPECT_EQ(editor->allText(),
              "<?php\n$r = match ($x) {\n    1, 2 => 'a',\n    default => self::B\n};\n");
    EXPECT_TRUE(errors.isEmpty());
}
