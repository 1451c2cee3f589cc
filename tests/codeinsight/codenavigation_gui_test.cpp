#include "app/api/documenthost.h"
#include "app/services/services.h"
#include "app/ui/documenttabs.h"
#include "app/ui/mainchildform.h"
#include "app/ui/mainform.h"
#include "codeinsight/codeitem.h"
#include "codeinsight/codemanager.h"
#include "codeinsight/ui/codecompletionimages.h"
#include "codeinsight/ui/codeinsightservices.h"
#include "codeinsight/ui/codenavigationcommands.h"
#include "codeinsight/ui/editorcodemanager.h"
#include "codeinsight/ui/frmglobalcodefilter.h"
#include "codeinsight/ui/globalcodelistmodel.h"
#include "codeinsight/ui/registercodeinsightpart.h"
#include "panels/ui/registerpanelspart.h"
#include "platform/ui/editorcontrol.h"
#include "weblang/ui/registerweblangpart.h"

#include "codemanageridle.h"
#include "modelchecker.h"
#include "qtprint.h"
#include "tests/app/scriptedprompts.h"
#include "tests/support/modelchecker.h"
#include "testsupport.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

// The declaration commands in the real main window over a project of several files: each
// way in (Ctrl+click, the menus and their keys) lands the caret where the declaration is.
namespace {

class NavigationWindow : public ::testing::Test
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
        // The project: a copy of the fixture, so that documents may be changed.
        const QString fixture = QStringLiteral(VELMORA_FIXTURES "/codenavigation/project");
        project = dir.filePath("project");
        QDirIterator files(fixture, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString source = files.next();
            const QString target = project + source.mid(fixture.size());
            ASSERT_TRUE(QDir().mkpath(QFileInfo(target).path()));
            ASSERT_TRUE(QFile::copy(source, target));
        }
        form = std::make_unique<TMainForm>(dir.path());
        RegisterWebLangPart(*form);
        RegisterCodeInsightPart(*form);
        RegisterPanelsPart(*form);
        form->Create({});
        form->show();
        // A list nobody scripted is cancelled and counted: no test waits on a modal loop.
        TfrmGlobalCodeFilter::ScriptedRun = [this](TfrmGlobalCodeFilter &list) {
            ++unscriptedLists;
            list.reject();
        };
        insight = static_cast<TCodeInsightServices *>(Services().CodeInsight);
        ASSERT_NE(insight, nullptr);
        ASSERT_NE(insight->Navigation, nullptr);
        TProjectScanRequest request;
        request.Roots.append({QStringLiteral("TFSLocalDirectoryItem"), project});
        insight->Manager().LoadProjectFiles(request);
        ASSERT_TRUE(idle());
    }
    void TearDown() override
    {
        TfrmGlobalCodeFilter::ScriptedRun = nullptr;
        prompts.saveChanges.always(IDocumentPrompts::Answer::No);
        form->Documents->CloseAll();
        form.reset();
        TMainChildForm::SetPrompts(nullptr);
        EXPECT_TRUE(testsupport::ModelChecker::Failures().isEmpty())
            << testsupport::ModelChecker::Failures().join('\n').toStdString();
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
        form->activateWindow();
        QApplication::setActiveWindow(form.get());
        editor->setFocus();
        return editor;
    }
    // The caret on the first line holding needle, offset bytes into it.
    static void caretAt(EditorControl *editor, const QByteArray &needle, int offset = 0)
    {
        for (int i = 0; i < editor->lineCount(); ++i) {
            const qsizetype at = editor->lineUtf8(i).indexOf(needle);
            if (at >= 0) {
                editor->setCaret(i, int(at) + offset);
                return;
            }
        }
        ADD_FAILURE() << "no line holds " << needle.constData();
    }
    // Where the active document's caret stands: "file:line:column" (1-based) and the
    // selected text.
    QString place() const
    {
        TMainChildForm *doc = form->ActiveDocument();
        if (!doc)
            return QStringLiteral("(none)");
        EditorControl *e = doc->EditMemo;
        const long start = e->selectionStartPosition();
        const long end = e->selectionEndPosition();
        QByteArray selected(int(end - start), '\0');
        if (end > start)
            e->SendScintilla(QsciScintillaBase::SCI_GETTEXTRANGE, start, end, selected.data());
        int line = 0;
        int column = 0;
        e->lineColumnAt(start, &line, &column);
        return QStringLiteral("%1:%2:%3 %4")
            .arg(QDir(project).relativeFilePath(doc->GetDocumentPath()))
            .arg(line + 1)
            .arg(column + 1)
            .arg(QString::fromUtf8(selected));
    }
    static void ctrlClick(EditorControl *editor, int line, int column)
    {
        const long position = editor->positionAt(line, column);
        const int x =
            int(editor->SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0L, position));
        const int y =
            int(editor->SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0L, position));
        QTest::mouseClick(editor->viewport(), Qt::LeftButton, Qt::ControlModifier,
                          QPoint(x + 2, y + 3));
    }
    QAction *action(const char *name) const
    {
        return form->findChild<QAction *>(QLatin1String(name));
    }

    // The declaration list's rows are checked from when a script gets the list
    // until the list is gone.
    void check(TfrmGlobalCodeFilter &list) { checker.Attach(list.VST->model()); }

    QTemporaryDir dir;
    QString project;
    testsupport::ModelChecker checker;
    ScriptedPrompts prompts;
    std::unique_ptr<TMainForm> form;
    TCodeInsightServices *insight = nullptr;
    int unscriptedLists = 0;
};

