#include "app/services/services.h"
#include "app/singleinstance.h"
#include "app/ui/documenthighlighters.h"
#include "app/ui/documenttabs.h"
#include "app/ui/editortoolbar.h"
#include "app/ui/highlightermenu.h"
#include "app/ui/mainchildform.h"
#include "app/ui/mainform.h"
#include "base/settingsstore.h"
#include "codeinsight/codefilecontainer.h"
#include "codeinsight/codeinsight.h"
#include "codeinsight/codemanager.h"
#include "codeinsight/ui/codecompletionimages.h"
#include "codeinsight/ui/codecompletionpopup.h"
#include "codeinsight/ui/codeeditorcaret.h"
#include "codeinsight/ui/codeinsightservices.h"
#include "codeinsight/ui/codeparamhint.h"
#include "codeinsight/ui/editorcodemanager.h"
#include "codeinsight/ui/frmglobalcodefilter.h"
#include "codeinsight/ui/registercodeinsightpart.h"
#include "debugger/ui/registerdebuggerpart.h"
#include "panels/api/ipanelservices.h"
#include "panels/ui/registerpanelspart.h"
#include "platform/ui/editorcontrol.h"
#include "weblang/api/iweblanguageservices.h"
#include "weblang/ui/registerweblangpart.h"

#include "phpchaincases.h"
#include "qtprint.h"
#include "tests/app/openwritten.h"
#include "tests/app/scriptedfilecommandprompts.h"
#include "tests/app/scriptedprompts.h"
#include "testsupport.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QScopeGuard>
#include <QSet>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <thread>
#include <vector>

// Completion and parameter hints typed into the real main window, with the built-in
// definitions read from "Data" beside the program as the running program reads them.
namespace {

// Counts the parses of the current file as they are handed to the window, beside the
// listener already there, which it puts back when it goes.
class ParseArrivals
{
public:
    explicit ParseArrivals(TCodeManager &manager)
        : m_manager(manager)
        , m_before(manager.OnCurrentParsed)
    {
        m_manager.OnCurrentParsed = [this] {
            if (m_before)
                m_before();
            ++m_count;
        };
    }
    ~ParseArrivals() { m_manager.OnCurrentParsed = m_before; }
    ParseArrivals(const ParseArrivals &) = delete;
    ParseArrivals &operator=(const ParseArrivals &) = delete;

    // Waits until a parse of the text with the keys sent so far has been handled: the parse
    // running now may have read the text before them, the one after it has them, and its
    // arrival is told once the wait is over.
    bool WaitForAParseOfTheKeys()
    {
        if (!m_manager.WaitForCurrentFile(60000) || !m_manager.WaitForCurrentFile(60000))
            return false;
        const int seen = m_count;
        return testsupport::waitFor([&] { return m_count > seen; }, 60000);
    }

private:
    TCodeManager &m_manager;
    const std::function<void()> m_before;
    int m_count = 0;
};

class CompletionWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TMainChildForm::SetPrompts(&prompts);
        const QString data = dir.filePath("Data");
        ASSERT_TRUE(QDir().mkpath(data));
        for (const char *name :
             {"xmlPhp.xml", "html_attr.xml", "xmlJavaScript-base.xml", "xmlJavaScript-webapi.xml"})
            ASSERT_TRUE(QFile::copy(QStringLiteral(VELMORA_SOURCE_DIR "/data/") + name,
                                    QDir(data).filePath(name)));
        form = std::make_unique<TMainForm>(dir.path());
        RegisterWebLangPart(*form);
        RegisterCodeInsightPart(*form);
        // The background check lints through the debugger's interpreter commands.
        RegisterDebuggerPart(*form);
        RegisterPanelsPart(*form);
        form->Create(StartParameters());
        form->Settings().setValue(Settings::chkxDebugServer_Checked, false);
        form->show();
        auto *insight = static_cast<TCodeInsightServices *>(Services().CodeInsight);
        ASSERT_NE(insight, nullptr);
        manager = &insight->Manager();
        manager->ShowError = [this](const QString &text) { errors << text; };
    }
    // The files the window is started with, as from the command line.
    virtual QStringList StartParameters() { return {}; }
    void TearDown() override
    {
        prompts.saveChanges.always(IDocumentPrompts::Answer::No);
        form->Documents->CloseAll();
        form.reset();
        TMainChildForm::SetPrompts(nullptr);
    }
    // Opens a file with the caret at its end.
    // "big.php": functions up to the size over which a key no longer waits for a parse,
    // then TAIL; opened with the default completion options and parsed once (null when
    // the parse does not come). A name ending in ".html" gets paragraphs instead.
    EditorControl *openLarge(const QByteArray &tail, const QString &name = "big.php")
    {
        manager->SetCompletionOptions(DefaultCompletionOptions);
        const bool page = name.endsWith(".html");
        QByteArray content = page ? "<html><body>\n" : "<?php\n";
        for (int i = 0; content.size() <= manager->WaitForParseUpTo; ++i)
            content +=
                page ? "<p>filler " + QByteArray::number(i) + "</p>\n"
                     : "function filler" + QByteArray::number(i) + "($p) { return $p + 1; }\n";
        EditorControl *editor = open(name, content + tail);
        const QString path = dir.filePath(name);
        const bool parsed = testsupport::waitFor(
            [&] { return manager->Manager().StateOf(path) == TCodeManager::cfsParsed; }, 60000);
        return parsed ? editor : nullptr;
    }

    EditorControl *open(const QString &name, const QByteArray &content)
    {
        EditorControl *editor = openWritten(*form, dir.filePath(name), content)->EditMemo;
        form->activateWindow();
        QApplication::setActiveWindow(form.get());
        editor->setFocus();
        const int last = editor->lineCount() - 1;
        editor->setCaret(last, int(editor->lineUtf8(last).size()));
        EXPECT_TRUE(testsupport::waitFor([&] { return manager->CurrentEditor() == editor; }));
        return editor;
    }
    TCodeCompletionPopup &popup() { return manager->Popup(); }
    QString caretLine(EditorControl *editor) { return editor->lineText(editor->caretLine()); }
    // Types text key by key, letters beyond ASCII included.
    static void type(EditorControl *editor, const QString &text)
    {
        for (const QChar c : text) {
            QKeyEvent press(QEvent::KeyPress,
                            c.isLetter() && c.unicode() < 128
                                ? Qt::Key_A + (c.toUpper().unicode() - 'A')
                                : Qt::Key_unknown,
                            Qt::NoModifier, QString(c));
            QApplication::sendEvent(editor, &press);
            QKeyEvent release(QEvent::KeyRelease, press.key(), Qt::NoModifier, QString(c));
            QApplication::sendEvent(editor, &release);
        }
    }
    static void ctrlSpace(EditorControl *editor)
    {
        QTest::keyClick(editor, Qt::Key_Space, Qt::ControlModifier);
    }

    QTemporaryDir dir;
    ScriptedPrompts prompts;
    std::unique_ptr<TMainForm> form;
    TEditorCodeManager *manager = nullptr;
    QStringList errors;
};

TEST_F(CompletionWindow, CtrlSpaceListsBuiltInAndDeclaredFunctionsAndAcceptsAsOneUndoStep)
{
    EditorControl *editor = open("a.php", "<?php\nfunction my_helper($first, $second) {}\n\nstr");
    ctrlSpace(editor);
    ASSERT_TRUE(popup().IsShown());
    EXPECT_EQ(caretLine(editor), "str"); // no blank typed
    const QStringList rows = popup().Rows();
    EXPECT_TRUE(rows.contains("function strlen(string $string)")) << rows.join('\n').toStdString();
    EXPECT_FALSE(rows.contains("function my_helper(first, second)"));
    // Typing goes on filtering the list.
    QTest::keyClicks(editor, "len");
    ASSERT_TRUE(popup().IsShown());
    EXPECT_EQ(popup().Rows().value(popup().FocusedRow()), "function strlen(string $string)");
    EXPECT_FALSE(popup().Documentation().isEmpty());
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_FALSE(popup().IsShown());
    EXPECT_EQ(caretLine(editor), "strlen()");
    EXPECT_EQ(editor->caretColumn(), 7); // between the parentheses
    editor->undo();
    EXPECT_EQ(caretLine(editor), "strlen");

    // The document's own function is offered too.
    editor->setLineText(editor->caretLine(), "my_");
    editor->setCaret(editor->caretLine(), 3);
    ctrlSpace(editor);
    ASSERT_TRUE(popup().IsShown());
    EXPECT_EQ(popup().Rows(), QStringList{"function my_helper(first, second)"});
    QTest::keyClick(editor, Qt::Key_Escape);
    EXPECT_FALSE(popup().IsShown());
    EXPECT_EQ(caretLine(editor), "my_");

    // A window command's key closes the list and still runs the command.
    ctrlSpace(editor);
    ASSERT_TRUE(popup().IsShown());
    bool ran = false;
    QAction command(QStringLiteral("Test command"), form.get());
    command.setShortcut(QKeySequence(Qt::CTRL | Qt::Key_K));
    form->addAction(&command);
    QObject::connect(&command, &QAction::triggered, [&ran] { ran = true; });
    QTest::keyClick(editor, Qt::Key_K, Qt::ControlModifier);
    EXPECT_FALSE(popup().IsShown());
    EXPECT_TRUE(ran);
}

TEST_F(CompletionWindow, TheListKeysMoveFilterAndCloseAsTheirTableSays)
{
    // The switches as the code manager starts with them.
    manager->SetCompletionOptions(DefaultCompletionOptions);
    EditorControl *editor = open("k.php", "<?php\n$x = arr");
    ctrlSpace(editor);
    ASSERT_TRUE(popup().IsShown());
    const QStringList all = popup().Rows();
    ASSERT_GT(all.size(), 2);
    EXPECT_EQ(popup().FocusedRow(), 0);
    QTest::keyClick(editor, Qt::Key_Down);
    EXPECT_EQ(popup().FocusedRow(), 1);
    EXPECT_EQ(caretLine(editor), "$x = arr"); // the list's key, not the editor's
    // Backspace narrows the filter and deletes in the editor.
    QTest::keyClick(editor, Qt::Key_Backspace);
    EXPECT_EQ(caretLine(editor), "$x = ar");
    EXPECT_GT(popup().Rows().size(), all.size());
    // A word-break character accepts the focused entry and is typed after it.
    QTest::keyClicks(editor, "ray_key_e");
    EXPECT_EQ(popup().Rows().value(popup().FocusedRow()).section('(', 0, 0),
              "function array_key_exists");
    QTest::keyClick(editor, Qt::Key_Tab);
    EXPECT_FALSE(popup().IsShown());
    EXPECT_TRUE(caretLine(editor).startsWith("$x = array_key_exists("));
    // Backspace with an empty filter closes and still deletes.
    editor->setLineText(editor->caretLine(), "$x = ");
    editor->setCaret(editor->caretLine(), 5);
    ctrlSpace(editor);
    ASSERT_TRUE(popup().IsShown());
    QTest::keyClick(editor, Qt::Key_Backspace);
    EXPECT_FALSE(popup().IsShown());
    EXPECT_EQ(caretLine(editor), "$x =");
}

