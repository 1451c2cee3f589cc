// Typing into the window the program builds, with every part registered: what the
// user types is what the document holds, whatever the editor adds on the way
// (closers, end tags, indentation, popups).

#include "app/ui/documenttabs.h"
#include "app/ui/mainchildform.h"
#include "app/ui/mainform.h"
#include "base/settingsstore.h"
#include "codeinsight/ui/codecompletionpopup.h"
#include "codeinsight/ui/codeinsightservices.h"
#include "codeinsight/ui/editorcodemanager.h"
#include "codeinsight/ui/frmglobalcodefilter.h"
#include "platform/ui/editorcontrol.h"

#include "tests/app/scriptedprompts.h"
#include "tests/app/typingreplay.h"
#include "tests/support/everypart.h"
#include "tests/support/layoutrequests.h"
#include "tests/support/modalanswer.h"
#include "testsupport.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

namespace {

class TypingWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TMainChildForm::SetPrompts(&prompts);
        // The built-in definitions beside the program, as the installed program has them.
        const QString data = programDir.filePath(QStringLiteral("Data"));
        ASSERT_TRUE(QDir().mkpath(data));
        for (const char *name :
             {"xmlPhp.xml", "html_attr.xml", "xmlJavaScript-base.xml", "xmlJavaScript-webapi.xml"})
            ASSERT_TRUE(QFile::copy(QStringLiteral(VELMORA_SOURCE_DIR "/data/") + name,
                                    QDir(data).filePath(QLatin1String(name))));
        form = std::make_unique<TMainForm>(programDir.path());
        testsupport::RegisterEveryPart(*form);
        form->Create({});
        // Another program may hold the debugger's port: its message would take the keys.
        form->Settings().setValue(Settings::chkxDebugServer_Checked, false);
        form->show();
        QApplication::setActiveWindow(form.get());
    }
    void TearDown() override
    {
        if (form) {
            prompts.saveChanges.always(IDocumentPrompts::Answer::No);
            form->Documents->CloseAll();
            form.reset();
        }
        TMainChildForm::SetPrompts(nullptr);
    }
    TSettingsStore &settings() const { return form->Documents->Settings(); }
    static TCodeCompletionPopup &popup()
    {
        return static_cast<TCodeInsightServices *>(Services().CodeInsight)->Manager().Popup();
    }

    // A new document with the highlighter item and Unix line breaks; "|" in text
    // marks the caret.
    EditorControl *document(const char *highlighter, QString text)
    {
        TMainChildForm *doc = form->Documents->NewExecute();
        form->Documents->SetHighlighterItem(doc, QLatin1String(highlighter));
        EditorControl *e = doc->EditMemo;
        e->setEolMode(QsciScintilla::EolUnix);
        const int at = text.indexOf('|');
        text.remove(at, 1);
        e->setAllText(text);
        const QString before = text.left(at);
        e->setCaret(int(before.count('\n')),
                    int(before.mid(before.lastIndexOf('\n') + 1).toUtf8().size()));
        e->setFocus();
        return e;
    }
    // The text with "|" at the caret.
    static QString withCaret(EditorControl *e)
    {
        const long pos = e->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
        return QString::fromUtf8(e->allText().toUtf8().insert(int(pos), '|'));
    }
    // Presses the keys of text one by one: "\b" is Backspace, "\n" Enter, "\x01" Up,
    // "\x02" Home, "\x03" Shift+Home, "\x7f" Delete.
    static void type(QWidget *w, const QString &text)
    {
        for (QChar c : text) {
            // As a user would: a list whose entry the key would write is closed first.
            if (TCodeCompletionPopup *list = typingreplay::completionPopup();
                list && list->IsShown() && !typingreplay::filtersWith(c))
                QTest::keyClick(w, Qt::Key_Escape);
            switch (c.unicode()) {
            case '\b':
                QTest::keyClick(w, Qt::Key_Backspace);
                break;
            case '\n':
                QTest::keyClick(w, Qt::Key_Return);
                break;
            case 0x01:
                QTest::keyClick(w, Qt::Key_Up);
                break;
            case 0x02:
                QTest::keyClick(w, Qt::Key_Home);
                break;
            case 0x03:
                QTest::keyClick(w, Qt::Key_Home, Qt::ShiftModifier);
                break;
            case 0x7f:
                QTest::keyClick(w, Qt::Key_Delete);
                break;
            default:
                QTest::keyClicks(w, QString(c));
                break;
            }
        }
    }

    QTemporaryDir programDir;
    QTemporaryDir dataDir;
    ScriptedPrompts prompts;
    std::unique_ptr<TMainForm> form;
};

} // namespace

