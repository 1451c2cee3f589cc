// The main window's side of the code manager over real parsed files: every way into a
// declaration opens its document and selects the item's word, also after multi-byte text;
// file names compare exactly; a jump into a file that cannot be opened ends there; the
// declaration list shows at once while thousands of files are parsed, and follows the parse.

#include "app/services/services.h"
#include "app/ui/documenttabs.h"
#include "app/ui/mainchildform.h"
#include "app/ui/mainform.h"
#include "codeinsight/codedeclarationlookup.h"
#include "codeinsight/codeexplorermodel.h"
#include "codeinsight/codemanager.h"
#include "codeinsight/globalcodefilter.h"
#include "codeinsight/htmlattributevalues.h"
#include "codeinsight/ui/codeexplorerpanel.h"
#include "codeinsight/ui/codeinsightservices.h"
#include "codeinsight/ui/editorcodemanager.h"
#include "codeinsight/ui/frmglobalcodefilter.h"
#include "codeinsight/ui/registercodeinsightpart.h"
#include "panels/ui/registerpanelspart.h"
#include "platform/ui/editorcontrol.h"
#include "tools/ui/registertoolspart.h"
#include "weblang/ui/registerweblangpart.h"

#include "tests/app/scriptedprompts.h"
#include "codemanageridle.h"
#include "testsupport.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTreeView>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

// Function and class names after multi-byte letters on their lines; the comments say
// how far a byte column and a character column part there.
const char *const kGlueLibrary = "<?php\n"
                                 "$größe = 'ÄÖÜ'; function target($a) { return $a; }\n"
                                 "/* ©©© */ class Kläss { function méthode() {} }\n"
                                 "$ä = 1; function grüße() {}\n";
const char *const kGlueMain = "<?php\n"
                              "$x = 'ü';\n"
                              "echo target(1);\n";

class DeclarationGlueWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TMainChildForm::SetPrompts(&prompts);
        const QString data = dir.filePath("Data");
        ASSERT_TRUE(QDir().mkpath(data));
        for (const char *name : {"xmlPhp.xml", "html_attr.xml", "xmlJavaScript-base.xml"})
            ASSERT_TRUE(QFile::copy(QStringLiteral(VELMORA_SOURCE_DIR "/data/") + name,
                                    QDir(data).filePath(name)));
        project = dir.filePath("project");
        write("lib/ünicode.php", kGlueLibrary);
        write("main.php", kGlueMain);
        write("lib/Case.php", "<?php\nfunction upper() {}\n");
        write("lib/case.php", "<?php\n\nfunction lower() {}\n");
        write("lib/gone.php", "<?php\n\nfunction vanished() {}\n");
        form = std::make_unique<TMainForm>(dir.path());
        RegisterWebLangPart(*form);
        RegisterCodeInsightPart(*form);
        RegisterToolsPart(*form);
        RegisterPanelsPart(*form);
        form->Create({});
        form->show();
        QApplication::setActiveWindow(form.get());
        TfrmGlobalCodeFilter::ScriptedRun = [](TfrmGlobalCodeFilter &list) { list.reject(); };
        insight = static_cast<TCodeInsightServices *>(Services().CodeInsight);
        ASSERT_NE(insight, nullptr);
        scan();
    }
    void TearDown() override
    {
        TfrmGlobalCodeFilter::ScriptedRun = nullptr;
        prompts.saveChanges.always(IDocumentPrompts::Answer::No);
        form->Documents->CloseAll();
        form.reset();
        TMainChildForm::SetPrompts(nullptr);
    }
    void scan()
    {
        TProjectScanRequest request;
        request.Roots.append({QStringLiteral("TFSLocalDirectoryItem"), project});
        insight->Manager().LoadProjectFiles(request);
        ASSERT_TRUE(idle());
    }
    // Without the projects part a closed document leaves the code manager: the scan
    // brings the project's files back.
    void closeAll()
    {
        prompts.saveChanges.always(IDocumentPrompts::Answer::No);
        form->Documents->CloseAll();
        scan();
    }
    void write(const QString &name, const QByteArray &text)
    {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path(name)).path()));
        testsupport::writeFile(path(name), text);
    }
    bool idle()
    {
        TCodeManager &m = insight->Manager().Manager();
        return testsupport::waitFor([&m] { return CodeManagerIdle(m); });
    }
    QString path(const QString &name) const { return QDir(project).filePath(name); }
    EditorControl *open(const QString &name)
    {
        form->OpenFile(path(name));
        EXPECT_TRUE(testsupport::waitFor([&] {
            return form->ActiveDocument() &&
                   form->ActiveDocument()->GetDocumentPath() == path(name);
        }));
        EditorControl *editor = form->ActiveDocument()->EditMemo;
        editor->setFocus();
        return editor;
    }
    // The active document, its caret's 1-based line and character column, and the
    // selected text: "file:line:column word".
    QString place() const
    {
        TMainChildForm *doc = form->ActiveDocument();
        if (!doc)
            return QStringLiteral("(none)");
        EditorControl *e = doc->EditMemo;
        const long start = e->selectionStartPosition();
        const int line = int(e->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, start));
        const long lineStart = e->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, line);
        const long characters =
            e->SendScintilla(QsciScintillaBase::SCI_COUNTCHARACTERS, lineStart, start);
        return QStringLiteral("%1:%2:%3 %4")
            .arg(QDir(project).relativeFilePath(doc->GetDocumentPath()))
            .arg(line + 1)
            .arg(characters + 1)
            .arg(e->selectedText());
    }
    // Accepts the declaration list on the first row that word finds. The list shows what is
    // parsed when it opens and takes the rest as the parse goes on: a file opened or left
    // just before comes a moment later, and the user waits for its row.
    void chooseInList(const QString &word)
    {
        TfrmGlobalCodeFilter::ScriptedRun = [word](TfrmGlobalCodeFilter &list) {
            list.Filter->setEditText(word);
            testsupport::waitFor([&list] { return !list.RowItems().isEmpty(); });
            list.accept();
        };
    }
    // A shortcut acts in the active window only. After the list's dialog closes
    // the main window gets the activation back from the event loop, later on a
    // busy machine: the key waits for it as a user's would.
    void pressInTheWindow(QWidget *target, Qt::Key key, Qt::KeyboardModifiers modifiers)
    {
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        QTest::keyClick(target, key, modifiers);
    }
    QAction *action(const char *name) const
    {
        return form->findChild<QAction *>(QLatin1String(name));
    }

    QTemporaryDir dir;
    QString project;
    ScriptedPrompts prompts;
    std::unique_ptr<TMainForm> form;
    TCodeInsightServices *insight = nullptr;
};