TEST_F(CompletionWindow, TriggerCharactersOpenMembersAndVariables)
{
    manager->SetCompletionOptions(DefaultCompletionOptions);
    EditorControl *editor = open("c.php", "<?php\n"
                                          "class Base { public $shared; protected function "
                                          "inner() {} private function secret() {} }\n"
                                          "class Child extends Base {\n"
                                          "  public function run($größe) {\n"
                                          "    \n"
                                          "  }\n"
                                          "}\n");
    editor->setCaret(4, 4);
    QTest::keyClicks(editor, "$this-");
    QTest::keyClick(editor, Qt::Key_Greater, Qt::ShiftModifier);
    ASSERT_TRUE(testsupport::waitFor([&] { return popup().IsShown(); }));
    QStringList rows = popup().Rows();
    rows.sort();
    // Inherited protected members are reachable from the child, private ones are not.
    EXPECT_TRUE(rows.contains("protected function inner()")) << rows.join('\n').toStdString();
    EXPECT_TRUE(rows.contains("public function run(größe)"));
    EXPECT_TRUE(rows.contains("public var $shared"));
    EXPECT_FALSE(rows.join(' ').contains("secret"));
    QTest::keyClick(editor, Qt::Key_Escape);

    // "$" opens the variables in scope; a non-ASCII name is replaced whole.
    editor->setLineText(4, "    ");
    editor->setCaret(4, 4);
    QTest::keyClicks(editor, "$");
    ASSERT_TRUE(testsupport::waitFor([&] { return popup().IsShown(); }));
    type(editor, "grö");
    ASSERT_EQ(popup().Rows().value(popup().FocusedRow()), "var $größe");
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(caretLine(editor), "    $größe");
}

// The parse takes the editor's text a part at a time, each part a step of the window's own
// with its other events between: a large file's whole copy held the window. A change between
// two parts (typed, or the same length replaced) is in the copy that comes out.
TEST_F(CompletionWindow, TheParseTakesTheEditorsTextAPartAtATime)
{
    QByteArray content = "<?php\n";
    for (int i = 0; i < 20; ++i)
        content += "function part" + QByteArray::number(i) + "($p) { return $p; }\n";
    EditorControl *editor = open("parts.php", content);
    TCodeManager &parses = manager->Manager();
    const QString path = dir.filePath("parts.php");
    ASSERT_TRUE(testsupport::waitFor(
        [&] { return parses.StateOf(path) == TCodeManager::cfsParsed; }, 60000));
    manager->TextPartBytes = 64;
    const auto copyPart = parses.OnCopyEditorTextPart;
    const auto text = [&] {
        const long length = editor->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
        QByteArray bytes(length, '\0');
        if (length)
            editor->SendScintilla(QsciScintillaBase::SCI_GETTEXTRANGE, 0L, length, bytes.data());
        return bytes;
    };
    {
        TCodeManager::TEditorTextCopy copy;
        int steps = 0;
        int done = 0;
        do {
            done = copyPart(editor, copy);
            ++steps;
        } while (done == 0 && steps < 1000);
        EXPECT_EQ(done, 1);
        EXPECT_EQ(steps, (content.size() + 63) / 64);
        EXPECT_EQ(copy.Text, content);
    }
    struct ChangeCase
    {
        const char *name;
        std::function<void()> change;
    };
    const ChangeCase changes[] = {
        {"typed", [&] { type(editor, "x"); }},
        {"the same length replaced",
         [&] {
             editor->SendScintilla(QsciScintillaBase::SCI_SETTARGETRANGE, 6L, 14L);
             editor->SendScintilla(QsciScintillaBase::SCI_REPLACETARGET, -1L, "FUNCTION");
         }},
        {"the same length replaced in one notice",
         [&] {
             const QByteArray now = text();
             const long one = long(now.indexOf("part1("));
             const long two = long(now.indexOf("part2("));
             editor->replaceInLines("PARTPART", {{one, one + 4, 0, 4}, {two, two + 4, 4, 4}},
                                    true);
         }},
    };
    for (const ChangeCase &c : changes) {
        TCodeManager::TEditorTextCopy copy;
        ASSERT_EQ(copyPart(editor, copy), 0) << c.name;
        const QByteArray before = text();
        c.change();
        ASSERT_NE(text(), before) << c.name;
        // The copy goes on a part at a time from the first change, whole in the end.
        int done = 0;
        for (int steps = 0; done == 0 && steps < 1000; ++steps)
            done = copyPart(editor, copy);
        EXPECT_EQ(done, 1) << c.name;
        EXPECT_EQ(copy.Text, text()) << c.name;
    }

    // The parse thread goes through the parts, and the window's events run between them.
    editor->SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
    editor->SendScintilla(QsciScintillaBase::SCI_REPLACESEL, 0UL, "\nfunction added() {}\n");
    int parts = 0;
    bool eventBetween = false;
    bool posted = false;
    parses.OnCopyEditorTextPart = [&](TCodeManager::TEditor handle,
                                      TCodeManager::TEditorTextCopy &copy) {
        if (++parts == 1)
            QTimer::singleShot(0, editor, [&] { posted = true; });
        else if (parts == 2)
            eventBetween = posted;
        return copyPart(handle, copy);
    };
    const auto functions = [&] {
        QStringList names;
        parses.ReadCurrentFile([&](TCodeFileContainer *file) {
            if (file->Php)
                for (const TCodeItem *f : file->Php->Items(cplFunctions))
                    names << QString::fromUtf8(f->Name);
        });
        return names;
    };
    parses.RequeueCurrentFile();
    EXPECT_TRUE(testsupport::waitFor([&] { return functions().contains("added"); }, 60000))
        << functions().join(' ').toStdString();
    parses.OnCopyEditorTextPart = copyPart;
    EXPECT_GE(parts, int(text().size() / 64));
    EXPECT_TRUE(eventBetween);
}

// A file too large to parse again while the key waits: "$" returns at once, and the
// variables are listed when the new parse arrives, the name typed meanwhile as their filter.
// A list the user left before then stays shut.
TEST_F(CompletionWindow, InALargeFileDollarListsTheVariablesWhenTheNewParseArrives)
{
    EditorControl *editor = openLarge("class Runner {\nfunction run($given) {\n  \n}\n}\n");
    ASSERT_NE(editor, nullptr);
    TCodeManager &parses = manager->Manager();
    const int body = editor->lineCount() - 4;

    // The variable declared just now is in the parse the list waits for.
    editor->setLineText(body, "  $fresh = 1; ");
    editor->setCaret(body, 14);
    QTest::keyClicks(editor, "$");
    EXPECT_FALSE(popup().IsShown());
    type(editor, "fr");
    ASSERT_TRUE(testsupport::waitFor([&] { return popup().IsShown(); }, 60000));
    EXPECT_TRUE(popup().Rows().contains("var $fresh")) << popup().Rows().join('\n').toStdString();
    EXPECT_FALSE(popup().Rows().join(' ').contains("filler"));
    type(editor, "e");
    EXPECT_EQ(popup().Rows().value(popup().FocusedRow()), "var $fresh");
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(caretLine(editor), "  $fresh = 1; $fresh");

    // The method's parameter and "$this", which a parse leaves to be made when the method
    // is first looked into, come with each new parse too.
    for (const QString name : {"$given", "$this"}) {
        SCOPED_TRACE(name.toStdString());
        editor->setLineText(body, "  $fresh = 1; ");
        editor->setCaret(body, 14);
        QTest::keyClicks(editor, "$");
        type(editor, name.mid(1, 2));
        ASSERT_TRUE(testsupport::waitFor([&] { return popup().IsShown(); }, 60000));
        EXPECT_TRUE(popup().Rows().contains("var " + name))
            << popup().Rows().join('\n').toStdString();
        QTest::keyClick(editor, Qt::Key_Escape);
    }

    ParseArrivals arrivals(parses);
    struct LeftCase
    {
        const char *name;
        const char *typed;
        QList<Qt::Key> keys;
    };
    const LeftCase cases[] = {
        {"Escape", "$f", {Qt::Key_Escape}},
        {"a space after the name", "$f ", {}},
        {"the caret out of the word and back",
         "$f",
         {Qt::Key_Left, Qt::Key_Left, Qt::Key_Right, Qt::Key_Right}},
        {"the name and its \"$\" deleted", "$f", {Qt::Key_Backspace, Qt::Key_Backspace}},
    };
    for (const LeftCase &c : cases) {
        SCOPED_TRACE(c.name);
        editor->setLineText(body, "  $fresh = 1; ");
        editor->setCaret(body, 14);
        QTest::keyClicks(editor, c.typed);
        for (const Qt::Key key : c.keys)
            QTest::keyClick(editor, key);
        ASSERT_TRUE(arrivals.WaitForAParseOfTheKeys());
        EXPECT_FALSE(popup().IsShown()) << popup().Rows().join('\n').toStdString();
        QTest::keyClick(editor, Qt::Key_Escape);
    }
}