// The closers the editor adds are typed over by the user's own; pairs do not split a
// word or end a string that is open; Backspace right after the pair takes both.
TEST_F(TypingWindow, AutoClosedPairsAreTypedOver)
{
    struct Case
    {
        const char *highlighter;
        const char *text;
        const char *typed;
        const char *expected;
    };
    const Case cases[] = {
        {"PHP", "<?php |", "echo \"draft\";", "<?php echo \"draft\";|"},
        {"PHP", "<?php |", "z(\"a\");", "<?php z(\"a\");|"},
        {"PHP", "<?php |", "$a = ['x' => f(1)];", "<?php $a = ['x' => f(1)];|"},
        {"PHP", "<?php |", "if ($a) { f(); }", "<?php if ($a) { f(); }|"},
        {"PHP", "<?php |", "$a = \"a\\\"b\";", "<?php $a = \"a\\\"b\";|"}, // escaped quote
        {"PHP", "<?php |", "$a = '\"';", "<?php $a = '\"';|"},   // a quote inside a string
        {"PHP", "<?php $a = \"ab|", "\"", "<?php $a = \"ab\"|"}, // closes the open string
        {"PHP", "<?php |x", "(", "<?php (|x"},                   // before a word
        {"PHP", "<?php |$x", "(", "<?php (|)$x"},
        {"PHP", "<?php // don|", "'t", "<?php // don't|"}, // after a word
        {"PHP", "<?php f|", "(", "<?php f(|)"},
        {"PHP", "<?php f|", "(\b", "<?php f|"}, // Backspace takes the pair
        {"PHP", "<?php |", "\"\b", "<?php |"},
        {"PHP", "<?php |", "'\b", "<?php |"},
        {"PHP", "<?php f|", "(a\b", "<?php f(|)"}, // not right after it: one character
        {"PHP", "<?php f(|)", "\b", "<?php f|)"},  // a pair the user typed stays
        {"PHP", "<?php\n|", "if ($a) {\nf();\n}", "<?php\nif ($a) {\n    f();\n    }|"},
        {"PHP", "<?php\n|", "f(function () {\n}\n);", "<?php\nf(function () {\n    }\n    );|"},
        {"JavaScript", "|", "f(\"a\", 'b', [1]);", "f(\"a\", 'b', [1]);|"},
        {"JavaScript", "|", "f(`<a id=\"${i}\">`);", "f(`<a id=\"${i}\">`);|"}, // after a closer
        // A quote after a backslash is inside the string: no pair, and the string's
        // own closer is still typed over.
        {"JavaScript", "|", "$('<div id=\\'t\\'><div>').append(m);",
         "$('<div id=\\'t\\'><div>').append(m);|"},
        {"JavaScript", "|", "$('a\\'b').c();", "$('a\\'b').c();|"},
        {"JavaScript", "|", "$('<div>').c();", "$('<div>').c();|"},
        // An escaped backslash does not escape the quote after it: that quote ends the
        // string and goes over the closer.
        {"PHP", "<?php |", "f('\\\\', \"a\\\\\");", "<?php f('\\\\', \"a\\\\\");|"},
        {"JavaScript", "|", "s = '\\\\' + \"\\\\\\\"\";", "s = '\\\\' + \"\\\\\\\"\";|"},
        // Inside a regular expression quotes and brackets are not paired; a pair made at
        // its first character is typed over.
        {"JavaScript", "|", "r = /[&<>\"']/g;", "r = /[&<>\"']/g;|"},
        {"JavaScript", "|", "m = /a=\"([^\"]+)\"/.exec(v);", "m = /a=\"([^\"]+)\"/.exec(v);|"},
        {"JavaScript", "|", "s.replace(/[\\(\\)]/g, f);", "s.replace(/[\\(\\)]/g, f);|"},
        {"JavaScript", "|", "x = a / (b + c);", "x = a / (b + c);|"}, // a division
        {"CSS", "a |", "{ content: \"x\"; }", "a { content: \"x\"; }|"},
        // "!" offers "important": typed over, taken by any other key, or dropped.
        {"CSS", "a { color: red |", "!", "a { color: red !|important"},
        {"CSS", "a { color: red |", "!important;", "a { color: red !important;|"},
        {"CSS", "a { color: red |", "!;", "a { color: red !important;|"},
        {"CSS", "a { color: red |", "!imx", "a { color: red !imx|"},
        {"CSS", "a { color: red |", "!\b", "a { color: red |"},
        {"CSS", "a { color: red |", "!\n", "a { color: red !important\n|"},
        {"HTML", "|", "<p>Hi</p>", "<p>Hi</p>|"},
        {"HTML", "|", "<div><b>x</b></div>", "<div><b>x</b></div>|"},
        {"HTML", "|", "<div>\b", "<div|"}, // the end tag goes with the ">"
        {"HTML", "|", "<ul>\n<li>a</li>\n</ul>", "<ul>\n<li>a</li>\n</ul>|"},
        {"HTML", "|", "<p><b>", "<p><b>|</b></p>"},
        // Another end tag than the one the editor closed: the editor's stays whole.
        {"HTML", "|", "<body>\n</b>", "<body>\n</b>|</body>"},
        {"Intelligent highlighting", "|", "<b><?php echo '<i>'; ?></i></b>",
         "<b><?php echo '<i>'; ?></i></b>|"},
        {"Intelligent highlighting", "|", "<div>\n<?php echo \"a\"; ?>\n</div>",
         "<div>\n<?php echo \"a\"; ?>\n</div>|"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.highlighter) + " " + c.text + " + " + c.typed);
        EditorControl *e = document(c.highlighter, QString::fromUtf8(c.text));
        type(e, QString::fromUtf8(c.typed));
        EXPECT_EQ(withCaret(e).toStdString(), c.expected);
    }
}

