// The HTML Tidy commands in the real main window, against the real tidier:
// each configuration's result, the script tags, undo and caret, the message
// panel and its jumps, a failed run, an unsaved document and a missing tidier.
#include "app/api/documenthost.h"
#include "app/ui/mainchildform.h"
#include "app/ui/mainform.h"
#include "authoring/ui/registerauthoringpart.h"
#include "platform/ui/editorcontrol.h"
#include "tests/app/scriptedprompts.h"
#include "tools/tidyconfiguration.h"
#include "tools/ui/frmdockdebugtidy.h"
#include "tools/ui/registertoolspart.h"
#include "tools/ui/tidycommands.h"

#include "testsupport.h"
#include "toolcommandanswers.h"

#include <QAction>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {
class TidyWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TMainChildForm::SetPrompts(&prompts);
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("with blank")));
        folder = dir.filePath(QStringLiteral("with blank"));
        form = std::make_unique<TMainForm>(settingsDir.path());
        RegisterToolsPart(*form);
        // The text goes in through the authoring part's insertion channel.
        RegisterAuthoringPart(*form);
        form->Create({});
        form->show();
        commands = form->findChild<TTidyCommands *>();
        ASSERT_NE(commands, nullptr);
    }
    void TearDown() override
    {
        if (form)
            for (TMainChildForm *doc : form->findChildren<TMainChildForm *>())
                doc->EditMemo->setModified(false);
        form.reset();
        TMainChildForm::SetPrompts(nullptr);
    }

    EditorControl *open(const QString &name, const QByteArray &text)
    {
        const QString path = folder + u'/' + name;
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        f.close();
        form->OpenFile(path);
        EXPECT_TRUE(testsupport::waitFor([&] {
            return form->ActiveDocument() && form->ActiveDocument()->GetFileName() == path;
        }));
        return form->ActiveDocument() ? form->ActiveDocument()->EditMemo : nullptr;
    }
    // Runs a command from its menu item and waits until the run has been handled.
    void run(const char *item)
    {
        bool done = false;
        auto c = QObject::connect(commands, &TTidyCommands::RunDone, [&] { done = true; });
        QAction *a = form->findChild<QAction *>(QLatin1String(item));
        ASSERT_NE(a, nullptr) << item;
        a->trigger();
        EXPECT_TRUE(testsupport::waitFor([&] { return done; })) << item;
        QObject::disconnect(c);
    }
    // What the tidier makes of text with the configuration, run here by hand.
    QString tidyByHand(const QByteArray &text, const QString &configuration)
    {
        QTemporaryDir work;
        apply(work.filePath("in.htm"), text);
        apply(work.filePath("cfg.txt"), configuration.toUtf8());
        const auto r =
            testsupport::run("tidy", {"-config", work.filePath("cfg.txt"), "-f",
                                      work.filePath("msg.txt"), "-m", work.filePath("in.htm")});
        EXPECT_TRUE(r.finished);
        EXPECT_LE(r.exitCode, 1);
        return QString::fromUtf8(testsupport::readFile(work.filePath("in.htm")));
    }
    static void apply(const QString &path, const QByteArray &data)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
    }
    QStringList panelRows() const
    {
        QStringList rows;
        for (int i = 0; i < commands->Panel()->Count(); ++i)
            rows << commands->Panel()->Message(i);
        return rows;
    }

    QTemporaryDir settingsDir;
    QTemporaryDir dir;
    QString folder;
    ScriptedPrompts prompts;
    std::unique_ptr<TMainForm> form;
    TTidyCommands *commands = nullptr;
    toolstest::ToolDialogAnswers answers;
};

const QString kLanguageFirst =
    QStringLiteral("<script language=\"javascript\" type=\"text/javascript\">");
const QString kTypeFirst =
    QStringLiteral("<script type=\"text/javascript\" language=\"javascript\">");
} // namespace