// "->", Ctrl+Space and the parameter hint in a large file: the key returns at once, and
// the list or hint shows when the parse of the text typed arrives, with what was declared
// just now. A list the user left before then stays shut.
TEST_F(CompletionWindow, InALargeFileMembersTheShortcutAndTheHintShowWhenTheNewParseArrives)
{
    EditorControl *editor = openLarge("class Box {\n  public function run() {\n    \n  }\n}\n");
    ASSERT_NE(editor, nullptr);
    TCodeManager &parses = manager->Manager();
    const int classLine = editor->lineCount() - 6;
    const int body = editor->lineCount() - 4;
    ASSERT_EQ(editor->lineText(classLine), "class Box {");
    // Declared now: only the parse the list waits for knows them.
    editor->setLineText(classLine, "class Box { public function freshly($size) {}");
    editor->setLineText(1, "function freshFunction($first, $second) {}");
    // "->" lists the members, and the member typed meanwhile is the list's filter.
    editor->setLineText(body, "    $this-");
    editor->setCaret(body, 10);
    QTest::keyClick(editor, Qt::Key_Greater, Qt::ShiftModifier);
    EXPECT_FALSE(popup().IsShown());
    type(editor, "fr");
    ASSERT_TRUE(testsupport::waitFor([&] { return popup().IsShown(); }, 60000));
    EXPECT_EQ(popup().Rows(), QStringList{"public function freshly(size)"});
    QTest::keyClick(editor, Qt::Key_Escape);

    // Ctrl+Space lists the functions, the new one among them.
    editor->setLineText(body, "    freshF");
    editor->setCaret(body, 10);
    ctrlSpace(editor);
    EXPECT_FALSE(popup().IsShown());
    ASSERT_TRUE(testsupport::waitFor([&] { return popup().IsShown(); }, 60000));
    EXPECT_EQ(popup().Rows(), QStringList{"function freshFunction(first, second)"});
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(caretLine(editor), "    freshFunction()");

    // The hint of the call the caret stands in.
    editor->setLineText(body, "    freshFunction(1, ");
    editor->setCaret(body, 21);
    QTest::keyClick(editor, Qt::Key_Space, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_FALSE(manager->ParamHint().isVisible());
    ASSERT_TRUE(testsupport::waitFor([&] { return manager->ParamHint().isVisible(); }, 60000));
    EXPECT_EQ(manager->ParamHint().ParamIndex(), 1);
    QTest::keyClick(editor, Qt::Key_Escape);

    ParseArrivals arrivals(parses);
    // Left before the parse: by Escape after "->", by the caret leaving after Ctrl+Space.
    for (const bool shortcut : {false, true}) {
        SCOPED_TRACE(shortcut ? "Ctrl+Space" : "->");
        editor->setLineText(body, shortcut ? "    fr" : "    $this-");
        editor->setCaret(body, shortcut ? 6 : 10);
        if (shortcut) {
            ctrlSpace(editor);
            QTest::keyClick(editor, Qt::Key_Left);
        } else {
            QTest::keyClick(editor, Qt::Key_Greater, Qt::ShiftModifier);
            QTest::keyClick(editor, Qt::Key_Escape);
        }
        ASSERT_TRUE(arrivals.WaitForAParseOfTheKeys());
        EXPECT_FALSE(popup().IsShown()) << popup().Rows().join('\n').toStdString();
        QTest::keyClick(editor, Qt::Key_Escape);
    }
}

// The class and id values of a start tag in a large page: the key returns at once, and the
// values are listed when the parse of the text typed arrives, with what the page's style
// sheet declared just now. A list the user left before then stays shut.
TEST_F(CompletionWindow, InALargePageClassAndIdValuesShowWhenTheNewParseArrives)
{
    EditorControl *editor =
        openLarge("<style>\n.old { }\n#oldId { }\n</style>\n<div>\n", "big.html");
    ASSERT_NE(editor, nullptr);
    TCodeManager &parses = manager->Manager();
    const int classLine = editor->lineCount() - 5;
    const int body = editor->lineCount() - 2;
    ASSERT_EQ(editor->lineText(classLine), ".old { }");
    editor->setLineText(classLine, ".freshClass { } .old { }");
    editor->setLineText(classLine + 1, "#freshId { } #oldId { }");

    // The attribute's name accepted from its list writes class="" and asks for the values.
    editor->setLineText(body, "<div");
    editor->setCaret(body, 4);
    QTest::keyClicks(editor, " ");
    ASSERT_TRUE(testsupport::waitFor([&] { return popup().IsShown(); }));
    type(editor, "clas");
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(caretLine(editor), "<div class=\"\"");
    EXPECT_FALSE(popup().IsShown());
    type(editor, "fr");
    ASSERT_TRUE(testsupport::waitFor([&] { return popup().IsShown(); }, 60000));
    EXPECT_EQ(popup().Rows(), QStringList{"freshClass"});
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(caretLine(editor), "<div class=\"freshClass\"");

    // Ctrl+Space in an id's value.
    editor->setLineText(body, "<div id=\"");
    editor->setCaret(body, 9);
    ctrlSpace(editor);
    EXPECT_FALSE(popup().IsShown());
    ASSERT_TRUE(testsupport::waitFor([&] { return popup().IsShown(); }, 60000));
    EXPECT_TRUE(popup().Rows().contains("freshId")) << popup().Rows().join('\n').toStdString();
    EXPECT_TRUE(popup().Rows().contains("oldId"));
    QTest::keyClick(editor, Qt::Key_Escape);

    ParseArrivals arrivals(parses);
    // Left before the parse: by Escape, by the caret leaving the value.
    for (const Qt::Key key : {Qt::Key_Escape, Qt::Key_Left}) {
        SCOPED_TRACE(key == Qt::Key_Escape ? "Escape" : "Left");
        editor->setLineText(body, "<div class=\"");
        editor->setCaret(body, 12);
        ctrlSpace(editor);
        QTest::keyClick(editor, key);
        ASSERT_TRUE(arrivals.WaitForAParseOfTheKeys());
        EXPECT_FALSE(popup().IsShown()) << popup().Rows().join('\n').toStdString();
        QTest::keyClick(editor, Qt::Key_Escape);
    }
}

// Ctrl+click in a large file: the click returns at once, and the caret goes to the
// declaration when the parse of the text typed arrives, with nothing selected. A key or a
// move of the caret before then drops the jump.
TEST_F(CompletionWindow, InALargeFileCtrlClickJumpsWhenTheNewParseArrives)
{
    int lists = 0;
    TfrmGlobalCodeFilter::ScriptedRun = [&lists](TfrmGlobalCodeFilter &list) {
        ++lists;
        list.reject();
    };
    const auto noList = qScopeGuard([] { TfrmGlobalCodeFilter::ScriptedRun = nullptr; });
    EditorControl *editor = openLarge("freshTarget(1);\n");
    ASSERT_NE(editor, nullptr);
    TCodeManager &parses = manager->Manager();
    const int call = editor->lineCount() - 2;
    ASSERT_EQ(editor->lineText(call), "freshTarget(1);");
    // Declared now: only the parse the jump waits for knows it.
    editor->setLineText(1, "function freshTarget($a) { return $a; }");
    const auto ctrlClick = [editor](int line, int column) {
        const long at = editor->positionAt(line, column);
        const QPoint pixel(
            int(editor->SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0L, at)) + 2,
            int(editor->SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0L, at)) + 3);
        QTest::mouseClick(editor->viewport(), Qt::LeftButton, Qt::ControlModifier, pixel);
    };
    editor->setCaret(call, 0);
    ctrlClick(call, 4);
    EXPECT_EQ(editor->caretLine(), call);
    ASSERT_TRUE(testsupport::waitFor([&] { return editor->caretLine() == 1; }, 60000));
    EXPECT_EQ(editor->caretColumn(), 9);
    EXPECT_FALSE(editor->hasSelection());
    EXPECT_EQ(lists, 0);

    ParseArrivals arrivals(parses);
    for (const Qt::Key key : {Qt::Key_Escape, Qt::Key_Right, Qt::Key_F}) {
        SCOPED_TRACE(int(key));
        editor->setLineText(call, "freshTarget(1);");
        editor->setCaret(call, 0);
        ctrlClick(call, 4);
        QTest::keyClick(editor, key);
        const int caret = editor->caretColumn();
        ASSERT_TRUE(arrivals.WaitForAParseOfTheKeys());
        EXPECT_EQ(editor->caretLine(), call);
        EXPECT_EQ(editor->caretColumn(), caret);
    }
    EXPECT_EQ(lists, 0);
}

// Each chain of the table is typed into the fixture's method, "->" opens the list, and the
// methods and properties listed are those PHP reports for the chain's value there.
TEST_F(CompletionWindow, ChainsOfferTheMembersOfTheClassPhpGivesTheirValue)
{
    manager->SetCompletionOptions(DefaultCompletionOptions);
    QFile f(phpchains::Fixture);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    EditorControl *editor = open("chains.php", text);
    int line = 0;
    while (line < editor->lineCount() && editor->lineUtf8(line) != "        // caret")
        ++line;
    ASSERT_LT(line, editor->lineCount());
    const long start = editor->positionAt(line, 0);
    const QByteArray caretLine = editor->lineUtf8(line);
    for (const char *chain : phpchains::Chains) {
        SCOPED_TRACE(chain);
        const phpchains::Answer php = phpchains::AskPhp(chain);
        ASSERT_TRUE(php.Error.isEmpty()) << php.Error.toStdString();

        const QByteArray typed = "        " + QByteArray(chain) + "-";
        editor->replaceRange(start, start + caretLine.size(), typed);
        int y = 0;
        int x = 0;
        editor->lineColumnAt(start + typed.size(), &y, &x);
        editor->setCaret(y, x);
        QTest::keyClick(editor, Qt::Key_Greater, Qt::ShiftModifier);
        ASSERT_TRUE(testsupport::waitFor([&] { return popup().IsShown(); }));
        QStringList methods;
        QStringList properties;
        for (const QString &row : popup().Rows()) {
            if (const qsizetype at = row.indexOf(QLatin1String("function ")); at >= 0) {
                const QString rest = row.mid(at + 9);
                methods << rest.left(rest.indexOf(QLatin1Char('('))).remove(QLatin1Char('&'));
            } else if (const qsizetype dollar = row.indexOf(QLatin1String(" $")); dollar >= 0) {
                properties << row.mid(dollar + 2);
            }
        }
        methods.sort();
        properties.sort();
        EXPECT_EQ(methods, php.Methods) << "class " << php.Class.toStdString();
        EXPECT_EQ(properties, php.Properties) << "class " << php.Class.toStdString();
        QTest::keyClick(editor, Qt::Key_Escape);
        ASSERT_TRUE(testsupport::waitFor([&] { return !popup().IsShown(); }));
        editor->replaceRange(start, start + typed.size() + 1, caretLine);
    }
}

// In a doc comment "@" lists the tags alone, and Enter on a tag typed in part writes the tag;
// a function the comment names is written without a call's brackets.
TEST_F(CompletionWindow, DocCommentsTakeTagsAfterTheAtSignAndFunctionNamesWithoutBrackets)
{
    manager->SetCompletionOptions(DefaultCompletionOptions | (1u << ccoPhpAddClosingBraceAtEnd));
    EditorControl *editor = open("doc.php", "<?php\n/**\n * \n */\nfunction probe() {}\n");
    editor->setCaret(2, 3);
    QTest::keyClicks(editor, "@");
    ASSERT_TRUE(testsupport::waitFor([&] { return popup().IsShown(); }));
    const QStringList tags = popup().Rows();
    EXPECT_GT(tags.size(), 20);
    for (const QString &row : tags)
        EXPECT_TRUE(row.startsWith(QLatin1String("phpDocumentor"))) << row.toStdString();
    QTest::keyClicks(editor, "file");
    ASSERT_TRUE(popup().IsShown());
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_FALSE(popup().IsShown());
    EXPECT_EQ(editor->text(), "<?php\n/**\n * @filesource\n */\nfunction probe() {}\n");

    editor->setLineText(2, " * @see file_put_c");
    editor->setCaret(2, 18);
    ctrlSpace(editor);
    ASSERT_TRUE(popup().IsShown());
    EXPECT_TRUE(popup().Rows().value(popup().FocusedRow()).startsWith("function file_put_contents"))
        << popup().Rows().join('\n').toStdString();
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_FALSE(popup().IsShown());
    EXPECT_EQ(editor->text(), "<?php\n/**\n * @see file_put_contents\n */\nfunction probe() {}\n");
}