// Each way in lands on the word, counted in characters where the line holds
// multi-byte letters before it (the parser counts bytes).
TEST_F(DeclarationGlueWindow, EveryWayInSelectsTheWordAfterMultiByteText)
{
    struct Case
    {
        const char *word;
        const char *expected;
    };
    const Case listed[] = {
        {"target", "lib/ünicode.php:2:26 target"},
        {"Kläss", "lib/ünicode.php:3:17 Kläss"},
        {"méthode", "lib/ünicode.php:3:34 méthode"},
        {"grüße", "lib/ünicode.php:4:18 grüße"},
    };
    // The project list (Ctrl+G) from another file: the file opens, then the word shows.
    for (const Case &c : listed) {
        EditorControl *editor = open("main.php");
        chooseInList(QString::fromUtf8(c.word));
        pressInTheWindow(editor, Qt::Key_G, Qt::ControlModifier);
        EXPECT_TRUE(testsupport::waitFor([&] { return place() == QString::fromUtf8(c.expected); }))
            << c.word << ": " << place().toStdString();
        closeAll();
    }

    // The file's own list (Alt+G) in the open file.
    EditorControl *library = open("lib/ünicode.php");
    for (const Case &c : listed) {
        library->setCaret(0, 0);
        chooseInList(QString::fromUtf8(c.word));
        pressInTheWindow(library, Qt::Key_G, Qt::AltModifier);
        EXPECT_EQ(place(), QString::fromUtf8(c.expected)) << c.word;
    }

    // The PHP toolbar's boxes.
    auto *toolbar = form->findChild<QToolBar *>(QStringLiteral("ToolbarPHP"));
    ASSERT_NE(toolbar, nullptr);
    auto *classes = toolbar->findChild<QComboBox *>(QStringLiteral("ClassList"));
    auto *functions = toolbar->findChild<QComboBox *>(QStringLiteral("FunctionList"));
    ASSERT_TRUE(testsupport::waitFor([&] { return classes->count() == 1; }));
    library->setCaret(0, 0);
    emit classes->activated(0);
    EXPECT_EQ(place(), QString::fromUtf8(listed[1].expected));
    for (int i = 0; i < functions->count(); ++i) {
        library->setCaret(0, 0);
        emit functions->activated(i);
        const QString word = functions->itemText(i);
        EXPECT_TRUE(place().endsWith(QLatin1Char(' ') + word)) << place().toStdString();
        for (const Case &c : listed) {
            if (word == QString::fromUtf8(c.word)) {
                EXPECT_EQ(place(), QString::fromUtf8(c.expected));
            }
        }
    }

    // Ctrl+click on a call in another file.
    EditorControl *main = open("main.php");
    const int column = int(main->lineUtf8(2).indexOf("target")) + 2;
    const long position = main->positionAt(2, column);
    const int x = int(main->SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0L, position));
    const int y = int(main->SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0L, position));
    QTest::mouseClick(main->viewport(), Qt::LeftButton, Qt::ControlModifier, QPoint(x + 1, y + 3));
    // The caret on the name, nothing selected: the next key adds itself.
    EXPECT_TRUE(testsupport::waitFor(
        [&] { return place() == QString::fromUtf8("lib/ünicode.php:2:26 "); }))
        << place().toStdString();

    // The explorer: Enter on a node.
    auto *dock = form->findChild<QDockWidget *>(QStringLiteral("frmDockCodeExplorer"));
    auto *panel = dock ? dynamic_cast<TCodeExplorerPanel *>(dock->widget()) : nullptr;
    ASSERT_NE(panel, nullptr);
    QModelIndex node;
    ASSERT_TRUE(testsupport::waitFor([&] {
        node = panel->Model().FindText(QStringLiteral("grüße()"), {});
        return node.isValid();
    }));
    library = form->ActiveDocument()->EditMemo;
    library->setCaret(0, 0);
    panel->Tree()->setCurrentIndex(node);
    QTest::keyClick(panel->Tree(), Qt::Key_Return);
    EXPECT_EQ(place(), QString::fromUtf8(listed[3].expected));
}