TEST_F(NavigationWindow, CtrlClickJumpsToTheOneDeclarationAndOpensItsFile)
{
    struct Case
    {
        const char *needle;
        int offset;
        const char *lands; // "file:line:column selection"
    };
    // A Ctrl+click puts the caret on the name and selects nothing: the next key adds
    // itself.
    const Case cases[] = {
        {"load_users(5)", 3, "lib/helpers.php:2:10 "},
        {"format_name('a'", 0, "lib/helpers.php:8:10 "},
        {"UserModel::find", 12, "lib/models.php:41:28 "},
        {"UserModel::find", 4, "lib/models.php:24:7 "},
    };
    for (const Case &c : cases) {
        EditorControl *editor = open("main.php");
        caretAt(editor, c.needle, c.offset);
        ctrlClick(editor, editor->caretLine(), editor->caretColumn());
        EXPECT_TRUE(testsupport::waitFor([&] { return place() == QLatin1String(c.lands); }))
            << c.needle << " landed at " << place().toStdString();
    }
    EXPECT_EQ(unscriptedLists, 0);
    // The editor's "Go to Declaration" item does the same at the caret.
    EditorControl *editor = open("page.php");
    caretAt(editor, "class=\"a b\"", 9);
    QAction *item = form->ActiveDocument()->findChild<QAction *>("btn_jumptodeclaration");
    ASSERT_NE(item, nullptr);
    item->trigger();
    EXPECT_TRUE(testsupport::waitFor([&] { return place() == "style.css:2:2 b"; }))
        << place().toStdString();
    // So does the Edit menu's command, through that item.
    editor = open("page.php");
    caretAt(editor, "id=\"main\"", 5);
    ASSERT_NE(action("btnGotoDeclaration"), nullptr);
    action("btnGotoDeclaration")->trigger();
    EXPECT_TRUE(testsupport::waitFor([&] { return place() == "style.css:3:2 main"; }))
        << place().toStdString();
}

// A jump into a file that still has to load goes into the Back and Forward history
// once the file shows the declaration; Back returns to where the jump started.
TEST_F(NavigationWindow, AJumpIntoAFileStillLoadingIsRecordedForBack)
{
    EditorControl *editor = open("main.php");
    caretAt(editor, "load_users(5)", 3);
    const int line = editor->caretLine();
    const int column = editor->caretColumn();
    ASSERT_FALSE(form->IsDocumentOpen(path("lib/helpers.php")));
    ctrlClick(editor, line, column);
    ASSERT_TRUE(testsupport::waitFor([&] { return place() == "lib/helpers.php:2:10 "; }))
        << place().toStdString();
    QAction *back = action("btnJumpHistoryBack");
    ASSERT_NE(back, nullptr);
    ASSERT_TRUE(back->isEnabled());
    back->trigger();
    ASSERT_TRUE(testsupport::waitFor([&] {
        TMainChildForm *doc = form->ActiveDocument();
        return doc && doc->GetFileName() == path("main.php") &&
               doc->EditMemo->caretLine() == line && doc->EditMemo->caretColumn() == column;
    }));
}

