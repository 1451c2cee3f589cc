// The find commands in the real main window: the Find menu and its keys, the
// find window, the results panel, the wrap question, confirmed and whole
// replaces, and folder searches behind the wait window.
#include "app/api/services.h"
#include "app/ui/mainchildform.h"
#include "app/ui/mainform.h"
#include "base/programfolders.h"
#include "platform/ui/editorcontrol.h"
#include "tools/api/isearchtemplateservices.h"
#include "tools/searchsettings.h"
#include "tools/ui/frmsearchreplace.h"
#include "tools/ui/registertoolspart.h"
#include "tools/ui/searchcommands.h"
#include "tools/ui/searchconfirmdialog.h"
#include "tools/ui/searchopenfile.h"
#include "tools/ui/searchresultspanel.h"
#include "tools/ui/toolsservices.h"

#include "testsupport.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDockWidget>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {
// Answers the window's modal boxes as they come.
class ModalAnswers : public QObject
{
public:
    QStringList boxes;
    QList<int> confirmations; // answers for "Confirm replace", in order
    int confirmed = 0;
    QMessageBox::StandardButton press = QMessageBox::Yes;
    QString typed;         // typed into "Go to File", then Enter
    QStringList shownRows; // the rows it showed after typing

    ModalAnswers()
    {
        auto *timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, [this] {
            QWidget *modal = QApplication::activeModalWidget();
            if (auto *box = qobject_cast<QMessageBox *>(modal)) {
                boxes << box->text();
                QAbstractButton *b = box->button(press);
                (b ? b : box->buttons().first())->click();
            } else if (auto *confirm = qobject_cast<TConfirmReplaceDialog *>(modal)) {
                ++confirmed;
                confirm->done(confirmations.isEmpty() ? TConfirmReplaceDialog::Cancel
                                                      : confirmations.takeFirst());
            } else if (auto *list = qobject_cast<TfrmOpenProjectFile *>(modal)) {
                list->eSearch->setText(typed);
                shownRows.clear();
                for (int i = 0; i < list->VT->topLevelItemCount(); ++i)
                    shownRows << list->VT->topLevelItem(i)->text(0) + "|" +
                                     list->VT->topLevelItem(i)->text(1);
                QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
                QApplication::sendEvent(list->eSearch, &enter);
                if (list->isVisible())
                    list->reject(); // nothing to open
            }
        });
        timer->start(10);
    }
};

class SearchWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        form = std::make_unique<TMainForm>(settingsDir.path());
        RegisterToolsPart(*form);
        form->Create({});
        form->show();
    }
    void TearDown() override
    {
        if (TfrmSearchReplace *w = TfrmSearchReplace::Instance())
            w->close();
        if (form)
            for (TMainChildForm *doc : form->findChildren<TMainChildForm *>())
                doc->EditMemo->setModified(false);
        form.reset();
    }

    EditorControl *open(const QString &name, const QByteArray &text)
    {
        const QString path = dir.filePath(name);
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
    QAction *action(const char *name) { return form->findChild<QAction *>(QLatin1String(name)); }
    TfrmSearchReplace *findWindow(const char *command)
    {
        action(command)->trigger();
        TfrmSearchReplace *w = TfrmSearchReplace::Instance();
        EXPECT_NE(w, nullptr);
        return w;
    }
    TfrmSearchResults *results()
    {
        return form->findChild<TfrmSearchResults *>(QStringLiteral("frmSearchResults"));
    }

    QTemporaryDir settingsDir;
    QTemporaryDir dir;
    std::unique_ptr<TMainForm> form;
    ModalAnswers answers;
};

QString selectionOf(EditorControl *e)
{
    int l1 = 0, c1 = 0, l2 = 0, c2 = 0;
    e->lineColumnAt(e->selectionStartPosition(), &l1, &c1);
    e->lineColumnAt(e->selectionEndPosition(), &l2, &c2);
    return QStringLiteral("%1,%2-%3,%4").arg(l1).arg(c1).arg(l2).arg(c2);
}
} // namespace