// Two files whose names differ only in letter case are two documents.
TEST_F(DeclarationGlueWindow, FileNamesCompareExactly)
{
    EditorControl *lower = open("lib/case.php");
    lower->setCaret(1, 0);
    chooseInList(QStringLiteral("upper"));
    pressInTheWindow(lower, Qt::Key_G, Qt::ControlModifier);
    EXPECT_TRUE(testsupport::waitFor([&] { return place() == "lib/Case.php:2:10 upper"; }))
        << place().toStdString();
    EXPECT_EQ(form->Documents->Documents().size(), 2);
    EXPECT_EQ(lower->caretLine(), 1);
    EXPECT_FALSE(lower->hasSelectedText());

    // And back into the open one, without a third window.
    chooseInList(QStringLiteral("lower"));
    pressInTheWindow(form->ActiveDocument()->EditMemo, Qt::Key_G, Qt::ControlModifier);
    EXPECT_TRUE(testsupport::waitFor([&] { return place() == "lib/case.php:3:10 lower"; }))
        << place().toStdString();
    EXPECT_EQ(form->Documents->Documents().size(), 2);
}

// A declaration whose file has gone since the parse: the failure is shown once, and the
// jump does not wait to move the caret when the file is opened later.
TEST_F(DeclarationGlueWindow, AJumpIntoAFileThatCannotBeOpenedIsDropped)
{
    const QByteArray text = testsupport::readFile(path("lib/gone.php"));
    ASSERT_TRUE(QFile::remove(path("lib/gone.php")));
    EditorControl *editor = open("main.php");
    chooseInList(QStringLiteral("vanished"));
    pressInTheWindow(editor, Qt::Key_G, Qt::ControlModifier);
    ASSERT_TRUE(testsupport::waitFor([&] { return !prompts.errors.isEmpty(); }));
    EXPECT_EQ(prompts.errors.size(), 1);
    EXPECT_TRUE(prompts.errors.first().contains(path("lib/gone.php")))
        << prompts.errors.first().toStdString();
    EXPECT_EQ(place(), "main.php:1:1 ");

    write("lib/gone.php", text);
    open("lib/gone.php");
    EXPECT_TRUE(testsupport::waitFor([&] { return place() == "lib/gone.php:1:1 "; }))
        << place().toStdString();
}