// Two classes share a short name in two namespaces: Ctrl+click goes to the one the
// document imports, whatever the name is used for.
TEST_F(NavigationWindow, CtrlClickOnAClassNameOpensTheClassTheFileImports)
{
    auto write = [this](const QString &name, const QByteArray &text) {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path(name)).path()));
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    };
    write("src/Models/Title.php", "<?php\nnamespace App\\Models;\n\nclass Title {}\n");
    write("src/Html/Title.php", "<?php\nnamespace App\\Html;\n\nclass Title {}\n");
    write("src/page.php", "<?php\nnamespace App\\Pages;\n"
                          "use App\\Html\\Title;\n"
                          "use App\\Models\\Title as Record;\n"
                          "class Page extends Title {\n"
                          "    public function show(Record $r) { return new Title(); }\n"
                          "}\n");
    TProjectScanRequest request;
    request.Roots.append({QStringLiteral("TFSLocalDirectoryItem"), project});
    insight->Manager().LoadProjectFiles(request);
    ASSERT_TRUE(idle());
    struct Case
    {
        const char *needle;
        int offset;
        const char *lands;
    };
    // The caret on the class's name, nothing selected.
    const Case cases[] = {
        {"extends Title", 10, "src/Html/Title.php:4:7 "},
        {"Record $r", 2, "src/Models/Title.php:4:7 "},
        {"new Title()", 6, "src/Html/Title.php:4:7 "},
        {"Models\\Title as", 8, "src/Models/Title.php:4:7 "},
    };
    for (const Case &c : cases) {
        EditorControl *editor = open("src/page.php");
        caretAt(editor, c.needle, c.offset);
        ctrlClick(editor, editor->caretLine(), editor->caretColumn());
        EXPECT_TRUE(testsupport::waitFor([&] { return place() == QLatin1String(c.lands); }, 5000))
            << c.needle << " landed at " << place().toStdString();
    }
    EXPECT_EQ(unscriptedLists, 0);
}

// Ctrl+click on "parent" in a method goes to the parent class, in the file declaring it.
TEST_F(NavigationWindow, CtrlClickOnParentOpensTheParentClass)
{
    QFile admin(path("lib/admin.php"));
    ASSERT_TRUE(admin.open(QIODevice::WriteOnly));
    admin.write("<?php\nclass AdminModel extends Model\n{\n"
                "    public function id()\n    {\n        return parent::id();\n    }\n}\n");
    admin.close();
    EditorControl *editor = open("lib/admin.php");
    caretAt(editor, "parent::id", 2);
    ctrlClick(editor, editor->caretLine(), editor->caretColumn());
    EXPECT_TRUE(testsupport::waitFor([&] { return place() == "lib/models.php:11:16 "; }))
        << place().toStdString();
    EXPECT_EQ(unscriptedLists, 0);
}

TEST_F(NavigationWindow, SeveralDeclarationsOpenTheListFilteredByTheWord)
{
    EditorControl *editor = open("main.php");
    QStringList shown;
    QString search;
    TfrmGlobalCodeFilter::ScriptedRun = [&](TfrmGlobalCodeFilter &list) {
        check(list);
        search = list.Filter->currentText();
        // Sorted by file (a click on the column's header), the second row is legacy.php's;
        // the search box's Down key moves the focus there.
        emit list.VST->header()->sectionClicked(1);
        for (int i = 0; i < list.Model->rowCount(); ++i)
            shown << list.Model->index(i, 1).data().toString().section('/', -2);
        QTest::keyClick(list.Filter->lineEdit(), Qt::Key_Down);
        list.accept();
    };
    caretAt(editor, "twice();", 1);
    ctrlClick(editor, editor->caretLine(), editor->caretColumn());
    ASSERT_TRUE(testsupport::waitFor([&] { return !shown.isEmpty(); }));
    EXPECT_EQ(search, "twice");
    EXPECT_EQ(shown, QStringList({"lib/helpers.php", "lib/legacy.php"}));
    EXPECT_TRUE(testsupport::waitFor([&] { return place() == "lib/legacy.php:3:14 "; }))
        << place().toStdString();
}