// A blank after "instanceof" opens the classes and interfaces, nothing a call or a constant
// would be.
TEST_F(CompletionWindow, ABlankAfterInstanceofListsClassesAndInterfaces)
{
    manager->SetCompletionOptions(DefaultCompletionOptions);
    EditorControl *editor = open("is.php", "<?php\n$a = new ArrayObject();\nif ($a instanceof");
    QTest::keyClicks(editor, " ");
    ASSERT_TRUE(testsupport::waitFor([&] { return popup().IsShown(); }));
    const QStringList rows = popup().Rows();
    EXPECT_TRUE(rows.contains("interface Countable")) << rows.join('\n').toStdString();
    EXPECT_TRUE(rows.contains("class Exception"));
    for (const QString &row : rows)
        EXPECT_FALSE(row.startsWith("function") || row.startsWith("const")) << row.toStdString();
    QTest::keyClick(editor, Qt::Key_Escape);
}

TEST_F(CompletionWindow, ReadOnlyEditorsAndOtherLanguagesGetNoList)
{
    EditorControl *editor = open("r.php", "<?php\nstr");
    editor->setReadOnly(true);
    ctrlSpace(editor);
    EXPECT_FALSE(popup().IsShown());
    editor->setReadOnly(false);
    editor->setLineText(1, "?><!-- str");
    editor->setCaret(1, 10);
    ctrlSpace(editor);
    EXPECT_FALSE(popup().IsShown());
}

TEST_F(CompletionWindow, AFunctionIsListedAfterAPauseOnlyForALetterTypedInPlace)
{
    manager->SetTimings(60, 1500, 0, 0);
    EditorControl *editor = open("t.php", "<?php\n");
    ASSERT_TRUE(editor->hasFocus());
    QTest::keyClicks(editor, "str");
    ASSERT_TRUE(testsupport::waitFor([&] { return popup().IsShown(); }));
    QTest::keyClick(editor, Qt::Key_Escape);
    // A digit arms nothing.
    QTest::keyClicks(editor, "1");
    QTest::qWait(150);
    EXPECT_FALSE(popup().IsShown());
}

// An assignment typed at a person's pace with pauses: the variables list on "$", the
// syntax check that reports the unfinished line on each pause, and then the function
// list after "str", which stays up with the keyboard in the editor.
TEST_F(CompletionWindow, AFunctionIsListedAfterAPauseInAnAssignment)
{
    // The shortest pauses the preferences offer.
    form->Settings().setValue(Settings::cb_realtimesyntaxcheck_timer_ItemIndex, 0);
    Services().Panels->SetCompletionOptions();
    manager->SetTimings(250, 300, 0, 0);
    EditorControl *editor = open("u.php", "<?php\nfunction f() {\n    $sum = 1;\n    \n}\n");
    editor->setCaret(3, 4);
    ASSERT_TRUE(editor->hasFocus());
    const auto typeSlowly = [editor](const QString &text) {
        for (const QChar c : text) {
            QTest::keyClicks(editor, QString(c));
            QTest::qWait(30);
        }
    };
    QLabel *checkResult = nullptr;
    const auto errorShown = [&] {
        checkResult = form->findChild<QLabel *>("lblSyntaxError");
        return checkResult && checkResult->text() == "Error";
    };
    typeSlowly("$s = ");
    ASSERT_TRUE(testsupport::waitFor(errorShown));
    EXPECT_TRUE(editor->hasFocus());

    typeSlowly("str");
    EXPECT_FALSE(errorShown()); // the edit took the old error away
    ASSERT_TRUE(testsupport::waitFor([&] { return popup().IsShown(); }))
        << caretLine(editor).toStdString();
    EXPECT_TRUE(popup().Rows().contains("function strlen(string $string)"))
        << popup().Rows().join('\n').toStdString();
    // The check of the line as it now stands reports while the list is up.
    ASSERT_TRUE(testsupport::waitFor(errorShown));
    EXPECT_TRUE(popup().IsShown());
    EXPECT_TRUE(editor->hasFocus());
    EXPECT_EQ(QApplication::focusWidget(), editor);
    EXPECT_EQ(caretLine(editor), "    $s = str");
    typeSlowly("len");
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(caretLine(editor), "    $s = strlen()");
}

TEST_F(CompletionWindow, CtrlShiftSpaceHintsTheParametersOfTheCallAtTheCaret)
{
    EditorControl *editor = open("h.php", "<?php\n"
                                          "/** Adds <b>two</b> numbers. */\n"
                                          "function add($left, $right = 2) {}\n"
                                          "add(1, ");
    QTest::keyClick(editor, Qt::Key_Space, Qt::ControlModifier | Qt::ShiftModifier);
    TCodeParamHint &hint = manager->ParamHint();
    ASSERT_TRUE(hint.isVisible());
    EXPECT_EQ(hint.ParamIndex(), 1);
    const QStringList lines = hint.PlainLines();
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.first(), "add( left; [right='2']; )");
    // The description is plain text in the hint, never markup.
    EXPECT_TRUE(hint.text().contains("&lt;b&gt;two&lt;/b&gt;")) << hint.text().toStdString();
    EXPECT_EQ(caretLine(editor), "add(1, ");

    // Script calls are hinted from the browser's definitions.
    editor = open("j.html", "<script>\ndocument.getElementById(");
    QTest::keyClick(editor, Qt::Key_Space, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(hint.isVisible());
    EXPECT_EQ(hint.PlainLines().value(0), "getElementById( String elementId; )");
}

// The object of a hinted method call may be a chain that starts on the lines above.
TEST_F(CompletionWindow, CtrlShiftSpaceHintsAMethodAtTheEndOfAChainOverSeveralLines)
{
    EditorControl *editor = open("m.php", "<?php\n"
                                          "class Tag { function rename($to, $keep = 1) {} }\n"
                                          "class Other { function rename($other) {} }\n"
                                          "class Product { function tag(): Tag {} }\n"
                                          "$p = new Product;\n"
                                          "$p\n"
                                          "    ->tag() // the label\n"
                                          "    ->rename('a', ");
    QTest::keyClick(editor, Qt::Key_Space, Qt::ControlModifier | Qt::ShiftModifier);
    TCodeParamHint &hint = manager->ParamHint();
    ASSERT_TRUE(hint.isVisible());
    EXPECT_EQ(hint.ParamIndex(), 1);
    EXPECT_EQ(hint.PlainLines(), QStringList("Tag::rename( to; [keep='1']; )"));
}

// With brackets closed by the editor no character event reports the "(": the hint still
// comes after the pause, and follows the argument the caret stands in.
TEST_F(CompletionWindow, TheHintFollowsTypedCallsWhoseBracketsTheEditorCloses)
{
    form->Settings().setValue(Settings::chkEditorAutoCloseBracket_Checked, true);
    form->Settings().setValue(Settings::chkAutoCloseBracket2_Checked, true);
    // No list opens on the way: the hint alone answers the typed "(".
    manager->SetCompletionOptions(DefaultCompletionOptions &
                                  ~((1u << ccoAutoTrigger) | (1u << ccoPhpTriggerObjectMethod) |
                                    (1u << ccoPhpTriggerVariable)));
    EditorControl *editor = open("k.php", "<?php\n"
                                          "namespace Shop;\n"
                                          "class Cart {\n"
                                          "  public function add(int $count, $price = 2) {}\n"
                                          "}\n"
                                          "function run(Cart $cart) {\n"
                                          "  \n"
                                          "}\n");
    editor->setCaret(6, 2);
    TCodeParamHint &hint = manager->ParamHint();
    QTest::keyClicks(editor, "$cart->add");
    QTest::keyClick(editor, Qt::Key_ParenLeft, Qt::ShiftModifier, 0);
    ASSERT_FALSE(popup().IsShown());
    ASSERT_EQ(caretLine(editor), "  $cart->add()") << "the editor closes the bracket";
    ASSERT_TRUE(testsupport::waitFor([&] { return hint.isVisible(); }));
    EXPECT_EQ(hint.ParamIndex(), 0);
    EXPECT_EQ(hint.PlainLines().value(0), "Cart::add( int count; [price='2']; )")
        << hint.PlainLines().join('\n').toStdString();
    QTest::keyClicks(editor, "1,");
    EXPECT_TRUE(testsupport::waitFor([&] { return hint.ParamIndex() == 1; }));
    // Back into the first argument, then out of the call.
    editor->setCaret(6, 13);
    EXPECT_TRUE(testsupport::waitFor([&] { return hint.ParamIndex() == 0; }));
    EXPECT_TRUE(hint.isVisible());
    editor->setCaret(6, int(editor->lineUtf8(6).size()));
    EXPECT_TRUE(testsupport::waitFor([&] { return !hint.isVisible(); }));
}