// Tag and attribute names are looked up as they stand: characters that mean something
// in a pattern match only themselves.
TEST(DeclarationGlueAttributeValues, NamesMatchLiterally)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("html_attr.xml");
    testsupport::writeFile(file, "<?xml version=\"1.0\"?><htmlAttributeValues><attribs>"
                                 "<attrib name=\"a(\" tags=\"b[,c\"><value>one</value></attrib>"
                                 "<attrib name=\".*\"><value>any</value></attrib>"
                                 "<attrib name=\"href\" tags=\"a+\"><value>plus</value></attrib>"
                                 "<attrib name=\"href\"><value>link</value></attrib>"
                                 "</attribs></htmlAttributeValues>");
    TXMLHtmlAttributeValuesType root = LoadHtmlAttributeValues(file);
    struct Case
    {
        const char *tag;
        const char *attribute;
        QStringList values;
    };
    const Case cases[] = {
        {"b[", "a(", {"one"}},    {"C", "A(", {"one"}},     {"b", "a(", {}},
        {"b[", "a", {}},          {"x", ".*", {"any"}},     {"x", "title", {}},
        {"a+", "href", {"plus"}}, {"aa", "href", {"link"}}, {"a", "href", {"link"}},
        {"(", "[", {}},
    };
    for (const Case &c : cases) {
        QStringList values;
        LookupHtmlAttributeValues(root, QLatin1String(c.tag), QLatin1String(c.attribute), values);
        EXPECT_EQ(values, c.values) << c.tag << " " << c.attribute;
    }
}

// The PHP menu's phpDocumentor submenu opens on the last finished parse, however stale,
// and its commands then work on the text as it stands.
TEST_F(DeclarationGlueWindow, DocumentationMenuOpensWithoutWaitingForAParse)
{
    EditorControl *editor = open("main.php");
    TCodeManager &manager = insight->Manager().Manager();
    ASSERT_TRUE(idle());
    int parses = 0;
    auto before = manager.OnCurrentParsed;
    manager.OnCurrentParsed = [&parses, before] {
        ++parses;
        if (before)
            before();
    };
    // Typing now waits a minute for its parse.
    manager.SetWaitAfterFileChange(60000);
    editor->setCaret(editor->lineCount() - 1, 0);
    editor->insertAtCaret(QStringLiteral("function fresh($a, $b) {}\n"));
    editor->setCaret(editor->lineCount() - 2, 12);

    QMenu *doc = form->findChild<QMenu *>(QStringLiteral("btnDocumentation"));
    ASSERT_NE(doc, nullptr);
    auto *php = form->findChild<QMenu *>(QStringLiteral("MenuItemPHP"));
    ASSERT_NE(php, nullptr);
    EXPECT_TRUE(php->actions().contains(doc->menuAction()));
    emit doc->aboutToShow();
    QTest::qWait(100);
    EXPECT_EQ(parses, 0);
    emit doc->aboutToHide();

    pressInTheWindow(editor, Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
    const QString text = editor->text();
    const qsizetype block = text.indexOf(QStringLiteral("/**"));
    ASSERT_GE(block, 0) << text.toStdString();
    EXPECT_LT(block, text.indexOf(QStringLiteral("function fresh")));
    EXPECT_TRUE(text.contains(QStringLiteral("$b"))) << text.toStdString();
    manager.OnCurrentParsed = before;
}

// A project of thousands of files, read as the project-loading thread reads it; a test may
// hold the parse thread once it has handed over its first results.
class DeclarationListDuringParse : public DeclarationGlueWindow
{
protected:
    void SetUp() override
    {
        DeclarationGlueWindow::SetUp();
        // 60 folders of 50 files, each a class with a method and a function.
        generated = dir.filePath("generated");
        for (int n = 0; n < 3000; ++n) {
            const QByteArray i = QByteArray::number(n);
            testsupport::writeFile(
                QStringLiteral("%1/part%2/item%3.php").arg(generated).arg(n / 50).arg(n),
                "<?php\nclass Item" + i + "\n{\n    function get" + i + "() {}\n}\nfunction boot" +
                    i + "() {}\n");
        }
    }
    void TearDown() override
    {
        manager().OnDiskFilesMerged = nullptr;
        release();
        if (loader.joinable())
            loader.join();
        DeclarationGlueWindow::TearDown();
    }
    TCodeManager &manager() const { return insight->Manager().Manager(); }
    void startScan()
    {
        TProjectScanRequest request;
        request.Roots.append({QStringLiteral("TFSLocalDirectoryItem"), generated});
        loader = std::thread([this, request] { manager().LoadProjectFiles(request); });
    }
    void release()
    {
        {
            std::lock_guard lock(holdLock);
            released = true;
        }
        holdChanged.notify_all();
    }
    int allDeclarations() const
    {
        QList<TCodeDeclaration> items;
        TCodeDeclarationLookup(manager()).GetGlobalItems(AllDeclarationKinds, items);
        return int(items.size());
    }
    // The items the list counts, as its "shown/total" label tells them.
    static int itemsOf(const TfrmGlobalCodeFilter &list)
    {
        return list.lblCount->text().section(QLatin1Char('/'), 1).toInt();
    }

    QString generated;
    std::thread loader;
    std::mutex holdLock;
    std::condition_variable holdChanged;
    bool held = false;
    bool released = false;
};

} // namespace