// The menu holds the four commands; the panel sits in the window's dock.
TEST_F(TidyWindow, MenuAndPanel)
{
    QMenu *tidy = form->findChild<QMenu *>(QStringLiteral("btnHtmlITidy"));
    ASSERT_NE(tidy, nullptr);
    EXPECT_EQ(tidy->title(), "HTML Tidy");
    QStringList captions;
    for (QAction *a : tidy->actions())
        captions << a->text();
    EXPECT_EQ(captions,
              QStringList({"W3 Standard", "Upgrade to CSS", "Upgrade to XHTML", "Upgrade to XML"}));
    QMenu *tools = form->findChild<QMenu *>(QStringLiteral("MenuTools"));
    ASSERT_NE(tools, nullptr);
    EXPECT_TRUE(tools->actions().contains(tidy->menuAction()));
    QDockWidget *dock = form->findChild<QDockWidget *>(QStringLiteral("frmDockDebugTidy"));
    ASSERT_NE(dock, nullptr);
    TfrmDockDebugTidy *panel = commands->Panel();
    EXPECT_EQ(dock->widget(), panel);
}

// Each command's result is what the tidier makes of the text with that
// configuration, script tags swapped; one undo brings the text back and the
// caret keeps its place. The document's name and folder hold shell characters.
TEST_F(TidyWindow, EachConfigurationGivesTheTidiersResult)
{
    struct Case
    {
        const char *item;
        TTidyCommand command;
        QStringList variant; // lines only this configuration has
    };
    const Case cases[] = {
        {"btnTidyStandard", TTidyCommand::Standard, {}},
        {"btnTidyUpgradeToCSS2", TTidyCommand::Css, {"join-classes: yes", "join-styles: yes"}},
        {"btnTidyUpgradeToXHTML", TTidyCommand::Xhtml, {"output-xhtml: yes"}},
        {"btnTidyUpgradeToXML",
         TTidyCommand::Xml,
         {"output-xml: yes", "add-xml-space: no", "add-xml-decl: yes"}},
    };
    const QByteArray input = testsupport::readFile(testsupport::fixture("tools/tidy/page.html"));
    ASSERT_FALSE(input.isEmpty());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.item);
        const QString configuration = TidyConfiguration(c.command);
        for (const QString &line : c.variant)
            EXPECT_TRUE(configuration.split('\n').contains(line)) << line.toStdString();
        EXPECT_TRUE(configuration.startsWith("quiet: yes\nerror-file: tidy_messages.txt\n"));
        QString expected = tidyByHand(input, configuration);
        ASSERT_FALSE(expected.isEmpty());
        EditorControl *e = open(QStringLiteral("a\"; touch x; \".php"), input);
        ASSERT_NE(e, nullptr);
        e->setCaret(2, 4);
        run(c.item);
        const bool hadLanguageFirst = expected.contains(kLanguageFirst);
        expected = SwapTidyScriptTags(expected, c.command);
        EXPECT_EQ(e->allText(), expected);
        EXPECT_FALSE(e->allText().contains(kLanguageFirst));
        if (c.command != TTidyCommand::Xml) {
            EXPECT_TRUE(hadLanguageFirst);
        }
        EXPECT_TRUE(e->allText().contains(kTypeFirst));
        EXPECT_EQ(e->caretLine(), 2);
        EXPECT_EQ(e->caretColumn(), 4);
        EXPECT_TRUE(panelRows().contains("line 1 column 1 - Warning: missing <!DOCTYPE> "
                                         "declaration"));
        e->undo();
        EXPECT_EQ(e->allText().toUtf8(), input);
        EXPECT_FALSE(e->isUndoAvailable()) << "one undo step";
        EXPECT_FALSE(QFile::exists(folder + "/x"));
        EXPECT_FALSE(QFile::exists(QDir::currentPath() + "/x"));
        form->ActiveDocument()->EditMemo->setModified(false);
        form->ActiveDocument()->close();
    }
    EXPECT_TRUE(answers.boxes.isEmpty()) << answers.boxes.join('\n').toStdString();
    // Nothing is left behind in the document's folder.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files),
              QStringList({QStringLiteral("a\"; touch x; \".php")}));
}