TEST_F(CompletionWindow, ThePhpVersionPreferenceChangesTheBuiltIns)
{
    EditorControl *editor = open("v.php", "<?php\ngrapheme_strl");
    ctrlSpace(editor);
    ASSERT_TRUE(popup().IsShown());
    EXPECT_EQ(popup().Rows().size(), 1);
    QTest::keyClick(editor, Qt::Key_Escape);
    form->Settings().setValue(Settings::cbVersionPHP_ItemIndex, 0);
    Services().Panels->SetCompletionOptions();
    ctrlSpace(editor);
    EXPECT_TRUE(popup().Rows().isEmpty()); // a PHP 5 function is gone under PHP 4
    QTest::keyClick(editor, Qt::Key_Escape);
    form->Settings().setValue(Settings::cbVersionPHP_ItemIndex, 1);
    Services().Panels->SetCompletionOptions();
    ctrlSpace(editor);
    EXPECT_EQ(popup().Rows().size(), 1);
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(CompletionWindow, ScriptsCompleteThroughTheBrowsersObjectsAndDamagedFilesAreToldOnce)
{
    for (const char *name : {"xmlJavaScript-broken1.xml", "xmlJavaScript-broken2.xml"}) {
        QFile f(dir.filePath(QStringLiteral("Data/") + name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<javascript><window><function name=");
    }
    EditorControl *editor = open("s.html", "<html><script>\ndocument.getEl");
    ctrlSpace(editor);
    ASSERT_TRUE(popup().IsShown());
    EXPECT_TRUE(popup().Rows().join('\n').contains("function getElementById("))
        << popup().Rows().join('\n').toStdString();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors.first().startsWith("Failed to load some XML-JavaScript files:\r\n["));
    EXPECT_TRUE(errors.first().contains("xmlJavaScript-broken1.xml] ERROR: "));
    EXPECT_TRUE(errors.first().contains("xmlJavaScript-broken2.xml] ERROR: "));
    QTest::keyClicks(editor, "ementById");
    EXPECT_EQ(popup().Rows().value(popup().FocusedRow()), "function getElementById(elementId)");
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(caretLine(editor), "document.getElementById()");

    // Typing "." after a name opens its members; an event attribute holds script too.
    editor->setLineText(editor->caretLine(), "</script><b onclick=\"window");
    editor->setCaret(editor->caretLine(), int(editor->lineUtf8(editor->caretLine()).size()));
    QTest::keyClicks(editor, ".");
    ASSERT_TRUE(testsupport::waitFor([&] { return popup().IsShown(); }));
    EXPECT_TRUE(popup().Rows().contains("var document"));
    EXPECT_EQ(errors.size(), 1);
}

TEST_F(CompletionWindow, AttributeValuesComeFromTheValuesFile)
{
    EditorControl *editor = open("f.html", "<form>\n<input name=\"q\" type=\"");
    ctrlSpace(editor);
    ASSERT_TRUE(popup().IsShown());
    EXPECT_TRUE(popup().Rows().contains("checkbox"));
    EXPECT_TRUE(popup().Rows().contains("datetime-local"));
    QTest::keyClicks(editor, "che");
    EXPECT_EQ(popup().Rows(), QStringList{"checkbox"});
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(caretLine(editor), "<input name=\"q\" type=\"checkbox");
    // Another tag's attribute of the same name has its own values.
    editor->setLineText(editor->caretLine(), "<button type='");
    editor->setCaret(editor->caretLine(), 14);
    ctrlSpace(editor);
    EXPECT_EQ(popup().Rows(), QStringList({"button", "submit", "reset"}));
}

TEST_F(CompletionWindow, StyleAttributesAndStyleSheetsCompletePropertiesThenValues)
{
    EditorControl *editor = open("p.html", "<p style=\"col");
    ctrlSpace(editor);
    ASSERT_TRUE(popup().IsShown());
    EXPECT_TRUE(popup().Rows().contains("color:"));
    QTest::keyClicks(editor, "or");
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(caretLine(editor), "<p style=\"color: ;");
    EXPECT_EQ(editor->caretColumn(), 17);
    // The values list opened by itself.
    ASSERT_TRUE(popup().IsShown());
    EXPECT_EQ(popup().Rows().mid(0, 2), QStringList({"!important", "[color]"}));
    // The colour entry asks for a colour and writes it.
    manager->PickColour = [] { return QColor(0x12, 0xab, 0xef); };
    QTest::keyClick(editor, Qt::Key_Down);
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(caretLine(editor), "<p style=\"color: #12ABEF;");

    editor = open("s.css", "a { color: #ff0000; }\nb { border-color: ");
    ctrlSpace(editor);
    ASSERT_TRUE(popup().IsShown());
    EXPECT_EQ(popup().Rows().value(0), "#ff0000");
    QTest::keyClick(editor, Qt::Key_Escape);
    // A "!" after a value is written out.
    QTest::keyClicks(editor, "red !");
    EXPECT_EQ(caretLine(editor), "b { border-color: red !important");
    EXPECT_FALSE(popup().IsShown());
}

TEST_F(CompletionWindow, TheStatusBarShowsWhileTheParseThreadWorks)
{
    auto *label = form->findChild<QLabel *>("ParsingLabel");
    ASSERT_NE(label, nullptr);
    QStringList seen;
    // The room the indicator asks of the status bar, with its text and without: the
    // same, or the items beside it would move at every parse.
    QSet<int> widths;
    QSet<int> leastWidths;
    const auto measure = [&] {
        widths << label->sizeHint().width();
        leastWidths << label->minimumSizeHint().width();
    };
    manager->AddThreadStatusHandler([&seen, &measure, label](bool) {
        seen << label->text();
        measure();
    });
    measure();
    open("w.php", "<?php\nfunction w() {}\n");
    ASSERT_TRUE(testsupport::waitFor([&] { return seen.size() >= 2; }));
    EXPECT_EQ(seen.first(), "Parsing...");
    EXPECT_TRUE(testsupport::waitFor([&] { return !manager->IsThreadWorking(); }));
    EXPECT_TRUE(testsupport::waitFor([&] { return label->text().isEmpty(); }));
    EXPECT_EQ(widths.size(), 1) << "the parse indicator changes its width";
    EXPECT_EQ(leastWidths.size(), 1) << "the parse indicator changes its width";
    EXPECT_GE(*widths.begin(), label->fontMetrics().horizontalAdvance("Parsing..."));
}

TEST_F(CompletionWindow, AnInheritedMethodPickedInAClassBodyIsDeclaredWithTheFilesLineBreaks)
{
    manager->SetCompletionOptions(DefaultCompletionOptions);
    EditorControl *editor =
        open("m.php", "<?php\r\n"
                      "class Base { protected function draw($canvas, Point $at) "
                      "{} }\r\n"
                      "class Shape extends Base {\r\n"
                      "    \r\n"
                      "}\r\n");
    editor->setCaret(3, 4);
    QTest::keyClicks(editor, "draw");
    ctrlSpace(editor);
    ASSERT_TRUE(popup().IsShown());
    ASSERT_EQ(popup().Rows().value(popup().FocusedRow()), "protected function draw(canvas, at)");
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(editor->lineText(3), "    protected function draw($canvas, $at) {");
    EXPECT_EQ(editor->lineText(4), "    \tparent::draw($canvas, $at);");
    EXPECT_EQ(editor->lineText(5), "    }");
    EXPECT_EQ(editor->caretLine(), 4);
    EXPECT_EQ(caretLine(editor).mid(TCodeEditorCaret::CharIndex(editor)), ");");
    // Every line break of the stub is the kind the editor holds the document with.
    const QString raw = editor->text();
    const bool crlf =
        editor->SendScintilla(QsciScintillaBase::SCI_GETEOLMODE) == QsciScintillaBase::SC_EOL_CRLF;
    EXPECT_EQ(raw.count("\r\n"), crlf ? raw.count('\n') : 0);
    EXPECT_EQ(raw.count('\r'), raw.count("\r\n"));
    editor->undo();
    EXPECT_EQ(editor->lineText(3), "    draw");
}

TEST_F(CompletionWindow, TagsStillOpenComeFirstAndAcceptedTagsAreClosed)
{
    EditorControl *editor = open("m.html", "<body>\n<div class=\"box\">\n<p>\n");
    QTest::keyClicks(editor, "<");
    ASSERT_TRUE(testsupport::waitFor([&] { return popup().IsShown(); }));
    const QStringList rows = popup().Rows();
    ASSERT_GE(rows.size(), 4);
    EXPECT_EQ(rows.mid(0, 3), QStringList({"</p>", "</div>", "</body>"}));
    EXPECT_EQ(popup().Documentation(), "Missing close tag");
    EXPECT_EQ(popup().RowImage(0), 16);
    QTest::keyClick(editor, Qt::Key_Down);
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(caretLine(editor), "</div>");
    EXPECT_FALSE(popup().IsShown());
    // A tag of the tables with content gets its closing tag, the caret between the two;
    // the focused entry's hint names the tag's attributes.
    editor->setLineText(editor->caretLine(), "");
    editor->setCaret(editor->caretLine(), 0);
    QTest::keyClicks(editor, "<");
    ASSERT_TRUE(testsupport::waitFor([&] { return popup().IsShown(); }));
    type(editor, "span");
    EXPECT_EQ(popup().Rows().value(popup().FocusedRow()), "<span></span>");
    EXPECT_TRUE(popup().Documentation().startsWith("Attributes: "));
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(caretLine(editor), "<span></span>");
    EXPECT_EQ(editor->caretColumn(), 6);
    // The accept was one step: undo leaves the typed prefix.
    editor->undo();
    EXPECT_EQ(caretLine(editor), "<span");

    // An XML document knows no HTML tags: only its own still open. Once its window is up
    // it shows the stock XML highlighter, which knows no tags; its highlighter menu's XML
    // item gives it the one that does. A key typed at once raced that pick.
    editor = open("x.xml", "<?xml version=\"1.0\"?>\n<catalog>\n<book>\n");
    ASSERT_TRUE(testsupport::waitFor(
        [&] { return DocumentHighlighters::Current(editor) == DocumentHighlighters::syntax_xml; }));
    form->ActiveDocument()->EditorToolbar->PopupEditorHighlighters->Item(THighlighterMenu::hmXML)
        ->trigger();
    QTest::keyClicks(editor, "<");
    ASSERT_TRUE(testsupport::waitFor([&] { return popup().IsShown(); }));
    EXPECT_EQ(popup().Rows(), QStringList({"</book>", "</catalog>"}));
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(caretLine(editor), "</book>");
}

TEST_F(CompletionWindow, AttributesOpenTheirValuesAndEntitiesAndTemplatesAreListed)
{
    EditorControl *editor = open("a.html", "<form>\n<input");
    QTest::keyClicks(editor, " ");
    ASSERT_TRUE(testsupport::waitFor([&] { return popup().IsShown(); }));
    EXPECT_TRUE(popup().Rows().contains("type = \"\""));
    type(editor, "typ");
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(caretLine(editor), "<input type=\"\"");
    EXPECT_EQ(editor->caretColumn(), 13);
    // The values list opened by itself.
    ASSERT_TRUE(popup().IsShown());
    EXPECT_TRUE(popup().Rows().contains("checkbox"));
    QTest::keyClick(editor, Qt::Key_Escape);

    editor->setLineText(editor->caretLine(), "Tom &am");
    editor->setCaret(editor->caretLine(), 7);
    ctrlSpace(editor);
    ASSERT_TRUE(popup().IsShown());
    EXPECT_TRUE(popup().Rows().contains("&amp;"));
    type(editor, "p");
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(caretLine(editor), "Tom &amp;");

    // After a tag's ">" the shortcut offers the tags to close and the templates.
    editor->setLineText(editor->caretLine(), "<b>");
    editor->setCaret(editor->caretLine(), 3);
    ctrlSpace(editor);
    ASSERT_TRUE(popup().IsShown());
    const QStringList rows = popup().Rows();
    EXPECT_EQ(rows.value(0), "</b>");
    EXPECT_TRUE(rows.contains("<!--  -->"));
    for (int i = 0; i < rows.indexOf("<!--  -->"); ++i)
        QTest::keyClick(editor, Qt::Key_Down);
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(caretLine(editor), "<b><!--  -->");
    EXPECT_EQ(editor->caretColumn(), 8);

    // Without the tag completion switch an attribute gets "=" alone.
    form->Settings().setValue(Settings::chkHtmlAuto_Checked, false);
    editor->setLineText(editor->caretLine(), "<input ty");
    editor->setCaret(editor->caretLine(), 9);
    ctrlSpace(editor);
    ASSERT_TRUE(popup().IsShown());
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(caretLine(editor), "<input type=");
    QTest::keyClick(editor, Qt::Key_Escape);
}

TEST_F(CompletionWindow, TheUrlEntryAsksForTheAddress)
{
    EditorControl *editor = open("u.html", "<a href=\"");
    QStringList asked;
    manager->PickUrl = [&asked](QString &url) {
        asked << url;
        url = "https://example.org/";
        return true;
    };
    ctrlSpace(editor);
    ASSERT_TRUE(popup().IsShown());
    ASSERT_EQ(popup().Rows().value(popup().FocusedRow()), "Choose a URL...");
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(asked, QStringList{"http://"});
    EXPECT_EQ(caretLine(editor), "<a href=\"https://example.org/");
    // A cancelled box writes the default address.
    manager->PickUrl = [](QString &) { return false; };
    editor->setLineText(0, "<img src='");
    editor->setCaret(0, 10);
    ctrlSpace(editor);
    ASSERT_TRUE(popup().IsShown());
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(caretLine(editor), "<img src='http://");

    // The colour entry of a colour attribute writes the colour's name when it has one,
    // replacing the "#" typed before it.
    manager->PickColour = [] { return QColor(0xff, 0, 0); };
    editor->setLineText(0, "<body bgcolor=\"#");
    editor->setCaret(0, 16);
    ctrlSpace(editor);
    ASSERT_TRUE(popup().IsShown());
    EXPECT_EQ(popup().Rows(), QStringList{"Choose a colour..."});
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(caretLine(editor), "<body bgcolor=\"red");
}

TEST_F(CompletionWindow, SelectorsAndClassValuesOfferTheStyleSheetsClassesAndIds)
{
    EditorControl *editor =
        open("s.css", ".menu { color: red; }\n#top { margin: 0; }\n.main-box p { }\nul.");
    ctrlSpace(editor);
    ASSERT_TRUE(popup().IsShown());
    EXPECT_EQ(popup().Rows(), QStringList({"main-box", "menu"}));
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(caretLine(editor), "ul.main-box");
    editor->setLineText(editor->caretLine(), "di");
    editor->setCaret(editor->caretLine(), 2);
    ctrlSpace(editor);
    ASSERT_TRUE(popup().IsShown());
    EXPECT_TRUE(popup().Rows().contains("div"));
    QTest::keyClick(editor, Qt::Key_Escape);

    // The style sheet's classes are values of a class attribute in another document, once
    // its edited text is parsed again.
    manager->SetTimings(1000, 50, 0, 0);
    editor = open("c.html", "<div class=\"m");
    ASSERT_TRUE(testsupport::waitFor([&] {
        return manager->Manager().StateOf(dir.filePath("s.css")) == TCodeManager::cfsParsed;
    }));
    ctrlSpace(editor);
    ASSERT_TRUE(popup().IsShown());
    EXPECT_EQ(popup().Rows(), QStringList({"main-box", "menu"}));
}

TEST_F(CompletionWindow, DocCommentsAndSmartyTemplatesOfferTheirTags)
{
    EditorControl *editor = open("d.php", "<?php\n/**\n * Adds.\n * ");
    QTest::keyClicks(editor, "@");
    ASSERT_TRUE(testsupport::waitFor([&] { return popup().IsShown(); }));
    EXPECT_TRUE(popup().Rows().contains("phpDocumentor @param "));
    EXPECT_EQ(popup().RowImage(popup().Rows().indexOf("phpDocumentor @param ")), 33);
    type(editor, "param");
    EXPECT_EQ(popup().Rows().value(popup().FocusedRow()), "phpDocumentor @param ");
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(caretLine(editor), " * @param");
    // Only the line's first "@" asks by itself; the shortcut writes the "@" a tag needs.
    QTest::keyClicks(editor, " int $a @");
    EXPECT_FALSE(popup().IsShown());
    editor->setLineText(editor->caretLine(), " * return");
    editor->setCaret(editor->caretLine(), 9);
    ctrlSpace(editor);
    ASSERT_TRUE(popup().IsShown());
    EXPECT_EQ(popup().Rows().value(popup().FocusedRow()), "phpDocumentor @return ");
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(caretLine(editor), " * @return ");
    // After the comment the tags are gone.
    editor->setLineText(editor->caretLine(), " */ return");
    editor->setCaret(editor->caretLine(), 10);
    ctrlSpace(editor);
    EXPECT_FALSE(popup().Rows().contains("phpDocumentor @return "));
    QTest::keyClick(editor, Qt::Key_Escape);

    editor = open("t.tpl", "<p>\n");
    // The template's highlighter, as the Highlighter menu sets it.
    form->Documents->SetHighlighterItem(form->ActiveDocument(), "Smarty");
    QTest::keyClicks(editor, "{");

    ASSERT_TRUE(testsupport::waitFor([&] { return popup().IsShown(); }));
    EXPECT_TRUE(popup().Rows().contains("smarty tag foreach "))
        << popup().Rows().mid(0, 5).join('\n').toStdString();
    EXPECT_TRUE(popup().Rows().contains("smarty var $caching "));
    EXPECT_TRUE(popup().Rows().contains("smarty function clear_all_cache() "));
    EXPECT_EQ(popup().RowImage(popup().Rows().indexOf("smarty tag foreach ")), 33);
    type(editor, "foreach");
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(caretLine(editor).left(8), "{foreach");
}

TEST_F(CompletionWindow, NamespaceQualifiersListWhatTheirNamespacesDeclare)
{
    EditorControl *editor = open("n.php", "<?php\n"
                                          "namespace App\\Models;\n"
                                          "class User {}\n"
                                          "function make_user() {}\n"
                                          "namespace Site;\n"
                                          "function site_fn() {}\n"
                                          "$x = new \\App\\");
    const int line = editor->caretLine();
    const auto listAt = [&](const QString &text) {
        editor->setLineText(line, text);
        editor->setCaret(line, int(text.size()));
        ctrlSpace(editor);
        const QStringList rows = popup().IsShown() ? popup().Rows() : QStringList();
        QTest::keyClick(editor, Qt::Key_Escape);
        return rows;
    };
    const auto hasRowStarting = [](const QStringList &rows, const QString &start) {
        return std::any_of(rows.begin(), rows.end(),
                           [&](const QString &row) { return row.startsWith(start); });
    };
    QStringList rows = listAt("$x = new \\App\\");
    EXPECT_TRUE(rows.contains("namespace Models")) << rows.join('\n').toStdString();
    EXPECT_FALSE(hasRowStarting(rows, "function site_fn"));
    rows = listAt("$x = new \\App\\Models\\");
    EXPECT_TRUE(rows.contains("class User")) << rows.join('\n').toStdString();
    EXPECT_TRUE(hasRowStarting(rows, "function make_user"));
    EXPECT_FALSE(hasRowStarting(rows, "function site_fn"));
    // "namespace\" is the namespace the caret is in.
    rows = listAt("$y = namespace\\site");
    EXPECT_TRUE(hasRowStarting(rows, "function site_fn")) << rows.join('\n').toStdString();
    EXPECT_FALSE(rows.contains("class User"));
    // Plain code offers the namespaces by their names, a lone "\" those at the top.
    rows = listAt("$z = App");
    EXPECT_TRUE(rows.contains("namespace App\\Models")) << rows.join('\n').toStdString();
    rows = listAt("$z = \\");
    EXPECT_TRUE(rows.contains("namespace Site")) << rows.join('\n').toStdString();
    EXPECT_TRUE(rows.contains("namespace App\\Models"));
}

TEST(CompletionImages, EntryKindsShareTheExplorersPicturePositions)
{
    const std::pair<TCodeCompletionImage, int> cases[] = {
        {cciDefault, -1},
        {cciHtmlOpenTag, 16},
        {cciHtmlCloseTag, 16},
        {cciHtmlSpecialEntity, 16},
        {cciHtmlAttribute, 18},
        {cciHtmlTemplate, 16},
        {cciHtmlAttributeValue, 18},
        {cciCssProperty, 17},
        {cciCssPropertyValue, 18},
        {cciPhpVariable, 7},
        {cciPhpConstant, 8},
        {cciPhpFunction, 6},
        {cciPhpClass, 5},
        {cciPhpInterface, 20},
        {cciPhpKeyword, 6},
        {cciPhpDoc, 33},
        {cciPhpNamespace, -1},
        {cciSmartyTag, 33},
        {cciSmartyVariable, 33},
        {cciSmartyFunction, 33},
        {cciJsFunction, 6},
        {cciJsVariable, 7},
        {cciJsKeyword, 6},
        {cciJsClass, 5},
        {cciJsConst, 8},
    };
    for (const auto &[kind, index] : cases) {
        EXPECT_EQ(TCodeCompletionImages::ImageIndex(kind), index) << int(kind);
        // Every position in use has a picture; none has none.
        EXPECT_EQ(TCodeCompletionImages::Icon(index).isNull(), index < 0) << int(kind);
    }
}

TEST(ParamHintLines, LongParameterListsAndManyOverloadsAreCut)
{
    TCodeParamHint::TSignature wide;
    wide.Name = "wide";
    for (int i = 0; i < 150; ++i)
        wide.Params << QStringLiteral("p%1").arg(i);
    const QList<QStringList> lines = TCodeParamHint::Lines({wide}, 50, false);
    ASSERT_EQ(lines.size(), 1);
    const QStringList &columns = lines.first();
    ASSERT_EQ(columns.size(), 152);
    EXPECT_EQ(columns.at(0), "wide(");
    EXPECT_EQ(columns.at(49), "...;");
    EXPECT_EQ(columns.at(50), "p49;");
    EXPECT_EQ(columns.at(53), "p52;");
    EXPECT_EQ(columns.at(54), "...;");
    EXPECT_EQ(columns.last(), ")");

    QList<TCodeParamHint::TSignature> overloads(40);
    for (TCodeParamHint::TSignature &s : overloads)
        s.Name = "f";
    const QList<QStringList> cut = TCodeParamHint::Lines(overloads, 0, false);
    ASSERT_EQ(cut.size(), 31);
    EXPECT_EQ(cut.first(), QStringList({"f(", "void)"}));
    EXPECT_EQ(cut.last(), QStringList{"..."});

    // A call at its third argument shows only the overloads that take one.
    TCodeParamHint::TSignature two;
    two.Name = "g";
    two.Params = {"a", "b"};
    two.Description = "First line\r\nsecond \"line\"";
    EXPECT_TRUE(TCodeParamHint::Lines({two}, 2, true).isEmpty());
    const QList<QStringList> described = TCodeParamHint::Lines({two}, 1, true);
    ASSERT_EQ(described.size(), 3);
    EXPECT_TRUE(described.at(2).first().endsWith("second \"line\""));
}

// Every way a document comes into the window lists it with the code manager, so its own
// functions are offered at once.
TEST_F(CompletionWindow, NewAndDuplicatedDocumentsOfferTheirOwnFunctions)
{
    open("first.php", "<?php\n");
    auto *newMenu = form->findChild<QMenu *>("MenuItemFileNew");
    ASSERT_NE(newMenu, nullptr);
    ASSERT_FALSE(newMenu->actions().isEmpty());
    newMenu->actions().first()->trigger();
    ASSERT_TRUE(testsupport::waitFor([&] { return form->Documents->count() == 2; }));
    EditorControl *editor = form->ActiveDocument()->EditMemo;
    ASSERT_TRUE(testsupport::waitFor([&] { return manager->CurrentEditor() == editor; }));
    editor->setAllText("<?php\nfunction fresh_one($a) {}\nfres");
    editor->setCaret(2, 4);
    ctrlSpace(editor);
    ASSERT_TRUE(popup().IsShown());
    EXPECT_EQ(popup().Rows(), QStringList{"function fresh_one(a)"});
    QTest::keyClick(editor, Qt::Key_Escape);
}
// The function a document declares is offered in it: the caret goes to a new last line
// that starts the function's name.
void ExpectOffersOwnFunction(TEditorCodeManager &manager, EditorControl *editor,
                             const QString &name)
{
    ASSERT_TRUE(testsupport::waitFor([&] { return manager.CurrentEditor() == editor; }));
    const int last = editor->lineCount() - 1;
    editor->setLineText(last, name.left(4));
    editor->setCaret(last, 4);
    QTest::keyClick(editor, Qt::Key_Space, Qt::ControlModifier);
    ASSERT_TRUE(manager.Popup().IsShown()) << name.toStdString();
    EXPECT_EQ(manager.Popup().Rows(), QStringList{"function " + name + "(a)"});
    QTest::keyClick(editor, Qt::Key_Escape);
}

QByteArray Declaring(const char *name)
{
    return QByteArray("<?php\nfunction ") + name + "($a) {}\n\n";
}

class CompletionWindowStarted : public CompletionWindow
{
protected:
    QStringList StartParameters() override
    {
        const QString path = dir.filePath("started.php");
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Declaring("from_command_line"));
        return {path};
    }
};

TEST_F(CompletionWindowStarted, AFileOfTheCommandLineOffersItsOwnFunctions)
{
    ASSERT_TRUE(testsupport::waitFor([&] { return form->Documents->count() == 1; }));
    ExpectOffersOwnFunction(*manager, form->ActiveDocument()->EditMemo, "from_command_line");
}

TEST_F(CompletionWindow, DroppedAndHandedOverFilesOfferTheirOwnFunctions)
{
    const auto write = [this](const char *name, const char *function) {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Declaring(function));
        return f.fileName();
    };
    // Every open document's functions are offered in the others once its parse is merged,
    // so the two names start differently: each document's own is the one its prefix finds.
    // Dropped on the window as the window system delivers it.
    const QString dropped = write("dropped.php", "drop_fn");
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(dropped)});
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form.get(), &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form.get(), &drop);
    ASSERT_TRUE(testsupport::waitFor([&] { return form->Documents->count() == 1; }));
    ExpectOffersOwnFunction(*manager, form->ActiveDocument()->EditMemo, "drop_fn");

    // Handed over by a second start through the running window's socket.
    const QString handed = write("handed.php", "hand_over_fn");
    const QString name = QStringLiteral("velmora-test-%1").arg(QCoreApplication::applicationPid());
    TSingleInstance instance;
    ASSERT_FALSE(instance.AlreadyRunning(name, false, {}));
    TMainFormCore *core = &form->Core();
    ASSERT_TRUE(instance.Listen(
        [core](quint32 count, const QString &text) { core->CopyDataReceived(count, text); }));
    std::atomic<int> sent{-1};
    std::thread second([&] {
        sent = int(TSingleInstance::SendOnce(TSingleInstance::EndpointPath(name), {handed}, 10000));
    });
    const bool opened = testsupport::waitFor([&] { return form->Documents->count() == 2; });
    second.join();
    EXPECT_EQ(sent, int(TSingleInstance::TSendResult::Delivered));
    ASSERT_TRUE(opened);
    ExpectOffersOwnFunction(*manager, form->ActiveDocument()->EditMemo, "hand_over_fn");
}