// The parse thread is held after it handed over its first results, thousands of files still
// to go. Ctrl+G shows the list of what is parsed with the hint; nothing of the window waits
// for the held thread meanwhile (a wait for the parse runs the thread's calls to the window,
// here one posted as the key is pressed). Released, the parse ends and the open list takes
// every declaration, drops the hint and keeps the search text the user typed.
TEST_F(DeclarationListDuringParse, CtrlGShowsAtOnceAndTheListFollowsTheParse)
{
    bool listShown = false;
    bool threadCallRan = false;
    bool threadCallBeforeList = false;
    manager().OnDiskFilesMerged = [&] {
        std::unique_lock lock(holdLock);
        if (held)
            return;
        held = true;
        holdChanged.notify_all();
        holdChanged.wait(lock, [&] { return released; });
    };
    // A document of its own is open, as one is while a project loads.
    const QString notes = dir.filePath("notes.php");
    testsupport::writeFile(notes, "<?php\n");
    form->OpenFile(notes);
    ASSERT_TRUE(testsupport::waitFor([&] { return form->ActiveDocument() != nullptr; }));
    EditorControl *editor = form->ActiveDocument()->EditMemo;
    editor->setFocus();
    startScan();
    ASSERT_TRUE(testsupport::waitFor([&] {
        std::lock_guard lock(holdLock);
        return held;
    }));

    int shownItems = -1;
    bool hintAtShow = false;
    int endedItems = -1;
    int total = -1;
    QString searchAfter;
    QString focusedAtShow;
    QString focusedAfter;
    QList<int> rowsAfter;
    TfrmGlobalCodeFilter::ScriptedRun = [&](TfrmGlobalCodeFilter &list) {
        list.show();
        listShown = list.isVisible();
        QTimer::singleShot(0, &list, [&] {
            hintAtShow = list.lblHint->isVisible();
            shownItems = itemsOf(list);
            // Typed while the parse goes on, and a row chosen with the keys: both stay
            // through the list's updates.
            list.Filter->setEditText(QStringLiteral("item"));
            for (int i = 0; i < 3; ++i)
                QTest::keyClick(list.Filter->lineEdit(), Qt::Key_Down);
            focusedAtShow = list.lblFile->text();
            EXPECT_TRUE(testsupport::waitFor([&] { return threadCallRan; }));
            release();
            EXPECT_TRUE(testsupport::waitFor([&] { return CodeManagerIdle(manager()); }, 60000));
            total = allDeclarations();
            EXPECT_TRUE(testsupport::waitFor(
                [&] { return !list.lblHint->isVisible() && itemsOf(list) == total; }));
            endedItems = itemsOf(list);
            searchAfter = list.Filter->currentText();
            focusedAfter = list.lblFile->text();
            rowsAfter = list.RowItems();
            list.reject();
        });
        list.exec();
    };
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    // A call of the thread's to the window, as it makes one for each step: whatever waits
    // for the parse takes these calls meanwhile, or the thread could not go on.
    QMetaObject::invokeMethod(
        &manager(),
        [&] {
            threadCallRan = true;
            threadCallBeforeList = !listShown;
        },
        Qt::QueuedConnection);
    QTest::keyClick(editor, Qt::Key_G, Qt::ControlModifier);
    loader.join();

    EXPECT_TRUE(listShown);
    EXPECT_FALSE(threadCallBeforeList) << "the window waited for the parse before the list";
    EXPECT_TRUE(hintAtShow);
    EXPECT_GT(shownItems, 0);
    EXPECT_EQ(total, 3 * 3000);
    EXPECT_LT(shownItems, total);
    EXPECT_EQ(endedItems, total);
    EXPECT_EQ(searchAfter, QStringLiteral("item"));
    EXPECT_FALSE(focusedAtShow.isEmpty());
    EXPECT_EQ(focusedAfter, focusedAtShow);
    // Every class and every method ("Item7::get7") holds the text; no function does.
    int matching = 0;
    QList<TCodeDeclaration> all;
    TCodeDeclarationLookup(manager()).GetGlobalItems(AllDeclarationKinds, all);
    for (const TCodeDeclaration &d : std::as_const(all))
        if (TGlobalCodeFilter::DisplayName(d).contains(QStringLiteral("item"), Qt::CaseInsensitive))
            ++matching;
    EXPECT_EQ(matching, 2 * 3000);
    EXPECT_EQ(rowsAfter.size(), matching);
}