// Ctrl+click on a name jumps to its declaration in the same file; the click's release
// selects nothing there, so the next key only adds itself.
TEST_F(TypingWindow, CtrlClickJumpLeavesNoSelection)
{
    TfrmGlobalCodeFilter::ScriptedRun = [](TfrmGlobalCodeFilter &list) { list.reject(); };
    const QByteArray text = "<?php\nclass Greeter\n{\n    public function hello()\n    {\n"
                            "        return 1;\n    }\n}\n\n\n\n$g = new Greeter();\n";
    const QString path = dataDir.filePath(QStringLiteral("greeter.php"));
    testsupport::writeFile(path, text);
    form->OpenFile(path);
    ASSERT_TRUE(testsupport::waitFor([&] { return form->IsDocumentOpen(path); }));
    EditorControl *e = form->ActiveDocument()->EditMemo;
    e->setFocus();
    const long use = e->positionAt(11, 13); // inside "Greeter" of the last line
    const QPoint pixel(
        int(e->SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0L, use)) + 2,
        int(e->SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0L, use)) + 3);
    // The first clicks may come before the parse has the class.
    EXPECT_TRUE(testsupport::waitFor([&] {
        QTest::mouseClick(e->viewport(), Qt::LeftButton, Qt::ControlModifier, pixel);
        return e->caretLine() == 1;
    }));
    TfrmGlobalCodeFilter::ScriptedRun = nullptr;
    EXPECT_EQ(e->caretColumn(), 6);
    EXPECT_FALSE(e->hasSelection());
    QTest::keyClicks(e, QStringLiteral("X"));
    QByteArray expected = text;
    expected.insert(12, 'X');
    EXPECT_EQ(e->allText().toUtf8(), expected);
}