TEST_F(CompletionWindow, AReopenedRecentFileOffersItsOwnFunctions)
{
    open("recent.php", Declaring("from_recent"));
    form->Documents->CloseAll();
    ASSERT_TRUE(testsupport::waitFor([&] { return form->Documents->count() == 0; }));
    auto *recent = form->findChild<QMenu *>("MenuItemFileReopen");
    ASSERT_NE(recent, nullptr);
    QAction *entry = nullptr;
    for (QAction *action : recent->actions()) {
        if (action->text().endsWith("recent.php"))
            entry = action;
    }
    ASSERT_NE(entry, nullptr);
    entry->trigger();
    ASSERT_TRUE(testsupport::waitFor([&] { return form->Documents->count() == 1; }));
    ExpectOffersOwnFunction(*manager, form->ActiveDocument()->EditMemo, "from_recent");
}

// The other ways a document comes to be, or changes what it is, reach the code manager
// too: each leaves the active editor offering the function its text declares.
TEST_F(CompletionWindow, TemplatesCopiesNewNamesReloadsAndTabSwitchesOfferTheirOwnFunctions)
{
    ScriptedFileCommandPrompts filePrompts;
    IFileCommandPrompts::Set(&filePrompts);
    const auto unset = qScopeGuard([] { IFileCommandPrompts::Set(nullptr); });
    const auto action = [this](const char *name) {
        auto *found = form->findChild<QAction *>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    };
    const auto active = [this]() -> EditorControl * {
        return form->ActiveDocument() ? form->ActiveDocument()->EditMemo : nullptr;
    };
    struct Way
    {
        const char *name;
        const char *function;
        std::function<EditorControl *()> reach;
    };
    const std::vector<Way> ways = {
        {"File > New from the PHP template", "tmpl_declared",
         [&] {
             form->Documents->TemplateText = [](const QString &) {
                 return QString::fromUtf8(Declaring("tmpl_declared"));
             };
             const int before = form->Documents->count();
             action("MenuItemFileNewPHP")->trigger();
             EXPECT_TRUE(
                 testsupport::waitFor([&] { return form->Documents->count() == before + 1; }));
             return active();
         }},
        {"Duplicate", "dupl_declared",
         [&] {
             open("duplicated.php", Declaring("dupl_declared"));
             TMainChildForm *source = form->ActiveDocument();
             const int before = form->Documents->count();
             action("btn_duplicate")->trigger();
             EXPECT_TRUE(
                 testsupport::waitFor([&] { return form->Documents->count() == before + 1; }));
             TMainChildForm *copy = form->ActiveDocument();
             EXPECT_TRUE(copy->EditMemo->allText().contains("dupl_declared"));
             // Without the source only the copy can declare the function.
             EXPECT_TRUE(form->Documents->CloseDocument(source));
             form->Documents->setCurrentWidget(copy);
             return copy->EditMemo;
         }},
        {"Save As", "save_declared",
         [&] {
             TMainChildForm *doc = form->Documents->NewExecute();
             doc->EditMemo->setAllText(QString::fromUtf8(Declaring("save_declared")));
             const QString path = dir.filePath("saved_as.php");
             prompts.saveAsName.always(path);
             action("MenuItemFileSaveAs")->trigger();
             EXPECT_TRUE(testsupport::waitFor([&] { return doc->PendingSaves == 0; }));
             EXPECT_EQ(doc->GetDocumentPath(), path);
             EXPECT_TRUE(testsupport::waitFor(
                 [&] { return manager->Manager().StateOf(path) == TCodeManager::cfsParsed; }));
             return doc->EditMemo;
         }},
        {"File > Revert", "rvrt_declared",
         [&] {
             TMainChildForm *doc = openWritten(*form, dir.filePath("reverted.php"), "<?php\n");
             QFile file(dir.filePath("reverted.php"));
             EXPECT_TRUE(file.open(QIODevice::WriteOnly));
             file.write(Declaring("rvrt_declared"));
             file.close();
             filePrompts.confirm.always(true);
             action("MenuItemFileRevert")->trigger();
             EXPECT_TRUE(testsupport::waitFor(
                 [&] { return doc->EditMemo->allText().contains("rvrt_declared"); }));
             return doc->EditMemo;
         }},
        {"a switch back to an earlier tab", "tabb_declared",
         [&] {
             TMainChildForm *first =
                 openWritten(*form, dir.filePath("first_tab.php"), Declaring("tabb_declared"));
             openWritten(*form, dir.filePath("second_tab.php"), Declaring("othr_declared"));
             EXPECT_TRUE(
                 testsupport::waitFor([&] { return manager->CurrentEditor() != first->EditMemo; }));
             // A click on the first document's tab, as the user switches.
             QTabBar *bar = form->Documents->tabBar();
             QTest::mouseClick(bar, Qt::LeftButton, {},
                               bar->tabRect(form->Documents->indexOf(first)).center());
             EXPECT_EQ(form->ActiveDocument(), first);
             return first->EditMemo;
         }},
    };
    for (const Way &way : ways) {
        SCOPED_TRACE(way.name);
        EditorControl *editor = way.reach();
        ASSERT_NE(editor, nullptr);
        ExpectOffersOwnFunction(*manager, editor, QLatin1String(way.function));
    }
}
} // namespace