// A message row jumps to its line, first column; a row without a line number
// only brings the file to the front.
TEST_F(TidyWindow, MessagesJumpToTheirLine)
{
    EditorControl *e = open("jump.html", "<p>one\n<p>two\n<p>three <b>x\n<p>four\n");
    ASSERT_NE(e, nullptr);
    run("btnTidyStandard");
    QDockWidget *dock = form->findChild<QDockWidget *>(QStringLiteral("frmDockDebugTidy"));
    EXPECT_TRUE(dock->isVisible());
    const QStringList rows = panelRows();
    ASSERT_FALSE(rows.isEmpty());
    const QString path = folder + "/jump.html";
    for (int i = 0; i < commands->Panel()->Count(); ++i)
        EXPECT_EQ(commands->Panel()->FileName(i), path);
    commands->Panel()->AddMessage("line 3 column 5 - Warning: made up", path);
    commands->Panel()->AddMessage("Info: no line here", path);
    const int lineRow = commands->Panel()->Count() - 2;
    e->setCaret(0, 2);
    QTreeWidget *list = commands->Panel()->lv_tidy_msg;
    emit list->itemDoubleClicked(list->topLevelItem(lineRow), 0);
    EXPECT_EQ(e->caretLine(), 2);
    EXPECT_EQ(e->caretColumn(), 0);
    e->setCaret(1, 1);
    emit list->itemDoubleClicked(list->topLevelItem(lineRow + 1), 0);
    EXPECT_EQ(e->caretLine(), 1);
    EXPECT_EQ(e->caretColumn(), 1);
    EXPECT_TRUE(answers.boxes.isEmpty());
}

// On errors the tidier writes nothing: the messages are listed and the text
// and its undo history stay as they were.
TEST_F(TidyWindow, ErrorsLeaveTheTextAlone)
{
    const QByteArray text = "<html><body><foo>x</foo></body></html>\n";
    EditorControl *e = open("bad.html", text);
    ASSERT_NE(e, nullptr);
    run("btnTidyStandard");
    EXPECT_EQ(e->allText().toUtf8(), text);
    EXPECT_FALSE(e->isUndoAvailable());
    EXPECT_TRUE(panelRows().contains("line 1 column 13 - Error: <foo> is not recognized!"))
        << panelRows().join('\n').toStdString();
}

// A document without a file is saved first: the message, then the save dialog.
TEST_F(TidyWindow, UnsavedDocumentIsSavedFirst)
{
    ASSERT_NE(form->DocumentHost().NewDocument("Untitled 1", "<p>x"), nullptr);
    form->findChild<QAction *>(QStringLiteral("btnTidyUpgradeToXHTML"))->trigger();
    EXPECT_EQ(answers.boxes, QStringList({"The file must be saved in order to tidy it."}));
    EXPECT_EQ(prompts.saveAsName.asked.size(), 1);
    EXPECT_EQ(form->ActiveDocument()->EditMemo->allText(), "<p>x");
    EXPECT_EQ(commands->Panel()->Count(), 0);
}

// Without the tidier beside the program or on PATH the user is told so.
TEST_F(TidyWindow, MissingTidier)
{
    EditorControl *e = open("t.html", "<p>x\n");
    ASSERT_NE(e, nullptr);
    const QByteArray path = qgetenv("PATH");
    QTemporaryDir empty;
    qputenv("PATH", empty.path().toUtf8());
    form->findChild<QAction *>(QStringLiteral("btnTidyStandard"))->trigger();
    qputenv("PATH", path);
    EXPECT_EQ(answers.boxes, QStringList({"HTML Tidy (tidy.exe) could not be found!"}));
    EXPECT_EQ(e->allText(), "<p>x\n");
}