// With the completion list open and no entry focused, Enter and Tab close the list and
// do their own work; only an entry of the typed name (in any case) is focused, so Enter
// writes it, and a prefix of longer names focuses none.
TEST_F(TypingWindow, EnterAndTabWithTheCompletionListOpen)
{
    // No entry is focused for its own sake: what is focused comes from the prefix.
    settings().setValue(Settings::chk_codemanager_completion_nomatch_Checked, false);
    struct Case
    {
        const char *prefix;
        Qt::Key key;
        const char *line; // the caret line afterwards
        int lines;        // lines of the document afterwards
    };
    const Case cases[] = {
        {"", Qt::Key_Return, "", 6},
        {"", Qt::Key_Tab, "", 5},
        {"zeta_two", Qt::Key_Return, "zeta_two", 5},
        {"ZETA_TWO", Qt::Key_Return, "zeta_two", 5},
        {"zeta_", Qt::Key_Return, "", 6},
        {"zeta_twof", Qt::Key_Tab, "zeta_twof ", 5},
        {"ZET", Qt::Key_Return, "", 6},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.prefix) + " " + std::to_string(c.key));
        EditorControl *e = document("PHP", QStringLiteral("<?php\nfunction Zeta_one() {}\n"
                                                          "function zeta_two() {}\n"
                                                          "function zeta_twofold() {}\n%1|")
                                               .arg(c.prefix));
        ASSERT_TRUE(testsupport::waitFor([&] {
            auto *insight = static_cast<TCodeInsightServices *>(Services().CodeInsight);
            return insight->Manager().CurrentEditor() == e;
        }));
        QTest::keyClick(e, Qt::Key_Space, Qt::ControlModifier);
        ASSERT_TRUE(testsupport::waitFor([&] { return popup().IsShown(); }));
        if (c.lines == 6 || c.key == Qt::Key_Tab) {
            EXPECT_EQ(popup().FocusedRow(), -1);
        }
        QTest::keyClick(e, c.key);
        EXPECT_FALSE(popup().IsShown());
        EXPECT_EQ(e->lineCount(), c.lines);
        const QString line = e->lineText(e->caretLine());
        if (*c.line)
            EXPECT_TRUE(line.startsWith(QLatin1String(c.line))) << line.toStdString();
        else
            EXPECT_TRUE(line.trimmed().isEmpty()) << line.toStdString();
        if (c.key == Qt::Key_Tab)
            EXPECT_GT(e->caretColumn(), 0);
        if (c.lines == 6) // the line broken after the prefix as typed
            EXPECT_EQ(e->lineText(e->caretLine() - 1), QLatin1String(c.prefix));
        e->setModifiedFlag(false);
    }
}