namespace {

// Types text key by key as a user who does not look at lists would: nothing is closed or
// picked, and a pause after each "|" lets the list that waits for one open. Counts the keys
// after which a list was open.
int typeBlind(TEditorCodeManager *manager, EditorControl *editor, const QString &text)
{
    int listed = 0;
    for (const QChar c : text) {
        if (c == QLatin1Char('|')) {
            QTest::qWait(manager->CompletionAutoTimer() + 150);
        } else if (c == QLatin1Char('\n')) {
            QTest::keyClick(editor, Qt::Key_Return);
            // What the editor put on the new line goes; the line's own text follows.
            if (editor->caretColumn() > 0) {
                QTest::keyClick(editor, Qt::Key_Home);
                QTest::keyClick(editor, Qt::Key_Home, Qt::ShiftModifier);
                if (editor->hasSelection())
                    QTest::keyClick(editor, Qt::Key_Delete);
            }
        } else {
            QTest::keyClicks(editor, QString(c));
        }
        QApplication::processEvents();
        if (manager->Popup().IsShown())
            ++listed;
    }
    return listed;
}

} // namespace

// Inside strings and comments no list opens, whatever the text holds ("\", "$", "->",
// "::", regular expressions), and after a pause either; whole lines typed with the lists
// that code opens on the way come out as typed.
TEST_F(CompletionWindow, StringsAndCommentsOpenNoListAndKeepTheirText)
{
    manager->SetCompletionOptions(DefaultCompletionOptions);
    manager->SetTimings(100, 1500, 0, 0);
    struct Row
    {
        const char *file;
        const char *start;
        const char *typed; // "|": a pause
        bool inside;       // all of it inside strings or comments: no list may open
    };
    const Row rows[] = {
        {"a.php", "<?php\n$r = preg_match(", "\"/(\\w|+)\\s*/\"", true},
        {"a.php", "<?php\n$s = ", "\" \\t\" . ' \\test(' . \"\\App\\Mo|del\"", true},
        {"a.php", "<?php\n$t = ", "\"$na|me->value {$o::X} $$x\"", true},
        {"a.php", "<?php\n$p = ", "'C:\\temp\\new\\$x->y::z'", true},
        {"a.php", "<?php\n", "// $a->b and A::c and \\Foo\\ba|r and new Foo", true},
        {"a.php", "<?php\n", "/* $x->y \\App\\Mo| */", true},
        {"a.php", "<?php\n", "# \\App\\Models and $x->y", true},
        {"a.php", "<?php\n", "/**\n * \\App\\Mo|del $x->y and A::b\n */", true},
        {"a.php", "<?php\n$h = <<<EOT\n", "\\App\\Mo|del $a->b A::c", true},
        {"a.php", "<?php\n", "$r = preg_match(\"/(\\w+)\\s*/\", $k);", false},
        {"a.php", "<?php\n", "$s = \" \\t\";", false},
        {"a.js", "", "var re = /a\\.b\\$|c/g;", true},
        {"a.js", "", "var s = \"x.y $a \\\\ b.c|\" + 'q.r';", true},
        {"a.js", "", "// obj.mem|ber and $.ajax", true},
        {"a.js", "", "/* a.b */ var n = 1.5 + 2.|25;", true},
        {"p.html", "<p>\n<script>\n", "var t = 'a.b'; // c.d|", true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.typed);
        EditorControl *editor = open(row.file, row.start);
        const QString typed = QString::fromUtf8(row.typed);
        const int listed = typeBlind(manager, editor, typed);
        if (row.inside)
            EXPECT_EQ(listed, 0);
        QString expected = QString::fromUtf8(row.start) + typed;
        expected.remove(QLatin1Char('|'));
        EXPECT_EQ(editor->allText(), expected);
        editor->setModifiedFlag(false);
        form->Documents->CloseAll();
    }
}