// The Find menu holds the commands with their keys; the toolbar the search box.
TEST_F(SearchWindow, MenuKeysAndToolbar)
{
    QMenu *menu = form->findChild<QMenu *>(QStringLiteral("Menu_Search"));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->title(), "F&ind");
    EXPECT_TRUE(form->menuBar()->actions().contains(menu->menuAction()));
    struct Case
    {
        const char *name;
        const char *caption;
        QList<QKeySequence> keys;
    };
    const Case cases[] = {
        {"acSearchReplace", "Find...", {QKeySequence("Ctrl+F"), QKeySequence("Ctrl+H")}},
        {"MenuItemSearchReplace", "Replace...", {}},
        {"acSearchNext", "Next", {QKeySequence("F3")}},
        {"acSearchPrev", "Previous", {QKeySequence("Shift+F3")}},
        {"btn_search_mark_clear", "Clear", {}},
        {"btn_search_mark_clear_all", "Clear Marks in All Files", {}},
        {"btnFindClearHistory", "Clear History", {}},
        {"btnResetFindDialog", "Reset Search Position", {}},
        {"btn_search_options_silent", "Silent", {}},
    };
    for (const Case &c : cases) {
        QAction *a = action(c.name);
        ASSERT_NE(a, nullptr) << c.name;
        EXPECT_TRUE(menu->actions().contains(a)) << c.name;
        EXPECT_EQ(a->text(), QLatin1String(c.caption));
        EXPECT_EQ(a->shortcuts(), c.keys) << c.name;
    }
    EXPECT_NE(form->findChild<QComboBox *>(QStringLiteral("SearchList")), nullptr);
    ASSERT_NE(form->findChild<QDockWidget *>(QStringLiteral("frmSearchResults")), nullptr);
    // No other command of the window takes the keys, or none would fire.
    for (const char *key : {"Ctrl+F", "Ctrl+H", "F3", "Shift+F3"}) {
        QStringList owners;
        for (QAction *a : form->findChildren<QAction *>())
            if (a->shortcuts().contains(QKeySequence(QLatin1String(key))))
                owners << a->objectName();
        EXPECT_EQ(owners.size(), 1) << key << ": " << owners.join(' ').toStdString();
    }
}

// The keys reach the commands from inside the editor too: the editor control
// does not keep them for itself.
TEST_F(SearchWindow, KeysWorkFromTheEditor)
{
    EditorControl *e = open("k.php", "one two\none\n");
    QApplication::setActiveWindow(form.get());
    e->setFocus();
    e->setSelectionPositions(0, 3);
    QTest::keyClick(e, Qt::Key_F, Qt::ControlModifier);
    TfrmSearchReplace *w = TfrmSearchReplace::Instance();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->cbSearch->currentText(), "one");
    w->rbCurrentCaret->setChecked(true);
    w->btnFind->click(); // closes the window
    QApplication::setActiveWindow(form.get());
    e->setFocus();
    e->setCaret(0, 0);
    QTest::keyClick(e, Qt::Key_F3);
    EXPECT_EQ(selectionOf(e), "0,0-0,3");
    QTest::keyClick(e, Qt::Key_F3);
    EXPECT_EQ(selectionOf(e), "1,0-1,3");
    QTest::keyClick(e, Qt::Key_F3, Qt::ShiftModifier);
    EXPECT_EQ(selectionOf(e), "0,0-0,3");
    QTest::keyClick(e, Qt::Key_H, Qt::ControlModifier);
    ASSERT_NE(TfrmSearchReplace::Instance(), nullptr);
}

// A settings file that does not read is kept as .bak and the user told once;
// the search starts with its defaults and writes a good file at the end.
TEST_F(SearchWindow, DamagedSettingsFileIsKept)
{
    const QString file = SettingsFolder + "searchReplace.xml";
    form.reset();
    EXPECT_TRUE(QFile::exists(file));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<searchEngine><searchText>half");
    }
    answers.boxes.clear();
    SetUp();
    EXPECT_TRUE(testsupport::waitFor([&] { return answers.boxes.size() == 1; }));
    EXPECT_TRUE(answers.boxes.value(0).contains("searchReplace.xml.bak"))
        << answers.boxes.value(0).toStdString();
    EXPECT_EQ(testsupport::readFile(file + ".bak"), "<searchEngine><searchText>half");
    form.reset();
    TSearchSettings reread;
    EXPECT_TRUE(reread.Load(file));
}