// With the default completion options a key that ends a name (",", ")", ";", Enter...)
// writes the name the list offers only when the user typed it in full: the list opened
// during a pause focuses no entry for a prefix, so the file holds what was typed. In typed,
// "~" is a pause in which the list opens; offered is an entry longer than the prefix it
// shows then.
TEST_F(TypingWindow, KeysAfterAPauseWriteOnlyWhatWasTyped)
{
    struct Case
    {
        const char *before; // the file; "|" the caret
        const char *typed;
        const char *offered;
        const char *after;
    };
    const char *const cart = "<?php\nclass Cart\n{\n    public $items;\n"
                             "    public function add($item)\n    {\n        |\n    }\n}\n";
    const auto inCart = [cart](const char *typed) {
        return QString::fromLatin1(cart).replace('|', QLatin1String(typed));
    };
    const std::string cartCases[] = {
        inCart("$this->add($this->items);").toStdString(),
        inCart("return $this->item;").toStdString(),
        inCart("return [$this->items, $this->it];").toStdString(),
        inCart("$this->items[] = $item;").toStdString(),
    };
    const Case cases[] = {
        {"<?php\n|", "$key = 1; echo $k~, 2;", "key", "<?php\n$key = 1; echo $k, 2;"},
        {"<?php\n$amount = 2;\n|", "function f($a~)", "amount",
         "<?php\n$amount = 2;\nfunction f($a)"},
        {"<?php\n$key = 1;\n|", "echo $k~\n", "key", "<?php\n$key = 1;\necho $k\n"},
        {"<?php\n$items = [1];\n|", "foreach ($items as $it~) {}", "items",
         "<?php\n$items = [1];\nforeach ($items as $it) {}"},
        {"<?php\nforeach ([1, 2] as $value) {\n    echo |;\n}\n", "$val~, 1", "value",
         "<?php\nforeach ([1, 2] as $value) {\n    echo $val, 1;\n}\n"},
        {"<?php\nfunction total($price, $count) {\n    return |\n}\n", "max($pri~, $count);",
         "price", "<?php\nfunction total($price, $count) {\n    return max($pri, $count);\n}\n"},
        // Names typed in full are written as they are.
        {cart, "$this->add~($this->items~);", nullptr, cartCases[0].c_str()},
        {cart, "return $this->item~;", "items", cartCases[1].c_str()},
        {cart, "return [$this->items~, $this->it~];", "items", cartCases[2].c_str()},
        {cart, "$this->items~[] = $item~;", nullptr, cartCases[3].c_str()},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.before) + " + " + c.typed);
        QString before = QString::fromLatin1(c.before);
        const qsizetype at = before.indexOf('|');
        before.remove(at, 1);
        const QString path = dataDir.filePath(QStringLiteral("typed%1.php").arg(++n));
        testsupport::writeFile(path, before.toUtf8());
        form->OpenFile(path);
        ASSERT_TRUE(testsupport::waitFor([&] { return form->IsDocumentOpen(path); }));
        TMainChildForm *doc = form->ActiveDocument();
        EditorControl *e = doc->EditMemo;
        e->setFocus();
        e->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, long(before.left(at).toUtf8().size()));
        ASSERT_TRUE(testsupport::waitFor([&] {
            auto *insight = static_cast<TCodeInsightServices *>(Services().CodeInsight);
            return insight->Manager().CurrentEditor() == e;
        }));
        bool first = true;
        for (QChar ch : QString::fromLatin1(c.typed)) {
            if (ch == QLatin1Char('~')) {
                ASSERT_TRUE(testsupport::waitFor([] { return popup().IsShown(); }));
                if (first && c.offered) {
                    QStringList names;
                    TCodeInsight *insight = popup().Insight();
                    for (int i = 0; insight && i < insight->FilteredCount(); ++i)
                        names << insight->FilteredItemText(i);
                    EXPECT_TRUE(names.contains(QLatin1String(c.offered)))
                        << names.join(' ').toStdString();
                }
                first = false;
            } else if (ch == QLatin1Char('\n')) {
                typingreplay::press(e, Qt::Key_Return);
            } else {
                typingreplay::press(e, ch.toUpper().unicode(), Qt::NoModifier, QString(ch));
            }
        }
        QApplication::processEvents();
        if (popup().IsShown())
            QTest::keyClick(e, Qt::Key_Escape);
        form->findChild<QAction *>(QStringLiteral("ItemSave"))->trigger();
        ASSERT_TRUE(testsupport::waitFor([&] { return !doc->Modified(); }));
        EXPECT_EQ(testsupport::readFile(path).toStdString(), c.after);
        form->Documents->CloseAll();
    }
}

// A line that a line break left holding only its indentation loses it once the caret
// leaves the line; blanks the user typed stay.
TEST_F(TypingWindow, BlankLinesLoseTheirIndentationWhenLeft)
{
    struct Case
    {
        const char *text;
        const char *typed;
        const char *expected;
    };
    const Case cases[] = {
        {"<?php\n    f();|", "\n\n", "<?php\n    f();\n\n    |"},
        {"<?php\n    f();|", "\n\x01", "<?php\n    |f();\n"},
        {"<?php\nif ($a) {|", "\n\nf();", "<?php\nif ($a) {\n\n    f();|"},
        {"<?php\n    f();|", "\n\x02\x03\x7f  \n", "<?php\n    f();\n  \n  |"}, // own blanks
        {"<?php\n    f();|", "\ng();\n", "<?php\n    f();\n    g();\n    |"},
        {"<?php\n    f();|", "\n \n", "<?php\n    f();\n     \n     |"}, // typed into
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text + std::string(" + ") + c.typed);
        EditorControl *e = document("PHP", QString::fromUtf8(c.text));
        type(e, QString::fromUtf8(c.typed));
        QApplication::processEvents();
        EXPECT_EQ(withCaret(e).toStdString(), c.expected);
    }
}