TEST_F(NavigationWindow, FileAndProjectDeclarationListsByTheirKeys)
{
    EditorControl *editor = open("lib/models.php");
    bool fileBoxLocked = false;
    QString count;
    QList<bool> boxesEnabled;
    TfrmGlobalCodeFilter::ScriptedRun = [&](TfrmGlobalCodeFilter &list) {
        check(list);
        fileBoxLocked = !list.FileFilter->isEnabled();
        list.Filter->setEditText("save");
        count = list.lblCount->text();
        boxesEnabled.clear();
        for (QCheckBox *box : {list.cbFunctions, list.cbCSS})
            boxesEnabled << box->isEnabled();
        // UserModel::save is the second of the two "save" rows.
        QTest::keyClick(list.Filter->lineEdit(), Qt::Key_End);
        list.accept();
    };
    editor->setCaret(0, 0);
    QTest::keyClick(editor, Qt::Key_G, Qt::AltModifier);
    EXPECT_TRUE(fileBoxLocked);
    EXPECT_TRUE(count.startsWith("2/")) << count.toStdString();
    EXPECT_EQ(boxesEnabled, QList<bool>({true, true}));
    EXPECT_EQ(place(), "lib/models.php:33:21 save");

    // The project list offers every parsed file; the search history keeps the last text.
    editor = open("main.php");
    QStringList history;
    TfrmGlobalCodeFilter::ScriptedRun = [&](TfrmGlobalCodeFilter &list) {
        check(list);
        fileBoxLocked = !list.FileFilter->isEnabled();
        history = list.History();
        list.Filter->setEditText("show");
        list.accept();
    };
    QTest::keyClick(editor, Qt::Key_G, Qt::ControlModifier);
    EXPECT_FALSE(fileBoxLocked);
    EXPECT_EQ(history, QStringList{"save"});
    EXPECT_TRUE(testsupport::waitFor([&] { return place() == "page.php:11:10 show"; }))
        << place().toStdString();

    // A kind command of the Edit menu's "Project Declarations": only its kind is offered.
    TfrmGlobalCodeFilter::ScriptedRun = [&](TfrmGlobalCodeFilter &list) {
        check(list);
        boxesEnabled.clear();
        for (QCheckBox *box : {list.cbFunctions, list.cbClasses, list.cbCSS})
            boxesEnabled << box->isEnabled();
        count = list.lblCount->text();
        list.reject();
    };
    ASSERT_NE(action("btn_declaration_project_css"), nullptr);
    action("btn_declaration_project_css")->trigger();
    EXPECT_EQ(boxesEnabled, QList<bool>({false, false, true}));
    EXPECT_TRUE(count.startsWith("4/")) << count.toStdString(); // .local, .a, .b, #main
    EXPECT_EQ(place(), "page.php:11:10 show");                  // cancelled: nothing moved
}

// The list's searches are the window's history, which its state files keep between runs.
TEST_F(NavigationWindow, DeclarationSearchesGoIntoTheWindowsHistory)
{
    EditorControl *editor = open("lib/models.php");
    form->DeclarationsHistory() = {"older"};
    QStringList offered;
    TfrmGlobalCodeFilter::ScriptedRun = [&](TfrmGlobalCodeFilter &list) {
        check(list);
        offered = list.History();
        list.Filter->setEditText("save");
        list.accept();
    };
    editor->setCaret(0, 0);
    QTest::keyClick(editor, Qt::Key_G, Qt::AltModifier);
    EXPECT_EQ(offered, QStringList{"older"});
    EXPECT_EQ(form->DeclarationsHistory(), QStringList({"save", "older"}));
}