// Ctrl+F shows the selection; closing without searching keeps the old text;
// a request moves the text to the top of the history.
TEST_F(SearchWindow, FindWindowTakesTheSelection)
{
    EditorControl *e = open("a.php", "alpha beta\ngamma beta\n");
    TSearchSettings &settings =
        static_cast<TToolsServices *>(form->Services().SearchTemplates)->Search->Engine().Settings;
    settings.searchText = "older";
    e->setSelectionPositions(6, 10);
    TfrmSearchReplace *w = findWindow("acSearchReplace");
    EXPECT_EQ(w->cbSearch->currentText(), "beta");
    EXPECT_FALSE(w->btnReplace->isVisibleTo(w));
    EXPECT_TRUE(w->btnFindAll->isVisibleTo(w));
    w->close();
    QApplication::processEvents();
    EXPECT_EQ(TfrmSearchReplace::Instance(), nullptr);
    EXPECT_EQ(settings.searchText, "older"); // closed without searching

    // Replace layout; nothing selected empties the text to find, then the
    // first history entry shows.
    e->setSelectionPositions(0, 0);
    w = findWindow("MenuItemSearchReplace");
    EXPECT_TRUE(w->btnReplaceAll->isVisibleTo(w));
    EXPECT_FALSE(w->btnFind->isVisibleTo(w));
    w->cbSearch->setEditText("gamma");
    w->rbCurrentGlobal->setChecked(true);
    w->cbCloseDialog->setChecked(false);
    w->btnFindAll->click();
    EXPECT_TRUE(w->btnFindNext->isEnabled());
    w->cbSearch->setEditText("beta");
    w->btnFindAll->click();
    w->cbSearch->setEditText("gamma");
    w->btnFindAll->click();
    EXPECT_EQ(w->cbSearch->count(), 2);
    EXPECT_EQ(w->cbSearch->itemText(0), "gamma");
    w->close();
    QApplication::processEvents();
    QComboBox *box = form->findChild<QComboBox *>(QStringLiteral("SearchList"));
    EXPECT_EQ(box->itemText(0), "gamma");
}

// Find all fills the results panel; a double click on a line jumps there.
TEST_F(SearchWindow, FindAllFillsThePanelAndJumps)
{
    EditorControl *e = open("b<&>.php", "one\nx <one> & one\nthree\none\n");
    TfrmSearchReplace *w = findWindow("acSearchReplace");
    w->cbSearch->setEditText("one");
    w->rbCurrentGlobal->setChecked(true);
    w->cbMarkResults->setChecked(true);
    w->btnFindAll->click();
    EXPECT_EQ(TfrmSearchReplace::Instance(), nullptr); // "Close dialog" is on
    QTreeWidget *tree = results()->vt;
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    QTreeWidgetItem *root = tree->topLevelItem(0);
    EXPECT_EQ(root->text(0), "\"one\"  (4)");
    ASSERT_EQ(root->childCount(), 1);
    QTreeWidgetItem *file = root->child(0);
    EXPECT_TRUE(file->text(0).contains("b<&>.php (4)"));
    ASSERT_EQ(file->childCount(), 3);
    // Names and texts show literally.
    EXPECT_TRUE(file->data(0, Qt::UserRole + 1).toString().contains("b&lt;&amp;&gt;.php"));
    EXPECT_TRUE(file->child(1)
                    ->data(0, Qt::UserRole + 1)
                    .toString()
                    .contains("&lt;<b>one</b>&gt;&nbsp;&amp;&nbsp;<b>one</b>"));
    EXPECT_TRUE(form->findChild<QDockWidget *>(QStringLiteral("frmSearchResults"))->isVisible());
    EXPECT_EQ(e->linesWithMark(17), (QList<int>{0, 1, 3}));

    e->setCaret(0, 0);
    emit tree->itemActivated(file->child(2), 0);
    EXPECT_TRUE(testsupport::waitFor([&] { return e->caretLine() == 3; }));
}

// F3 past the last hit says so and asks whether to start over; Yes finds the
// first; a second miss ends without asking again.
TEST_F(SearchWindow, FindNextAsksBeforeWrapping)
{
    EditorControl *e = open("c.php", "key one\nkey two\n");
    TfrmSearchReplace *w = findWindow("acSearchReplace");
    w->cbSearch->setEditText("key");
    w->rbCurrentCaret->setChecked(true);
    w->btnFind->click();
    EXPECT_EQ(selectionOf(e), "0,0-0,3");
    action("acSearchNext")->trigger();
    EXPECT_EQ(selectionOf(e), "1,0-1,3");
    answers.boxes.clear();
    action("acSearchNext")->trigger();
    EXPECT_EQ(answers.boxes,
              (QStringList{"No matches were found for \"key\"",
                           "Finished searching the document. Would you like to start over "
                           "again?"}));
    EXPECT_EQ(selectionOf(e), "0,0-0,3");
    // Shift+F3 from the top wraps to the end.
    answers.boxes.clear();
    action("acSearchPrev")->trigger();
    EXPECT_EQ(answers.boxes.size(), 2);
    EXPECT_EQ(selectionOf(e), "1,0-1,3");
    // No: the command ends where it was.
    answers.press = QMessageBox::No;
    action("acSearchNext")->trigger();
    EXPECT_EQ(selectionOf(e), "1,3-1,3");
    // Silent: no question.
    answers.press = QMessageBox::Yes;
    answers.boxes.clear();
    action("btn_search_options_silent")->trigger();
    action("acSearchNext")->trigger();
    EXPECT_EQ(answers.boxes, QStringList{"No matches were found for \"key\""});
    // Only the two document scopes repeat.
    answers.boxes.clear();
    w = findWindow("acSearchReplace");
    w->rbAllOpened->setChecked(true);
    w->btnFindAll->click();
    answers.boxes.clear();
    e->setCaret(0, 0);
    action("acSearchNext")->trigger();
    EXPECT_EQ(selectionOf(e), "0,0-0,0");
    EXPECT_TRUE(answers.boxes.isEmpty());
}