// Return and keypad Enter in the toolbar's search box search the active document.
TEST_F(TypingWindow, ToolbarSearchBoxSearchesOnEnter)
{
    auto *box = form->findChild<QComboBox *>(QStringLiteral("SearchList"));
    ASSERT_NE(box, nullptr);
    for (const auto &[key, modifiers] : {std::pair{Qt::Key_Return, Qt::NoModifier},
                                         std::pair{Qt::Key_Enter, Qt::KeypadModifier}}) {
        SCOPED_TRACE(key);
        EditorControl *e = document("PHP", QStringLiteral("|<?php\n$needle = 1;\n"));
        box->setFocus();
        box->setEditText(QStringLiteral("needle"));
        QTest::keyClick(box->lineEdit(), key, modifiers);
        EXPECT_EQ(e->selectedText(), "needle");
        EXPECT_EQ(e->caretLine(), 1);
        e->setModifiedFlag(false);
    }
}

// A file that starts with a byte-order mark and then the character U+FEFF keeps both
// through an edit and a save, in UTF-8 and UTF-16.
TEST_F(TypingWindow, LeadingZeroWidthNoBreakSpaceSurvivesASave)
{
    const QByteArray utf16 = QByteArray("\xFF\xFE\xFF\xFE<\0?\0p\0h\0p\0\n\0", 16);
    const QByteArray cases[] = {
        QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF<?php\n"),
        utf16,
    };
    int n = 0;
    for (const QByteArray &bytes : cases) {
        SCOPED_TRACE(bytes.toHex().toStdString());
        const QString path = dataDir.filePath(QStringLiteral("bom%1.php").arg(++n));
        testsupport::writeFile(path, bytes);
        form->OpenFile(path);
        ASSERT_TRUE(testsupport::waitFor([&] { return form->IsDocumentOpen(path); }));
        TMainChildForm *doc = form->ActiveDocument();
        EditorControl *e = doc->EditMemo;
        EXPECT_EQ(e->allText().left(2), QStringLiteral("\uFEFF<"));
        e->setFocus();
        const int last = e->lineCount() - 1;
        e->setCaret(last, 0);
        type(e, QStringLiteral("x\b"));
        ASSERT_TRUE(doc->Modified());
        form->findChild<QAction *>(QStringLiteral("ItemSave"))->trigger();
        ASSERT_TRUE(testsupport::waitFor([&] { return !doc->Modified(); }));
        EXPECT_EQ(testsupport::readFile(path).toHex(), bytes.toHex());
    }
}