// A blank after "new", "extends", "implements" and "global" opens the list of what may
// stand there, in the real window.
TEST_F(CompletionWindow, ABlankAfterAKeywordListsWhatMayStandThere)
{
    manager->SetCompletionOptions(DefaultCompletionOptions);
    EditorControl *editor = open("k.php", "<?php\n"
                                          "namespace Shop;\n"
                                          "interface Priced {}\n"
                                          "class Basket implements Priced {}\n"
                                          "function helper() {}\n"
                                          "$cart = 1;\n");
    struct Row
    {
        const char *typed;
        const char *present;
        const char *absent;
    };
    const Row rows[] = {
        {"$b = new ",
         "class \x1b"
         "Basket implements Priced",
         "function \x1bhelper()"},
        {"class Big extends ",
         "class \x1b"
         "Basket implements Priced",
         "interface \x1bPriced"},
        {"class Big implements ", "interface \x1bPriced",
         "class \x1b"
         "Basket implements Priced"},
        {"function f() { global ", "var \x1b$cart", "function \x1bhelper()"},
        // The names in scope, as after any other blank-free start of a name.
        {"$ok = $cart instanceof ",
         "class \x1b"
         "Basket implements Priced",
         ""},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.typed);
        editor->setLineText(editor->lineCount() - 1, QString());
        editor->setCaret(editor->lineCount() - 1, 0);
        type(editor, QString::fromLatin1(row.typed));
        ASSERT_TRUE(testsupport::waitFor([&] { return popup().IsShown(); }));
        const QStringList rows = popup().Rows();
        // A row shows the entry without its label's ESC.
        auto shown = [](const char *display) {
            return QString::fromUtf8(display).remove(QChar(27));
        };
        EXPECT_TRUE(rows.contains(shown(row.present))) << rows.join('\n').toStdString();
        if (*row.absent)
            EXPECT_FALSE(rows.contains(shown(row.absent)));
        QTest::keyClick(editor, Qt::Key_Escape);
    }
}

// "new Name(" hints the constructor the class has or inherits, none when there is none; the
// argument index counts the commas of the call on the lines above too; the list's key is the
// popup's own setting.
TEST_F(CompletionWindow, ConstructorHintsArgumentsOverLinesAndTheListKeyFromItsSetting)
{
    manager->SetCompletionOptions(DefaultCompletionOptions);
    EditorControl *editor =
        open("c.php", "<?php\n"
                      "namespace Vendor\\Http;\n"
                      "class Message { public function __construct($body, "
                      "$headers = []) {} }\n"
                      "class Request extends Message {}\n"
                      "class Runner { public function __construct(int $jobs) {} }\n"
                      "class Plain {}\n"
                      "class Logger { public function log($level, $message, "
                      "$context = []) {} }\n"
                      "$logger = new Logger;\n");
    TCodeParamHint &hint = manager->ParamHint();
    struct Row
    {
        const char *typed;
        const char *line; // empty: no hint
        int index;
    };
    const Row rows[] = {
        {"$r = new Runner(", "Runner::__construct( int jobs; )", 0},
        {"$q = new \\Vendor\\Http\\Request(1, ", "Message::__construct( body; [headers='[]']; )",
         1},
        {"$m = new Message(", "Message::__construct( body; [headers='[]']; )", 0},
        {"$p = new Plain(", "", 0},
        {"$logger->log(1,\n    ", "Logger::log( level; message; [context='[]']; )", 1},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.typed);
        hint.hide();
        const int last = editor->lineCount() - 1;
        editor->setLineText(last, QString());
        editor->insertAt(QString::fromLatin1(row.typed), last, 0);
        const int end = editor->lineCount() - 1;
        editor->setCaret(end, int(editor->lineUtf8(end).size()));
        if (popup().IsShown())
            QTest::keyClick(editor, Qt::Key_Escape);
        QTest::keyClick(editor, Qt::Key_Space, Qt::ControlModifier | Qt::ShiftModifier);
        if (QByteArray(row.line).isEmpty()) {
            QTest::qWait(100);
            EXPECT_FALSE(hint.isVisible()) << hint.PlainLines().join('\n').toStdString();
            continue;
        }
        ASSERT_TRUE(testsupport::waitFor([&] { return hint.isVisible(); }));
        EXPECT_EQ(hint.PlainLines().value(0), QString::fromLatin1(row.line));
        EXPECT_EQ(hint.ParamIndex(), row.index);
        // An argument and its comma typed on the later line move the highlight on.
        if (QByteArray(row.typed).contains('\n')) {
            type(editor, "'m',");
            EXPECT_TRUE(testsupport::waitFor([&] { return hint.ParamIndex() == 2; }));
            EXPECT_TRUE(hint.isVisible());
        }
    }
    hint.hide();

    // The list's key is the one the popup is set to; Ctrl+Space is then an ordinary key.
    const int last = editor->lineCount() - 1;
    editor->setLineText(last, QStringLiteral("$logger->"));
    editor->setCaret(last, 9);
    popup().ShortCut = QKeySequence(QStringLiteral("Ctrl+Alt+K"));
    ctrlSpace(editor);
    QTest::qWait(50);
    EXPECT_FALSE(popup().IsShown());
    QTest::keyClick(editor, Qt::Key_K, Qt::ControlModifier | Qt::AltModifier);
    ASSERT_TRUE(testsupport::waitFor([&] { return popup().IsShown(); }));
    EXPECT_TRUE(popup().Rows().contains("public function log(level, message, [context = []])"))
        << popup().Rows().join('\n').toStdString();
    QTest::keyClick(editor, Qt::Key_Escape);
    popup().ShortCut = QKeySequence(QStringLiteral("Ctrl+Space"));
}

// Script chains begin at literals and at "new", and at names the script assigned before.
TEST_F(CompletionWindow, ScriptChainsBeginAtLiteralsNewAndAssignedNames)
{
    EditorControl *editor = open("s.js", "var when = new Date();\n");
    struct Row
    {
        const char *typed;
        const char *member; // a member of the value's class
    };
    const Row rows[] = {
        {"'abc'.", "function \x1btoUpperCase()"}, {"[1, 2].", "function \x1bjoin("},
        {"/a+/g.", "function \x1btest("},         {"new Date().", "function \x1bgetFullYear()"},
        {"when.", "function \x1bgetFullYear()"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.typed);
        const int last = editor->lineCount() - 1;
        editor->setLineText(last, QString());
        editor->setCaret(last, 0);
        type(editor, QString::fromLatin1(row.typed));
        ASSERT_TRUE(testsupport::waitFor([&] { return popup().IsShown(); }));
        const QStringList rows = popup().Rows();
        const QString member = QString::fromUtf8(row.member).section(QChar(27), 1);
        EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [&](const QString &r) {
            return r.contains(member);
        })) << rows.mid(0, 20).join('\n').toStdString();
        // Only the value's members: no global function.
        EXPECT_FALSE(std::any_of(rows.begin(), rows.end(), [](const QString &r) {
            return r.contains(QLatin1String("alert("));
        }));
        QTest::keyClick(editor, Qt::Key_Escape);
    }
}

// Ctrl+Space in a class body lists what may be declared there: the parent's methods and the
// magic methods, not the file's variables, functions or another file's classes. A name
// class_alias() gives is the class it names: its static members after "::", its constructor
// after "new".
TEST_F(CompletionWindow, ClassBodiesListDeclarationsAndAliasesAreTheirClasses)
{
    manager->SetCompletionOptions(DefaultCompletionOptions);
    open("other.php", "<?php\nclass Elsewhere {}\n$elsewhere = 1;\n");
    EditorControl *editor =
        open("shop.php", "<?php\n"
                         "namespace Shop;\n"
                         "class Book {\n"
                         "    public static function find($id) {}\n"
                         "    public function __construct($title, $year = 0) {}\n"
                         "    protected function shelve() {}\n"
                         "}\n"
                         "class_alias('Shop\\Book', 'Old_Book');\n"
                         "function helper() {}\n"
                         "$cart = 1;\n"
                         "class Zs extends Book {\n"
                         "    \n"
                         "}\n");
    // Both files parsed: the other one's names would show up if the body took them.
    ASSERT_TRUE(testsupport::waitFor([&] {
        return manager->Manager().StateOf(dir.filePath("other.php")) == TCodeManager::cfsParsed;
    }, 60000));
    editor->setCaret(11, 4);
    ctrlSpace(editor);
    ASSERT_TRUE(popup().IsShown());
    QStringList rows = popup().Rows();
    auto any = [&](const char *text) {
        return std::any_of(rows.begin(), rows.end(),
                           [&](const QString &r) { return r.contains(QLatin1String(text)); });
    };
    EXPECT_TRUE(any("__toString")) << rows.join('\n').toStdString();
    EXPECT_TRUE(any("shelve"));
    for (const char *absent : {"$cart", "$elsewhere", "Elsewhere", "helper", "strlen"})
        EXPECT_FALSE(any(absent)) << absent;
    QTest::keyClick(editor, Qt::Key_Escape);

    const int last = editor->lineCount() - 1;
    editor->setLineText(last, QStringLiteral("\\Old_Book:"));
    editor->setCaret(last, int(editor->lineUtf8(last).size()));
    type(editor, QStringLiteral(":"));
    ASSERT_TRUE(testsupport::waitFor([&] { return popup().IsShown(); }));
    rows = popup().Rows();
    EXPECT_TRUE(any("find")) << rows.join('\n').toStdString();
    EXPECT_FALSE(any("shelve"));
    QTest::keyClick(editor, Qt::Key_Escape);

    editor->setLineText(last, QStringLiteral("$old = new \\Old_Book("));
    editor->setCaret(last, int(editor->lineUtf8(last).size()));
    TCodeParamHint &hint = manager->ParamHint();
    hint.hide();
    QTest::keyClick(editor, Qt::Key_Space, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(testsupport::waitFor([&] { return hint.isVisible(); }));
    EXPECT_EQ(hint.PlainLines().value(0), QStringLiteral("Book::__construct( title; [year='0']; )"));
    hint.hide();
}