// Replace all is one undo step; confirmed replace asks per hit.
TEST_F(SearchWindow, ReplaceAllUndoesInOneStepAndReplaceAsks)
{
    const QString text = "a1 a2\nb a3\n";
    EditorControl *e = open("d.php", text.toUtf8());
    TfrmSearchReplace *w = findWindow("MenuItemSearchReplace");
    w->cbSearch->setEditText("a(\\d)");
    w->cbReplace->setEditText("<$1>");
    w->rbRegExpr->setChecked(true);
    w->rbCurrentGlobal->setChecked(true);
    w->btnReplaceAll->click();
    EXPECT_EQ(e->allText(), "<1> <2>\nb <3>\n");
    EXPECT_EQ(answers.boxes.last(),
              "Replaced 3 occurrence(s) of \"a(\\d)\" with \"<$1>\" in 1 document(s).");
    e->undo();
    EXPECT_EQ(e->allText(), text);

    // Yes, No, Yes to all.
    answers.confirmations = {TConfirmReplaceDialog::Yes, TConfirmReplaceDialog::No,
                             TConfirmReplaceDialog::All};
    e->setAllText("a1 a2 a3 a4");
    w = findWindow("MenuItemSearchReplace");
    w->btnReplace->click();
    EXPECT_EQ(answers.confirmed, 3);
    EXPECT_EQ(e->allText(), "<1> a2 <3> <4>");

    // A bad pattern says why, not "No matches".
    answers.boxes.clear();
    w = findWindow("acSearchReplace");
    w->cbSearch->setEditText("a(");
    w->btnFindAll->click();
    ASSERT_EQ(answers.boxes.size(), 1);
    EXPECT_TRUE(answers.boxes.first().contains("at position 2"))
        << answers.boxes.first().toStdString();
}