// A new PHP document from the File menu or the toolbar's New button: the caret where the
// template's cursor mark stood, the keys going to the editor, no blank after an empty
// "@author", a line break at the end; Save As starts in the folder last used with the
// document type's extension.
TEST_F(TypingWindow, NewDocumentsFromTemplates)
{
    auto *box = form->findChild<QComboBox *>(QStringLiteral("SearchList"));
    ASSERT_NE(box, nullptr);
    const QString year = QString::number(QDate::currentDate().year());
    const QString expected = QStringLiteral("<?php\n\n/**\n * @author\n * @copyright %1\n */"
                                            "\n\n|\n\n?>\n")
                                 .arg(year);
    const std::function<void()> ways[] = {
        [&] { form->findChild<QAction *>(QStringLiteral("MenuItemFileNewPHP"))->trigger(); },
        [&] {
            QTest::mouseClick(form->findChild<QToolButton *>(QStringLiteral("ItemNew")),
                              Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        },
    };
    for (const auto &way : ways) {
        box->setFocus(); // the keys are elsewhere before the command
        const int before = form->Documents->count();
        way();
        ASSERT_EQ(form->Documents->count(), before + 1);
        EditorControl *e = form->ActiveDocument()->EditMemo;
        EXPECT_EQ(withCaret(e).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).toStdString(),
                  expected.toStdString());
        EXPECT_TRUE(testsupport::waitFor([&] { return QApplication::focusWidget() == e; }));
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("x"));
        EXPECT_EQ(e->lineText(e->caretLine()), "x");
        e->setModifiedFlag(false);
    }

    // Save As of a new document: the folder last used, the type's extension.
    TMainChildForm::LastUsedFolder = dataDir.path();
    form->findChild<QAction *>(QStringLiteral("btn_newfile_css"))->trigger();
    prompts.saveAsName.always(QString());
    form->ActiveDocument()->actSaveAs();
    ASSERT_FALSE(prompts.saveAsName.asked.isEmpty());
    const QString shortName = form->ActiveDocument()->GetShortFileName();
    EXPECT_EQ(prompts.saveAsName.asked.last(),
              QStringLiteral("%1 %2.css 1 css").arg(dataDir.path(), shortName));
    // Saved under a name, its folder is the one a later new document starts in.
    const QString saved = dataDir.filePath(QStringLiteral("sub/page.css"));
    QDir().mkpath(QFileInfo(saved).path());
    prompts.saveAsName.always(saved);
    form->ActiveDocument()->actSaveAs();
    EXPECT_TRUE(testsupport::waitFor(
        [&] { return TMainChildForm::LastUsedFolder == QFileInfo(saved).path(); }));
    form->findChild<QAction *>(QStringLiteral("btn_newfile_js"))->trigger();
    prompts.saveAsName.always(QString());
    form->ActiveDocument()->actSaveAs();
    EXPECT_TRUE(prompts.saveAsName.asked.last().startsWith(QFileInfo(saved).path() + " "));
    EXPECT_TRUE(prompts.saveAsName.asked.last().endsWith(".js 5 js"))
        << prompts.saveAsName.asked.last().toStdString();
    TMainChildForm::LastUsedFolder.clear();
}

// Files typed key by key into a new document with the default settings come out as they
// are, byte for byte: between them they hold every closer, quote and language.
TEST_F(TypingWindow, TypedFilesComeOutAsTheyAre)
{
    // classes.php: a bracket opened in a doc comment that nothing closes (the user
    // deletes the closer the editor added); endtag.php: an end tag typed where the editor
    // closed another one;
    // important.css: the "important" the editor offers after "!"; czech.php: letters
    // whose codes end in a line break's byte, typed on an indented line.
    for (const char *name : {"classes.php", "page.php", "app.js", "style.css", "endtag.php",
                             "important.css", "czech.php"}) {
        SCOPED_TRACE(name);
        const QByteArray bytes =
            testsupport::readFile(testsupport::fixture(QStringLiteral("typing/") + name));
        ASSERT_TRUE(typingreplay::typeable(bytes));
        TMainChildForm *doc = form->Documents->NewExecute();
        form->Documents->SetHighlighterItem(
            doc, form->Documents->HighlighterForFile(QString::fromLatin1(name)));
        form->findChild<QAction *>(QStringLiteral("FileFormatUnix"))->trigger();
        EditorControl *e = doc->EditMemo;
        e->setFocus();
        const QString text = QString::fromUtf8(bytes);
        typingreplay::typeText(e, text);
        QApplication::processEvents();
        const QString got = e->allText();
        EXPECT_TRUE(got == text) << name << ": "
                                 << typingreplay::firstDifference(text, got).toStdString();
        doc->EditMemo->setModifiedFlag(false);
    }
}