TEST_F(NavigationWindow, AltDownAndAltUpStepThroughTheDeclarations)
{
    EditorControl *editor = open("lib/models.php");
    editor->setCaret(0, 0);
    QStringList lines;
    for (int i = 0; i < 4; ++i) {
        QTest::keyClick(editor, Qt::Key_Down, Qt::AltModifier);
        lines << QString::number(editor->caretLine() + 1) + ":" +
                     QString::number(editor->caretColumn() + 1);
    }
    EXPECT_EQ(lines, QStringList({"4:7", "6:11", "8:21", "11:16"}));
    QTest::keyClick(editor, Qt::Key_Up, Qt::AltModifier);
    EXPECT_EQ(editor->caretLine() + 1, 8);
    // The command reads the text as it is now: a function typed at the top is met first.
    editor->setCaret(1, 0);
    editor->insertAtCaret("function added() {}\n");
    editor->setCaret(0, 0);
    QTest::keyClick(editor, Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(editor->caretLine() + 1, 2);
}

TEST_F(NavigationWindow, DocumentationKeysWriteOneUndoStepInTheDocumentsLineBreaks)
{
    // A document with Windows line breaks keeps them for the blocks when saved.
    QFile crlf(path("crlf.php"));
    ASSERT_TRUE(crlf.open(QIODevice::WriteOnly));
    crlf.write("<?php\r\nclass Cart\r\n{\r\n    public function add($item, $count = 1)\r\n    {\r\n"
               "        return $count;\r\n    }\r\n}\r\n");
    crlf.close();
    EditorControl *editor = open("crlf.php");
    const QString before = editor->text();
    caretAt(editor, "return $count");
    QTest::keyClick(editor, Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
    const QString after = editor->text();
    EXPECT_TRUE(after.contains(QRegularExpression(
        "    /\\*\\*\\r?\\n     \\* Cart::add\\(\\)\\r?\\n     \\* \\r?\\n"
        "     \\* @param mixed \\$item\\r?\\n     \\* @param integer \\$count\\r?\\n"
        "     \\* @return mixed\\r?\\n     \\*/\\r?\\n    public function add\\(")))
        << after.toStdString();
    EXPECT_EQ(editor->lineText(editor->caretLine()), "    /**"); // the caret on the block
    caretAt(editor, "class Cart");
    QTest::keyClick(editor, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(editor->text().contains(
        QRegularExpression("/\\*\\*\\r?\\n \\* Cart\\r?\\n \\* \\r?\\n \\* @package \\r?\\n")))
        << editor->text().toStdString();
    // Each block is one undo step.
    editor->undo();
    EXPECT_EQ(editor->text(), after);
    editor->undo();
    EXPECT_EQ(editor->text(), before);

    // Outside every function the key writes nothing, and the menu says so.
    caretAt(editor, "<?php");
    QTest::keyClick(editor, Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(editor->text(), before);
    QMenu *doc = form->findChild<QMenu *>("btnDocumentation");
    ASSERT_NE(doc, nullptr);
    QMetaObject::invokeMethod(doc, "aboutToShow");
    EXPECT_FALSE(action("btnPhpdoc_extract_function")->isEnabled());
    EXPECT_TRUE(action("btnPhpdoc_extract_all_function")->isEnabled());
    EXPECT_TRUE(action("btnPhpdoc_extract_all_class")->isEnabled());
    EXPECT_FALSE(action("btnPhpdoc_extract_all_class_allfiles")->isEnabled()); // one document
    action("btnPhpdoc_extract_all_function")->trigger();
    action("btnPhpdoc_extract_all_class")->trigger();
    EXPECT_EQ(editor->text().count("/**"), 2);

    // The command for all open files documents every open document.
    EditorControl *helpers = open("lib/helpers.php");
    QMetaObject::invokeMethod(doc, "aboutToShow");
    EXPECT_TRUE(action("btnPhpdoc_extract_all_simple_function_allfiles")->isEnabled());
    action("btnPhpdoc_extract_all_simple_function_allfiles")->trigger();
    EXPECT_EQ(helpers->text().count(" * @return"), 3);
    EXPECT_EQ(helpers->text().count(" * @param"), 0);
    EXPECT_EQ(editor->text().count("/**"), 3); // the method got a second, simple block
    EXPECT_EQ(form->ActiveDocument()->EditMemo, helpers);
    open("crlf.php");

    // Saved, the file has Windows line breaks throughout and passes the linter.
    form->ActiveDocument()->actSave();
    ASSERT_TRUE(testsupport::waitFor([&] { return !form->ActiveDocument()->Modified(); }));
    QFile saved(path("crlf.php"));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray bytes = saved.readAll();
    EXPECT_TRUE(bytes.contains("     * @param integer $count\r\n"));
    EXPECT_EQ(bytes.count("\n"), bytes.count("\r\n")) << bytes.constData();
    QProcess lint;
    lint.start("php", {"-l", path("crlf.php")});
    ASSERT_TRUE(lint.waitForFinished(testsupport::scaled(20000)));
    EXPECT_EQ(lint.exitCode(), 0) << bytes.constData();
}

// The best match comes first (the name itself, then names starting with the text, then the
// rest; classes before members in each), until a column header is clicked. The model keeps
// Qt's rules through every rebuild.
TEST(DeclarationListDialog, BestMatchFirstUntilAColumnIsClicked)
{
    struct Item
    {
        const char *owner;
        const char *name;
        int kind;
    };
    const Item table[] = {
        {"", "getUserName", cikFunction},     {"UserModel", "save", cikFunction},
        {"", "UserModel", cikClass},          {"", "User", cikClass},
        {"User", "__construct", cikFunction}, {"", "USER_ROLE", cikConst},
        {"Order", "user", cikVariable},       {"", "SuperUser", cikClass},
        {"", "loadUsers", cikFunction},       {"", "UserInterface", cikInterface},
    };
    QList<TCodeDeclaration> items;
    for (const Item &t : table) {
        TCodeDeclaration d;
        d.OwnerClass = QLatin1String(t.owner);
        d.Name = QLatin1String(t.name);
        d.Kind = t.kind;
        d.FileName = QStringLiteral("/p/%1.php").arg(items.size());
        items << d;
    }
    struct Case
    {
        const char *search;
        QStringList shown;
    };
    const Case cases[] = {
        {"user",
         {"User", "Order::user", "UserModel", "UserInterface", "UserModel::save",
          "User::__construct", "USER_ROLE", "SuperUser", "getUserName", "loadUsers"}},
        {"UserModel::SAVE", {"UserModel::save"}},
        {"SAVE", {"UserModel::save"}},
        {"us",
         {"UserModel", "User", "UserInterface", "UserModel::save", "User::__construct", "USER_ROLE",
          "Order::user", "SuperUser", "getUserName", "loadUsers"}},
        {"",
         {"getUserName", "UserModel::save", "UserModel", "User", "User::__construct", "USER_ROLE",
          "Order::user", "SuperUser", "loadUsers", "UserInterface"}},
    };
    TfrmGlobalCodeFilter list;
    testsupport::ModelChecker checker(list.Model);
    auto shown = [&list] {
        QStringList names;
        for (int i = 0; i < list.Model->rowCount(); ++i)
            names << list.Model->index(i, 0).data().toString();
        return names;
    };
    TfrmGlobalCodeFilter::ScriptedRun = [&](TfrmGlobalCodeFilter &list) {
        list.resize(600, 400);
        list.show();
        for (const Case &c : cases) {
            list.Filter->setEditText(QLatin1String(c.search));
            EXPECT_EQ(shown(), c.shown) << c.search;
            EXPECT_EQ(list.FocusedRow(), 0) << c.search;
        }
        // Sorted by name, a new search keeps that order; a second click reverses it.
        list.Filter->setEditText("user");
        emit list.VST->header()->sectionClicked(0);
        EXPECT_EQ(shown(), QStringList({"getUserName", "loadUsers", "Order::user", "SuperUser",
                                        "User", "User::__construct", "UserInterface", "UserModel",
                                        "UserModel::save", "USER_ROLE"}));
        list.Filter->setEditText("usermodel");
        EXPECT_EQ(shown(), QStringList({"UserModel", "UserModel::save"}));
        QTest::keyClick(list.Filter->lineEdit(), Qt::Key_Down);
        emit list.VST->header()->sectionClicked(0);
        EXPECT_EQ(shown(), QStringList({"UserModel::save", "UserModel"}));
        EXPECT_EQ(list.FocusedRow(), 0); // the focused item moved with its row
        list.accept();
    };
    TCodeDeclaration chosen;
    ASSERT_TRUE(list.Execute(TGlobalCodeFilter::ffAll, QString(), items, chosen));
    EXPECT_EQ(TGlobalCodeFilter::DisplayName(chosen), "UserModel::save");
    TfrmGlobalCodeFilter::ScriptedRun = nullptr;
    EXPECT_EQ(testsupport::ModelChecker::Failures(), QStringList());
}

// The list on its own: the keys of the search boxes, the kind boxes, the history.
TEST(DeclarationListDialog, KeysBoxesAndHistory)
{
    QList<TCodeDeclaration> items;
    for (int i = 0; i < 60; ++i) {
        TCodeDeclaration d;
        d.Name = QStringLiteral("f%1").arg(i, 2, 10, QLatin1Char('0'));
        d.Kind = i < 50 ? 3 : 6; // functions, then classes
        d.FileName = QStringLiteral("/p/a.php");
        items << d;
    }
    QList<int> focused;
    auto row = [](TfrmGlobalCodeFilter &list) { return list.FocusedRow(); };
    TfrmGlobalCodeFilter::ScriptedRun = [&](TfrmGlobalCodeFilter &list) {
        list.resize(600, 400);
        list.show();
        QLineEdit *search = list.Filter->lineEdit();
        focused << row(list);
        for (Qt::Key key : {Qt::Key_Up, Qt::Key_Down, Qt::Key_Down, Qt::Key_End, Qt::Key_Down,
                            Qt::Key_Home, Qt::Key_PageDown, Qt::Key_PageUp}) {
            QTest::keyClick(search, key);
            focused << row(list);
        }
        // With Ctrl the keys are not the list's.
        QTest::keyClick(search, Qt::Key_End, Qt::ControlModifier);
        focused << row(list);
        // Unchecking the only kind empties the list; the other boxes cannot be checked.
        EXPECT_FALSE(list.cbClasses->isEnabled());
        list.cbFunctions->click();
        EXPECT_EQ(list.Model->rowCount(), 0);
        EXPECT_EQ(list.lblCount->text(), "0/60");
        list.cbFunctions->click();
        EXPECT_EQ(list.lblCount->text(), "50/60");
        QTest::keyClick(search, Qt::Key_Return);
    };
    TfrmGlobalCodeFilter list;
    testsupport::ModelChecker checker(list.VST->model());
    TCodeDeclaration chosen;
    ASSERT_TRUE(list.Execute(1, QString(), items, chosen));
    EXPECT_EQ(chosen.Name, "f00"); // the rebuilt list focuses its first row
    ASSERT_EQ(focused.size(), 10);
    EXPECT_EQ(focused.mid(0, 7), QList<int>({0, 0, 1, 2, 49, 49, 0}));
    EXPECT_GT(focused.at(7), 1); // a page down
    EXPECT_EQ(focused.at(8), 0); // and back up
    EXPECT_EQ(focused.at(9), 0);

    // A search text joins the history on closing, once, at the top; Reset asks first.
    TfrmGlobalCodeFilter::ScriptedRun = [](TfrmGlobalCodeFilter &list) {
        list.Filter->setEditText("f4");
        list.accept();
    };
    list.SetHistory({"f1", "f4x"});
    ASSERT_TRUE(list.Execute(127, QString(), items, chosen));
    EXPECT_EQ(chosen.Name, "f40");
    EXPECT_EQ(list.History(), QStringList({"f4", "f1", "f4x"}));
    ASSERT_TRUE(list.Execute(127, QString(), items, chosen));
    EXPECT_EQ(list.History(), QStringList({"f4", "f1", "f4x"}));
    QStringList asked;
    bool answer = false;
    list.AskYesNo = [&](const QString &question) {
        asked << question;
        return answer;
    };
    list.btnClear->click();
    EXPECT_EQ(list.History().size(), 3);
    answer = true;
    list.btnClear->click();
    EXPECT_TRUE(list.History().isEmpty());
    EXPECT_EQ(list.Filter->currentText(), "");
    EXPECT_EQ(asked.value(0), "You are about to reset the search history for declarations, do "
                              "you wish to continue?");

    // Functions and classes show the pictures their completion entries show; CSS none.
    QList<TCodeDeclaration> kinds = {items.at(0), items.at(55), items.at(0)};
    kinds[2].Kind = 15;
    kinds[2].Name = QStringLiteral(".box");
    TfrmGlobalCodeFilter::ScriptedRun = [](TfrmGlobalCodeFilter &list) {
        const auto picture = [&list](int row) {
            return list.Model->index(row, 0)
                .data(Qt::DecorationRole)
                .value<QIcon>()
                .pixmap(16)
                .toImage();
        };
        ASSERT_EQ(list.Model->rowCount(), 3);
        EXPECT_EQ(picture(0), TCodeCompletionImages::Icon(6).pixmap(16).toImage());
        EXPECT_EQ(picture(1), TCodeCompletionImages::Icon(5).pixmap(16).toImage());
        EXPECT_TRUE(picture(2).isNull());
        // The whole path is the file column's tip.
        EXPECT_EQ(list.Model->index(0, 1).data(Qt::ToolTipRole).toString(), "/p/a.php");
        list.reject();
    };
    list.Filter->setEditText(QString());
    EXPECT_FALSE(list.Execute(127, QString(), kinds, chosen));

    // OK over an empty list gives nothing; so does Cancel.
    TfrmGlobalCodeFilter::ScriptedRun = [](TfrmGlobalCodeFilter &list) { list.accept(); };
    EXPECT_FALSE(list.Execute(127, QString(), {}, chosen));
    TfrmGlobalCodeFilter::ScriptedRun = [](TfrmGlobalCodeFilter &list) { list.reject(); };
    EXPECT_FALSE(list.Execute(127, QString(), items, chosen));
    TfrmGlobalCodeFilter::ScriptedRun = nullptr;
    EXPECT_TRUE(testsupport::ModelChecker::Failures().isEmpty())
        << testsupport::ModelChecker::Failures().join('\n').toStdString();
}

} // namespace

// Once the project's files are parsed the list never says it is still loading, also while
// the current file is parsed again after a change; its names show whole, the file column
// taking what is left.
TEST_F(NavigationWindow, ProjectListOfAParsedProjectShowsWholeNamesAndNoLoadingHint)
{
    const QString longFile = path("lib/paging.php");
    const QString name = "ApiPaginatorResponseDecoratorForCollections";
    testsupport::writeFile(longFile, ("<?php\nfunction " + name + "($a) {}\n").toUtf8());
    insight->Manager().AddFile(longFile);
    ASSERT_TRUE(idle());
    EditorControl *editor = open("main.php");
    ASSERT_TRUE(idle());
    bool hint = true;
    int nameWidth = 0;
    int fileWidth = 0;
    int needed = 0;
    QString count;
    TfrmGlobalCodeFilter::ScriptedRun = [&](TfrmGlobalCodeFilter &list) {
        check(list);
        count = list.lblCount->text();
        list.Filter->setEditText(name.left(12));
        list.resize(640, 480);
        list.show();
        QCoreApplication::processEvents();
        hint = !list.lblHint->isHidden();
        nameWidth = list.VST->columnWidth(0);
        fileWidth = list.VST->columnWidth(1);
        needed = list.VST->fontMetrics().horizontalAdvance(name);
        list.reject();
    };
    // Parsed and idle, and again just after a change of the current file.
    for (const bool changed : {false, true}) {
        SCOPED_TRACE(changed ? "just changed" : "idle");
        hint = true;
        nameWidth = 0;
        ASSERT_TRUE(action("btn_declaration_project_all")->isEnabled());
        if (changed) {
            const int last = editor->lineCount() - 1;
            editor->setCaret(last, int(editor->lineUtf8(last).size()));
            QTest::keyClick(editor, Qt::Key_Return);
            action("btn_declaration_project_all")->trigger();
        } else {
            QTest::keyClick(editor, Qt::Key_G, Qt::ControlModifier);
        }
        ASSERT_GT(nameWidth, 0) << count.toStdString();
        EXPECT_FALSE(hint);
        EXPECT_GE(nameWidth, needed);
        EXPECT_GT(fileWidth, 100);
    }
}