// A folder search runs behind the wait window; replace-all rewrites the files
// and the open document of a changed file notices.
TEST_F(SearchWindow, FolderScopeSearchesAndReplacesFiles)
{
    QTemporaryDir tree;
    const auto write = [&](const QString &name, const QByteArray &bytes) {
        QFile f(tree.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    write("one.php", "foo\r\nbar foo\r\n");
    write("two.txt", "foo\n");
    write("three.php", "nothing\n");
    form->OpenFile(tree.filePath("one.php"));
    ASSERT_TRUE(testsupport::waitFor([&] { return form->ActiveDocument() != nullptr; }));

    TfrmSearchReplace *w = findWindow("MenuItemSearchReplace");
    w->rbSelectedDirectory->setChecked(true);
    EXPECT_FALSE(w->btnReplaceAll->isEnabled()); // no folder yet
    ASSERT_TRUE(w->btnCurrDir->isEnabled());     // the document's folder
    w->btnCurrDir->click();
    EXPECT_EQ(w->cbDirectory->currentText(), QFileInfo(tree.path()).absoluteFilePath());
    w->cbMasks->setEditText("*.php; *.inc");
    w->cbSearch->setEditText("foo");
    w->cbReplace->setEditText("baz");
    EXPECT_TRUE(w->btnReplaceAll->isEnabled());
    w->btnReplaceAll->click();
    EXPECT_EQ(testsupport::readFile(tree.filePath("one.php")), "baz\r\nbar baz\r\n");
    EXPECT_EQ(testsupport::readFile(tree.filePath("two.txt")), "foo\n");
    EXPECT_TRUE(answers.boxes.contains(
        "Replaced 2 occurrence(s) of \"foo\" with \"baz\" in 1 document(s)."));
    // The open document was asked about reloading and took the new text.
    EXPECT_TRUE(testsupport::waitFor(
        [&] { return form->ActiveDocument()->EditMemo->allText() == "baz\nbar baz\n"; }));
    QTreeWidgetItem *root = results()->vt->topLevelItem(0);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->childCount(), 1);
}

// File > "Files..." lists the open documents in "Go to File", filtered by the
// name part while typing, letters without case.
TEST_F(SearchWindow, GoToFilePicksAnOpenDocument)
{
    open("alpha.php", "a");
    open("beta.php", "b");
    open("Alphabet.txt", "c");
    QAction *files = action("btn_select_file");
    ASSERT_NE(files, nullptr);
    struct Case
    {
        const char *typed;
        QStringList rows;
        const char *active;
    };
    const QString folder = dir.path() + "/";
    const Case cases[] = {
        {"ALPHA", {"alpha.php|" + folder, "Alphabet.txt|" + folder}, "alpha.php"},
        {"tA.p", {"beta.php|" + folder}, "beta.php"},
        {"tmp", {}, "beta.php"}, // the folder is not searched; nothing to open
    };
    for (const Case &c : cases) {
        answers.typed = QLatin1String(c.typed);
        files->trigger();
        EXPECT_EQ(answers.shownRows, c.rows) << c.typed;
        EXPECT_TRUE(form->ActiveDocument()->GetFileName().endsWith(QLatin1String(c.active)))
            << c.typed << " " << form->ActiveDocument()->GetFileName().toStdString();
    }
}

// "Project Files..." picks in the same list through the services: the typed text
// filters the names, Enter takes the selected rows.
TEST_F(SearchWindow, ProjectFilesArePickedInTheGoToFileList)
{
    const QStringList names = {dir.filePath("one.php"), dir.filePath("two.php")};
    answers.typed = QStringLiteral("two");
    const QStringList chosen =
        form->Services().SearchTemplates->ChooseFiles(QStringLiteral("Project Files"), names, {0});
    EXPECT_EQ(answers.shownRows, QStringList({"two.php|" + dir.path() + "/"}));
    EXPECT_EQ(chosen, QStringList({names.at(1)}));
}

// The toolbar's box searches from the caret on Enter and keeps its history:
// one entry a text, newest first, twenty at most. Clear History and the mark
// commands ask first.
TEST_F(SearchWindow, SearchBoxHistoryAndClearing)
{
    EditorControl *e = open("e.php", "x key\nkey\n");
    QComboBox *box = form->findChild<QComboBox *>(QStringLiteral("SearchList"));
    ASSERT_NE(box, nullptr);
    const auto enter = [box](const QString &text) {
        box->setEditText(text);
        QKeyEvent key(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(box->lineEdit(), &key);
    };
    e->setCaret(0, 3);
    const QString before = selectionOf(e);
    enter("key");
    EXPECT_EQ(selectionOf(e), "1,0-1,3") << before.toStdString(); // from the caret
    EXPECT_TRUE(answers.boxes.isEmpty());                         // one search an Enter
    enter("x");
    enter("key");
    EXPECT_EQ(box->count(), 2);
    EXPECT_EQ(box->itemText(0), "key");
    EXPECT_EQ(box->currentText(), "key");
    answers.press = QMessageBox::No; // misses end without wrapping
    for (int i = 0; i < 25; ++i)
        enter(QStringLiteral("t%1").arg(i));
    EXPECT_EQ(box->count(), 20);
    EXPECT_EQ(box->itemText(0), "t24");

    // Marks of a find-all go with "Clear" once the user agrees.
    TfrmSearchReplace *w = findWindow("acSearchReplace");
    w->cbSearch->setEditText("key");
    w->rbCurrentGlobal->setChecked(true);
    w->cbMarkResults->setChecked(true);
    w->btnFindAll->click();
    EXPECT_EQ(e->linesWithMark(17).size(), 2);
    answers.boxes.clear();
    answers.press = QMessageBox::No;
    action("btn_search_mark_clear")->trigger();
    EXPECT_EQ(answers.boxes, QStringList{"Clear all the search marks in the file?"});
    EXPECT_EQ(e->linesWithMark(17).size(), 2);
    answers.press = QMessageBox::Yes;
    action("btn_search_mark_clear_all")->trigger();
    EXPECT_TRUE(e->linesWithMark(17).isEmpty());

    answers.boxes.clear();
    action("btnFindClearHistory")->trigger();
    EXPECT_EQ(answers.boxes, QStringList{"Clear the search history?"});
    EXPECT_EQ(box->count(), 0);
    EXPECT_EQ(box->currentText(), "");
}