// A tab closed with its button leaves the keyboard with the documents: a file opened with
// Ctrl+O next takes what the user types.
TEST_F(TypingWindow, AfterATabClosesByItsButtonTheNextOpenedFileTakesTheKeys)
{
    const QString path = dataDir.filePath(QStringLiteral("next.php"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<?php\n");
    f.close();
    EditorControl *first = document("PHP", "<?php\n|");
    document("PHP", "<?php\n|");
    for (TMainChildForm *doc : form->Documents->Documents())
        doc->EditMemo->setModifiedFlag(false);
    ASSERT_EQ(QApplication::focusWidget(), form->Documents->ActiveDocument()->EditMemo);

    QTabBar *bar = form->Documents->tabBar();
    QWidget *close = bar->tabButton(bar->currentIndex(), QTabBar::RightSide);
    ASSERT_NE(close, nullptr);
    QTest::mouseClick(close, Qt::LeftButton);
    ASSERT_EQ(form->Documents->count(), 1);
    EXPECT_EQ(QApplication::focusWidget(), first);

    testsupport::ModalAnswer<QFileDialog> answer(
        [path](QFileDialog *dialog) { testsupport::chooseFile(dialog, path); });
    QWidget *focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    QTest::keyClick(focus, Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(answer.count, 1);
    ASSERT_TRUE(testsupport::waitFor([&] { return form->Documents->count() == 2; }, 60000));
    TMainChildForm *opened = form->ActiveDocument();
    ASSERT_EQ(opened->GetFileName(), path);
    opened->EditMemo->setCaret(1, 0);
    // The window system gives the main window back the keys once the dialog has gone.
    QApplication::setActiveWindow(form.get());
    QWidget *typedInto = QApplication::focusWidget();
    ASSERT_NE(typedInto, nullptr);
    QTest::keyClicks(typedInto, QStringLiteral("echo 1;"));
    EXPECT_EQ(opened->EditMemo->allText(), QStringLiteral("<?php\necho 1;"));
    opened->EditMemo->setModifiedFlag(false);
}

// Typing and moving the caret change the status bar's texts at every key: the labels
// redraw, but the window is not laid out again for them, and the status bar's items
// stay where they are.
TEST_F(TypingWindow, KeysAndCaretMovesLeaveTheWindowsLayoutAlone)
{
    EditorControl *e = document("PHP", "<?php\n|");
    // The first change marks the document modified and enables its commands.
    // and the name of the token at the caret takes its place on the status bar.
    type(e, QStringLiteral("$a = 1;\n"));
    auto *bar = form->findChild<QStatusBar *>(QStringLiteral("StatusBar"));
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(testsupport::waitFor([bar] {
        auto *token = bar->findChild<QLabel *>(QStringLiteral("lblTokenAttribute"));
        return token && token->isVisible() && token->geometry().right() < bar->width();
    }));
    QList<QPair<QWidget *, QRect>> items;
    for (QWidget *item : bar->findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly))
        if (item->isVisible())
            items.append({item, item->geometry()});
    ASSERT_GE(items.size(), 3);

    testsupport::LayoutRequests requests(form.get());
    const QString typed = QStringLiteral("$total = $a + 12;\nfunction f($x) { return $x; }\n"
                                         "echo f($total);\n");
    // Between two keys the window handles what the first posted, as it does while the
    // user types: requests posted for several keys would count as one.
    const auto settle = [] {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::sendPostedEvents();
    };
    for (QChar c : typed) {
        type(e, QString(c));
        settle();
    }
    const Qt::Key moves[] = {Qt::Key_Up,   Qt::Key_Left, Qt::Key_Left,  Qt::Key_End,
                             Qt::Key_Home, Qt::Key_Up,   Qt::Key_Right, Qt::Key_Down};
    for (Qt::Key key : moves) {
        QTest::keyClick(e, key);
        settle();
    }
    const int keys = int(typed.size() + std::size(moves));
    ASSERT_TRUE(e->allText().endsWith(typed));
    // A few for what a key may start (a list, a hint), not one for every key.
    EXPECT_LT(requests.count, keys / 8) << requests.count << " layouts for " << keys << " keys";
    for (const auto &[item, geometry] : items)
        EXPECT_EQ(item->geometry(), geometry) << item->objectName().toStdString();
}
