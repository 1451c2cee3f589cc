// The find commands in the real main window: the Find menu and its keys, the
// find window, the results panel, the wrap question, confirmed and whole
// replaces, and folder searches behind the wait window.
#include "app/api/services.h"
#include "app/ui/mainchildform.h"
#include "app/ui/mainform.h"
#include "base/programfolders.h"
#include "platform/ui/editorcontrol.h"
#include "remotefs/fsftpconnectionsftp.h"
#include "remotefs/ui/registerremotefspart.h"
#include "tools/api/isearchtemplateservices.h"
#include "tools/searchenginelist.h"
#include "tools/searchresultsmodel.h"
#include "tools/searchsettings.h"
#include "tools/ui/frmsearchreplace.h"
#include "tools/ui/registertoolspart.h"
#include "tools/ui/searchcommands.h"
#include "tools/ui/searchconfirmdialog.h"
#include "tools/ui/searchlistform.h"
#include "tools/ui/searchopenfile.h"
#include "tools/ui/searchresultspanel.h"
#include "tools/ui/toolsservices.h"

#include "fstesthelpers.h"
#include "remotepeers.h"
#include "tests/support/everypart.h"
#include "tests/support/modelchecker.h"
#include "testsupport.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QCompleter>
#include <QDir>
#include <QDirIterator>
#include <QDockWidget>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSemaphore>
#include <QSet>
#include <QSignalSpy>
#include <QStatusBar>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>
#include <QUuid>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

namespace {
// Answers the window's modal boxes as they come.
class ModalAnswers : public QObject
{
public:
    QStringList boxes;
    QList<int> confirmations; // answers for "Confirm replace", in order
    int confirmed = 0;
    QList<QRect> confirmPlaces; // where each "Confirm replace" stood
    QStringList confirmQuestions;
    QMessageBox::StandardButton press = QMessageBox::Yes;
    QString typed;         // typed into "Go to File", then Enter
    QStringList shownRows; // the rows it showed after typing
    // The code-item pick list: the row to open (-1 cancels), how to confirm
    // ("enter", "double", "open", "escape"), and the rows it showed.
    int pickRow = 0;
    QString pickBy = QStringLiteral("open");
    QStringList pickRows;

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
                confirmPlaces << confirm->frameGeometry();
                confirmQuestions << confirm->lblConfirmation->text();
                confirm->done(confirmations.isEmpty() ? TConfirmReplaceDialog::Cancel
                                                      : confirmations.takeFirst());
            } else if (auto *pick = qobject_cast<TSearchListForm *>(modal)) {
                pickRows.clear();
                for (int i = 0; i < pick->SrcList->count(); ++i)
                    pickRows << pick->SrcList->item(i)->text();
                pickRows << QStringLiteral("selected:%1").arg(pick->SrcList->currentRow());
                if (pickRow >= 0)
                    pick->SrcList->setCurrentRow(pickRow);
                const auto key = [pick](int k) {
                    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
                    QApplication::sendEvent(pick->SrcList, &press);
                };
                if (pickBy == QLatin1String("enter"))
                    key(Qt::Key_Return);
                else if (pickBy == QLatin1String("double"))
                    emit pick->SrcList->itemDoubleClicked(pick->SrcList->currentItem());
                else if (pickBy == QLatin1String("open"))
                    pick->btnOk->click();
                else
                    key(Qt::Key_Escape);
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
        makeWindow();
        checkResults();
    }
    void makeWindow()
    {
        form = std::make_unique<TMainForm>(settingsDir.path());
        RegisterToolsPart(*form);
        form->Create({});
        form->show();
        ASSERT_EQ(results(), nullptr) << "the results panel waits for results or its dock";
    }
    void TearDown() override
    {
        if (TfrmSearchReplace *w = TfrmSearchReplace::Instance())
            w->close();
        if (form)
            for (TMainChildForm *doc : form->findChildren<TMainChildForm *>())
                doc->EditMemo->setModified(false);
        form.reset();
        EXPECT_TRUE(testsupport::ModelChecker::Failures().isEmpty())
            << testsupport::ModelChecker::Failures().join('\n').toStdString();
    }
    // The results' tree is checked while searches fill, refill and clear it.
    void checkResults()
    {
        ASSERT_NE(search().ResultsPanel(), nullptr);
        checker.Attach(results()->vt->model());
    }
    TSearchCommands &search()
    {
        return *static_cast<TToolsServices *>(form->Services().SearchTemplates)->Search;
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
    testsupport::ModelChecker checker;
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
    // Told with the start's other damaged files in the status bar, where no box holds
    // the start.
    auto *told = form->statusBar()->findChild<QToolButton *>("btnDamagedSettings");
    ASSERT_NE(told, nullptr);
    EXPECT_TRUE(told->toolTip().contains("searchReplace.xml.bak")) << told->toolTip().toStdString();
    QApplication::processEvents();
    EXPECT_TRUE(answers.boxes.isEmpty());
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
    QTreeView *tree = results()->vt;
    QAbstractItemModel *model = tree->model();
    ASSERT_EQ(model->rowCount(), 1);
    const QModelIndex root = model->index(0, 0);
    EXPECT_EQ(root.data().toString(), "\"one\"  (4)");
    ASSERT_EQ(model->rowCount(root), 1);
    const QModelIndex file = model->index(0, 0, root);
    EXPECT_TRUE(file.data().toString().contains("b<&>.php (4)"));
    ASSERT_EQ(model->rowCount(file), 3);
    EXPECT_TRUE(tree->isExpanded(root));
    EXPECT_TRUE(tree->isExpanded(file));
    // Names and texts show literally.
    EXPECT_TRUE(file.data(TSearchResultsModel::HtmlRole).toString().contains("b&lt;&amp;&gt;.php"));
    EXPECT_TRUE(model->index(1, 0, file)
                    .data(TSearchResultsModel::HtmlRole)
                    .toString()
                    .contains("&lt;<b>one</b>&gt;&nbsp;&amp;&nbsp;<b>one</b>"));
    EXPECT_TRUE(form->findChild<QDockWidget *>(QStringLiteral("frmSearchResults"))->isVisible());
    EXPECT_EQ(e->linesWithMark(17), (QList<int>{0, 1, 3}));

    // A double click on a line, and Enter on a line or on a file (its first hit).
    e->setCaret(0, 0);
    tree->scrollTo(model->index(2, 0, file));
    const QRect third = tree->visualRect(model->index(2, 0, file));
    ASSERT_TRUE(third.isValid());
    // As the window system sends a double click: press, release, double click, release.
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                              QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease}) {
        const QPointF at = third.center();
        QMouseEvent click(type, at, tree->viewport()->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(tree->viewport(), &click);
    }
    EXPECT_TRUE(testsupport::waitFor([&] { return e->caretLine() == 3; }));
    const auto enterOn = [&](const QModelIndex &index) {
        tree->setCurrentIndex(index);
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(tree, &enter);
    };
    enterOn(model->index(1, 0, file));
    EXPECT_TRUE(testsupport::waitFor([&] { return e->caretLine() == 1; }));
    enterOn(file);
    EXPECT_TRUE(testsupport::waitFor([&] { return e->caretLine() == 0; }));
    // The root opens nothing.
    e->setCaret(2, 0);
    enterOn(root);
    QCoreApplication::processEvents();
    EXPECT_EQ(e->caretLine(), 2);
}

// The results panel is made for the first results the user asks for, not at the
// start: a find next leaves it unmade, a replace-all fills it behind its hidden dock
// (the View item then shows what was replaced), and a find-all shows it at once,
// its lines opening their places.
TEST_F(SearchWindow, ResultsPanelIsMadeForTheFirstResults)
{
    const auto freshWindow = [this] {
        form.reset();
        makeWindow();
        auto *dock = form->findChild<QDockWidget *>(QStringLiteral("frmSearchResults"));
        EXPECT_NE(dock, nullptr);
        EXPECT_EQ(dock ? dock->widget() : nullptr, nullptr);
        return dock;
    };
    QDockWidget *dock = freshWindow();
    ASSERT_NE(dock, nullptr);
    EditorControl *e = open("r.php", "one two\none\n");
    TfrmSearchReplace *w = findWindow("acSearchReplace");
    w->cbSearch->setEditText("one");
    w->rbCurrentCaret->setChecked(true);
    w->btnFind->click();
    action("acSearchNext")->trigger();
    EXPECT_EQ(selectionOf(e), "1,0-1,3");
    EXPECT_EQ(results(), nullptr);

    w = findWindow("MenuItemSearchReplace");
    w->cbSearch->setEditText("one");
    w->cbReplace->setEditText("one!");
    w->rbCurrentGlobal->setChecked(true);
    w->btnReplaceAll->click();
    EXPECT_EQ(e->allText(), "one! two\none!\n");
    ASSERT_NE(results(), nullptr);
    EXPECT_EQ(dock->widget(), results());
    EXPECT_FALSE(dock->isVisible());
    QAction *view = action("MenuItemViewSearchResult");
    ASSERT_NE(view, nullptr);
    view->trigger();
    EXPECT_TRUE(dock->isVisible());
    QAbstractItemModel *model = results()->vt->model();
    ASSERT_EQ(model->rowCount(), 1);
    EXPECT_TRUE(model->index(0, 0).data().toString().startsWith("\"one\" -> \"one!\" (2)"))
        << model->index(0, 0).data().toString().toStdString();
    // Once made, a find next empties it as before.
    e->setCaret(0, 0);
    action("acSearchNext")->trigger();
    EXPECT_EQ(selectionOf(e), "0,0-0,3");
    EXPECT_EQ(model->rowCount(), 0);
    // Closed again, so that the next start's layout does not show it.
    view->trigger();
    EXPECT_FALSE(dock->isVisible());

    dock = freshWindow();
    ASSERT_NE(dock, nullptr);
    e = open("s.php", "one\ntwo one\n");
    w = findWindow("acSearchReplace");
    w->cbSearch->setEditText("one");
    w->rbCurrentGlobal->setChecked(true);
    w->btnFindAll->click();
    ASSERT_NE(results(), nullptr);
    EXPECT_TRUE(dock->isVisible());
    QTreeView *tree = results()->vt;
    model = tree->model();
    ASSERT_EQ(model->rowCount(), 1);
    const QModelIndex root = model->index(0, 0);
    EXPECT_EQ(root.data().toString(), "\"one\"  (2)");
    const QModelIndex file = model->index(0, 0, root);
    ASSERT_EQ(model->rowCount(file), 2);
    e->setCaret(0, 0);
    tree->setCurrentIndex(model->index(1, 0, file));
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(tree, &enter);
    EXPECT_TRUE(testsupport::waitFor([&] { return e->caretLine() == 1; }));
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

    // So does a pattern whose every hit would take a line break: lines are searched one
    // at a time.
    answers.boxes.clear();
    w = findWindow("acSearchReplace");
    w->cbSearch->setEditText("a\\nb");
    w->btnFindAll->click();
    ASSERT_EQ(answers.boxes.size(), 1);
    EXPECT_TRUE(answers.boxes.first().contains("line break"))
        << answers.boxes.first().toStdString();
}

// A search settings file that cannot be written is named as the window closes.
TEST_F(SearchWindow, FailedSettingsSaveIsSaid)
{
    open("history.php", "kept in the history\n");
    TfrmSearchReplace *w = findWindow("acSearchReplace");
    w->cbSearch->setEditText("kept in the history");
    w->btnFindAll->click();
    w->close();
    const QString file = SettingsFolder + QStringLiteral("searchReplace.xml");
    QFile::remove(file);
    ASSERT_TRUE(QDir().mkpath(file)); // a folder where the file goes
    answers.boxes.clear();
    form.reset();
    ASSERT_EQ(answers.boxes.size(), 1);
    EXPECT_TRUE(answers.boxes.first().contains(file)) << answers.boxes.first().toStdString();
    QDir(file).removeRecursively();
}

// Enter runs Find on both tabs; on the replace tab it never replaces.
TEST_F(SearchWindow, EnterFindsAndNeverReplaces)
{
    EditorControl *e = open("enter.php", "foo bar foo\n");
    e->setCaret(0, 0);
    for (const char *command : {"acSearchReplace", "MenuItemSearchReplace"}) {
        TfrmSearchReplace *w = findWindow(command);
        w->cbSearch->setEditText("foo");
        w->cbReplace->setEditText("X");
        w->rbCurrentGlobal->setChecked(true);
        w->cbCloseDialog->setChecked(false);
        e->setCaret(0, 0);
        for (int key : {int(Qt::Key_Return), int(Qt::Key_Enter)}) {
            QKeyEvent press(QEvent::KeyPress, key,
                            key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
            QApplication::sendEvent(w->cbSearch->lineEdit(), &press);
        }
        EXPECT_EQ(e->allText(), "foo bar foo\n") << command;
        EXPECT_EQ(e->selectedText(), "foo") << command;
    }
}

// Replace all keeps the document's marks on their lines and undoes in one step.
TEST_F(SearchWindow, ReplaceAllKeepsMarksOnTheirLines)
{
    QByteArray text;
    for (int i = 0; i < 200; ++i)
        text += "function f" + QByteArray::number(i) + "() { return \"function\"; }\n";
    EditorControl *e = open("marks.php", text);
    e->setBookmark(1, 10);
    e->setBookmark(2, 150);
    TfrmSearchReplace *w = findWindow("MenuItemSearchReplace");
    w->cbSearch->setEditText("function");
    w->cbReplace->setEditText("fn");
    w->cbCaseSensitive->setChecked(true);
    w->rbCurrentGlobal->setChecked(true);
    w->btnReplaceAll->click();
    EXPECT_EQ(e->allText(), QString::fromUtf8(text).replace("function", "fn"));
    EXPECT_EQ(e->bookmarkLine(1), 10);
    EXPECT_EQ(e->bookmarkLine(2), 150);
    // Ctrl+Z in the editor takes the whole replacement back, Ctrl+Y brings it again.
    const auto key = [e](int k) {
        QKeyEvent press(QEvent::KeyPress, k, Qt::ControlModifier);
        QApplication::sendEvent(e, &press);
    };
    key(Qt::Key_Z);
    EXPECT_EQ(e->allText(), QString::fromUtf8(text));
    EXPECT_EQ(e->bookmarkLine(2), 150);
    key(Qt::Key_Y);
    EXPECT_EQ(e->allText(), QString::fromUtf8(text).replace("function", "fn"));
    key(Qt::Key_Z);
    EXPECT_EQ(e->allText(), QString::fromUtf8(text));
    // A later edit is undone on its own first.
    e->insertAtCaret("x");
    key(Qt::Key_Z);
    EXPECT_EQ(e->allText(), QString::fromUtf8(text));
}

// Replace all in a large document (PHP files of the corpus one after another) changes
// what ripgrep's replacement of the same file changes, for plain text with and without
// case, hits far apart, and expressions with groups; bookmarks stay on their lines, and
// Undo gives the document back.
TEST_F(SearchWindow, ReplaceAllInALargeDocumentAgreesWithRipgrep)
{
    QByteArray content;
    QDirIterator it(QStringLiteral(VELMORA_SOURCE_DIR "/build/corpus/php"), {"*.php"}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext() && content.size() < 3 * 1024 * 1024) {
        QByteArray bytes = testsupport::readFile(it.next());
        QStringDecoder utf8(QStringConverter::Utf8);
        utf8.decode(bytes);
        // UTF-8 text with line feeds only, as the editor keeps it.
        if (utf8.hasError() || bytes.contains('\0'))
            continue;
        bytes.replace("\r", "");
        content += bytes;
        if (!content.endsWith('\n'))
            content += '\n';
    }
    ASSERT_GT(content.size(), 1024 * 1024) << "no PHP corpus: run scripts/install-deps";
    const QString path = dir.filePath("large.php");
    EditorControl *e = open("large.php", content);
    ASSERT_NE(e, nullptr);
    ASSERT_EQ(e->allText().toUtf8(), content);
    const int lines = e->lineCount();
    const QList<int> marked = {lines / 3, lines / 3 + 1, lines / 2};
    for (int i = 0; i < marked.size(); ++i)
        e->setBookmark(i + 1, marked.at(i));

    struct Case
    {
        const char *find;
        const char *replace;
        int method;
        bool caseSensitive;
        QStringList rg; // ripgrep's switches, pattern and replacement
    };
    const Case cases[] = {
        {"function", "fn", 0, true, {"-F", "-e", "function", "-r", "fn"}},
        {"ARRAY", "list", 0, false, {"-F", "-i", "-e", "ARRAY", "-r", "list"}},
        {"namespace", "package", 0, true, {"-F", "-e", "namespace", "-r", "package"}},
        {"array\\((\\d+)\\)", "[$1]", 2, true, {"-e", "array\\((\\d+)\\)", "-r", "[${1}]"}},
        {"\\$(\\w+)->", "$1.", 2, true, {"-e", "\\$(\\w+)->", "-r", "${1}."}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.find);
        const testsupport::ProcessResult rg =
            testsupport::run("rg", QStringList{"--no-config", "--passthru", "-N", "--no-filename"} +
                                       c.rg + QStringList{path});
        ASSERT_EQ(rg.exitCode, 0) << rg.err.toStdString();
        ASSERT_NE(rg.out, content);
        TfrmSearchReplace *w = findWindow("MenuItemSearchReplace");
        w->cbSearch->setEditText(QString::fromUtf8(c.find));
        w->cbReplace->setEditText(QString::fromUtf8(c.replace));
        (c.method == 2 ? w->rbRegExpr : w->rbPlainText)->setChecked(true);
        w->cbCaseSensitive->setChecked(c.caseSensitive);
        w->cbWholeWordsOnly->setChecked(false);
        w->rbCurrentGlobal->setChecked(true);
        w->btnReplaceAll->click();
        const QByteArray ours = e->allText().toUtf8();
        // Where they part, rather than megabytes of text.
        const qsizetype same =
            std::mismatch(ours.begin(), ours.begin() + std::min(ours.size(), rg.out.size()),
                          rg.out.begin())
                .first -
            ours.begin();
        EXPECT_EQ(ours.size(), rg.out.size());
        EXPECT_EQ(ours.mid(same, 80), rg.out.mid(same, 80)) << "at byte " << same;
        for (int i = 0; i < marked.size(); ++i)
            EXPECT_EQ(e->bookmarkLine(i + 1), marked.at(i));
        e->undo();
        EXPECT_TRUE(e->allText().toUtf8() == content);
        for (int i = 0; i < marked.size(); ++i)
            EXPECT_EQ(e->bookmarkLine(i + 1), marked.at(i));
    }
}

// Confirmed replacing: the question stands below the hit's line, a hit that the
// replacement would not change is passed over without asking, and near the
// screen's bottom the question goes above the line.
TEST_F(SearchWindow, ReplaceConfirmationStandsBelowTheHit)
{
    EditorControl *e = open("c.php", "one\ntwo a1\nthree a2 a1\nfour\n");
    answers.confirmations = {TConfirmReplaceDialog::Yes};
    TfrmSearchReplace *w = findWindow("MenuItemSearchReplace");
    w->cbSearch->setEditText("a\\d");
    w->cbReplace->setEditText("a1");
    w->rbRegExpr->setChecked(true);
    w->rbCurrentGlobal->setChecked(true);
    // The window's layout settles first (as it has long before a user replaces): the
    // question is placed where the line stands then, and the test measures it after.
    QPoint origin(-1, -1);
    int same = 0;
    ASSERT_TRUE(testsupport::waitFor([&] {
        const QPoint now = e->viewport()->mapToGlobal(QPoint(0, 0));
        same = now == origin ? same + 1 : 0;
        origin = now;
        return same >= 3;
    }));
    w->btnReplace->click();
    EXPECT_EQ(answers.confirmed, 1);
    EXPECT_EQ(answers.confirmQuestions, QStringList{"Replace this occurence of \"a2\"?"});
    EXPECT_EQ(e->allText(), "one\ntwo a1\nthree a1 a1\nfour\n");
    ASSERT_EQ(answers.confirmPlaces.size(), 1);
    const long lineStart = e->positionAt(2, 0);
    const int top =
        int(e->SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0L, lineStart));
    const int height = int(e->SendScintilla(QsciScintillaBase::SCI_TEXTHEIGHT, 2L));
    const int below = e->viewport()->mapToGlobal(QPoint(0, top + height)).y();
    EXPECT_EQ(answers.confirmPlaces.first().top(), below);

    // No room below: above the line, its bottom at the line's top.
    TConfirmReplaceDialog dialog(form.get());
    const QRect screen = form->screen()->availableGeometry();
    dialog.SetReplaceText("x", screen.bottom() - 5, screen.bottom() - 25);
    EXPECT_EQ(dialog.frameGeometry().bottom() + 1, screen.bottom() - 25);
    EXPECT_EQ(dialog.lblConfirmation->text(), "Replace this occurence of \"x\"?");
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
    write("four.php", "foo foo\n");
    form->OpenFile(tree.filePath("one.php"));
    ASSERT_TRUE(testsupport::waitFor([&] { return form->ActiveDocument() != nullptr; }));
    // An edit not saved yet: the search reads the document, not its file.
    EditorControl *editor = form->ActiveDocument()->EditMemo;
    editor->setCaret(2, 0);
    editor->insertAtCaret("foo too\n");
    const QString typed = editor->allText();
    ASSERT_EQ(typed, "foo\nbar foo\nfoo too\n");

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
    // Declined: the files and the document stay as they are and what was found is listed.
    answers.press = QMessageBox::No;
    w->btnReplaceAll->click();
    ASSERT_FALSE(answers.boxes.isEmpty());
    EXPECT_EQ(answers.boxes.last(),
              "Replace 5 occurrence(s) of \"foo\" with \"baz\" in 2 file(s)?");
    EXPECT_EQ(testsupport::readFile(tree.filePath("one.php")), "foo\r\nbar foo\r\n");
    EXPECT_EQ(editor->allText(), typed);
    QAbstractItemModel *model = results()->vt->model();
    ASSERT_EQ(model->rowCount(), 1);
    EXPECT_EQ(model->rowCount(model->index(0, 0)), 2);
    answers.press = QMessageBox::Yes;
    answers.boxes.clear();
    w = findWindow("MenuItemSearchReplace");
    w->btnReplaceAll->click();
    // The file nobody had open is rewritten; the open one's document takes the
    // change as one undo step, and its file waits for the user's save: no question
    // about a reload can come, and nothing typed is lost.
    EXPECT_EQ(testsupport::readFile(tree.filePath("four.php")), "baz baz\n");
    EXPECT_EQ(testsupport::readFile(tree.filePath("two.txt")), "foo\n");
    EXPECT_EQ(testsupport::readFile(tree.filePath("one.php")), "foo\r\nbar foo\r\n");
    EXPECT_EQ(editor->allText(), "baz\nbar baz\nbaz too\n");
    EXPECT_TRUE(editor->modified());
    ASSERT_EQ(answers.boxes.size(), 2) << answers.boxes.join('|').toStdString();
    EXPECT_EQ(answers.boxes.last(),
              "Replaced 5 occurrence(s) of \"foo\" with \"baz\" in 2 document(s).\n\nThese "
              "files are open: the change is in their documents, not saved yet:\n" +
                  QFileInfo(tree.filePath("one.php")).absoluteFilePath());
    // Coming back to the window asks nothing either.
    emit form->Core().ApplicationActivated();
    EXPECT_EQ(answers.boxes.size(), 2) << answers.boxes.join('|').toStdString();
    ASSERT_EQ(model->rowCount(), 1);
    EXPECT_EQ(model->rowCount(model->index(0, 0)), 2);
    editor->undo();
    EXPECT_EQ(editor->allText(), typed);
}

// Closing the find window while a folder search runs behind its wait box (the window's
// Close pressed through the accessibility interface, as a screen reader does, or its
// reject): the search finishes and shows its results, the window goes once the search is
// over, and another request from its buttons meanwhile is refused.
TEST_F(SearchWindow, ClosingTheFindWindowWhileAFolderSearchRuns)
{
    QTemporaryDir tree;
    for (int i = 0; i < 30; ++i)
        testsupport::writeFile(tree.filePath(QStringLiteral("f%1.php").arg(i)), "a needle\n");
    // The worker waits for the test, so the window is closed while the search runs.
    TVmWebSearchEngine &engine = search().Engine();
    const auto runWorker = engine.OnRunWorker;
    auto gate = std::make_shared<QSemaphore>();
    int runs = 0;
    engine.OnRunWorker = [&runs, runWorker, gate](const std::function<void()> &work) {
        ++runs;
        runWorker([work, gate] {
            gate->acquire();
            work();
        });
    };
    const auto press = [](QAbstractButton *button) {
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(button);
        ASSERT_NE(face, nullptr);
        ASSERT_NE(face->actionInterface(), nullptr);
        face->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    };
    const std::function<void(TfrmSearchReplace *)> closings[] = {
        [&press](TfrmSearchReplace *w) { press(w->btnClose); },
        [](TfrmSearchReplace *w) { w->reject(); },
    };
    for (const auto &close : closings) {
        runs = 0;
        QPointer<TfrmSearchReplace> w = findWindow("acSearchReplace");
        ASSERT_FALSE(w.isNull());
        w->cbCloseDialog->setChecked(false); // only the user closes it
        w->rbSelectedDirectory->setChecked(true);
        w->cbDirectory->setEditText(tree.path());
        w->cbSearch->setEditText("needle");
        // While the wait box shows: the window is closed, then Find all is pressed on it,
        // and only then does the search go on (presses through the accessibility
        // interface take effect a moment later).
        int step = 0;
        int findAllPressed = 0;
        QObject::connect(w->btnFindAll, &QAbstractButton::clicked, [&] { ++findAllPressed; });
        QTimer during;
        QObject::connect(&during, &QTimer::timeout, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            const bool waiting = modal && modal->objectName() == QLatin1String("SearchWaitDialog");
            if (step == 0 && waiting) {
                step = 1;
                close(w);
            } else if (step == 1 && (w.isNull() || w->isHidden())) {
                step = 2;
                if (w)
                    press(w->btnFindAll);
            } else if (step == 2 && (w.isNull() || findAllPressed > 0)) {
                step = 3;
                gate->release(4); // enough for a second search, were one started
            }
        });
        during.start(10);
        w->btnFindAll->click();
        during.stop();
        EXPECT_EQ(step, 3);
        EXPECT_EQ(runs, 1);
        EXPECT_EQ(TfrmSearchReplace::Instance(), nullptr);
        // Freed as the program's event loop frees it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(w.isNull());
        QAbstractItemModel *model = results()->vt->model();
        ASSERT_EQ(model->rowCount(), 1);
        EXPECT_EQ(model->rowCount(model->index(0, 0)), 30);
        while (gate->tryAcquire()) {
        }
    }
    engine.OnRunWorker = runWorker;
}

// Replace in Files that leaves a file as it was (its code page cannot hold the
// replacement) shows that file in the results as it is: its lines with the hits not
// replaced, and why; the total counts only what was replaced.
TEST_F(SearchWindow, ResultsShowARefusedFileAsNotReplaced)
{
    QTemporaryDir tree;
    testsupport::writeFile(tree.filePath("sign.php"), "qux \xa9\n"); // Windows-1252
    testsupport::writeFile(tree.filePath("utf8.php"), "qux caf\xc3\xa9\n");
    TfrmSearchReplace *w = findWindow("MenuItemSearchReplace");
    w->rbSelectedDirectory->setChecked(true);
    w->cbDirectory->setEditText(tree.path());
    w->cbMasks->setEditText("*.php");
    w->cbSearch->setEditText("qux");
    w->cbReplace->setEditText(QString::fromUtf8("\xce\xa9"));
    answers.press = QMessageBox::Yes;
    w->btnReplaceAll->click();
    EXPECT_EQ(testsupport::readFile(tree.filePath("sign.php")), "qux \xa9\n");
    EXPECT_EQ(testsupport::readFile(tree.filePath("utf8.php")), "\xce\xa9 caf\xc3\xa9\n");

    QAbstractItemModel *model = results()->vt->model();
    ASSERT_EQ(model->rowCount(), 1);
    const QModelIndex root = model->index(0, 0);
    EXPECT_TRUE(root.data().toString().contains("(1)")) << root.data().toString().toStdString();
    ASSERT_EQ(model->rowCount(root), 2);
    QMap<QString, QModelIndex> files;
    for (int i = 0; i < 2; ++i)
        files[QFileInfo(model->index(i, 0, root).data(TSearchResultsModel::FileRole).toString())
                  .fileName()] = model->index(i, 0, root);
    const QModelIndex refused = files.value("sign.php");
    const QModelIndex replaced = files.value("utf8.php");
    ASSERT_TRUE(refused.isValid() && replaced.isValid());
    EXPECT_TRUE(refused.data().toString().contains(
        "not replaced: the file's code page cannot hold the replacement"))
        << refused.data().toString().toStdString();
    EXPECT_TRUE(refused.data(TSearchResultsModel::HtmlRole).toString().contains("not replaced"));
    EXPECT_FALSE(replaced.data().toString().contains("not replaced"));
    ASSERT_EQ(model->rowCount(refused), 1);
    EXPECT_TRUE(
        model->index(0, 0, refused).data().toString().contains(QString::fromUtf8("qux \xc2\xa9")))
        << model->index(0, 0, refused).data().toString().toStdString();
    EXPECT_TRUE(
        model->index(0, 0, replaced).data().toString().contains(QString::fromUtf8("\xce\xa9 caf")))
        << model->index(0, 0, replaced).data().toString().toStdString();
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

// The code-item pick list of the window's search services: entries sorted by
// their "file (column:line)" text, the first selected; each way of confirming
// gives the chosen item's position in the given list, Escape none.
TEST_F(SearchWindow, CodeItemPickListGivesTheChosenItem)
{
    ISearchTemplateServices *services = form->Services().SearchTemplates;
    ASSERT_NE(services, nullptr);
    const QList<TSearchListItem> items = {
        {"/w/site/b.php", 5, 12},
        {"/w/site/A.php", 1, 3},
        {"/w/site/a.php", 9, 40},
    };
    struct Case
    {
        int row;
        const char *by;
        bool chosen;
        int index;
    };
    const Case cases[] = {
        {0, "open", true, 1},
        {1, "enter", true, 2},
        {2, "double", true, 0},
        {1, "escape", false, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.by);
        answers.pickRow = c.row;
        answers.pickBy = QLatin1String(c.by);
        int index = 99;
        EXPECT_EQ(services->SelectItem(items, index), c.chosen);
        EXPECT_EQ(index, c.index);
        EXPECT_EQ(answers.pickRows, (QStringList{"/w/site/A.php (1:3)", "/w/site/a.php (9:40)",
                                                 "/w/site/b.php (5:12)", "selected:0"}));
    }
    // Nothing to pick from: no window, no choice.
    answers.pickRows.clear();
    int index = 99;
    EXPECT_FALSE(services->SelectItem({}, index));
    EXPECT_EQ(index, -1);
    EXPECT_TRUE(answers.pickRows.isEmpty());
}

namespace {
// The same window with the remote file system's part, so that "ftp://" and
// "sftp://" folders are served by its items, against real servers on loopback.
class RemoteFolderSearch : public SearchWindow
{
protected:
    void SetUp() override
    {
        form = std::make_unique<TMainForm>(settingsDir.path());
        RegisterRemoteFsPart(*form);
        RegisterToolsPart(*form);
        form->Create({});
        form->show();
        checkResults();
        TFSFtpConnectionSFTP::SetKeyStoreFolder(keys.path() + "/Keys");
    }
    void TearDown() override
    {
        SearchWindow::TearDown();
        TFSFtpConnectionSFTP::SetKeyStoreFolder(QString());
    }

    // The served tree: hits in two masked files, one outside the masks, one
    // in a version-control folder, a file without hits.
    static void makeTree(const QString &root)
    {
        ASSERT_TRUE(fstest::writeFile(root + "/www/a.php", "foo\r\nbar Foo foo\r\nfoofoo\r\n"));
        ASSERT_TRUE(fstest::writeFile(root + "/www/lib/b.inc", "<?php // foo\nno\n"));
        ASSERT_TRUE(fstest::writeFile(root + "/www/lib/deep/c.php", "x\nFOO\n"));
        ASSERT_TRUE(fstest::writeFile(root + "/www/notes.txt", "foo\n"));
        ASSERT_TRUE(fstest::writeFile(root + "/www/.git/d.php", "foo\n"));
        ASSERT_TRUE(fstest::writeFile(root + "/www/e.php", "nothing\n"));
    }

    // "file:line" -> hits, from grep run over the served folder.
    static QMap<QString, int> grepOf(const QString &folder, const QStringList &mode,
                                     const QString &text)
    {
        QStringList args = {"-rnoI"};
        args << mode << "--exclude-dir=.git"
             << "--include=*.php"
             << "--include=*.inc"
             << "-e" << text << ".";
        QProcess grep;
        grep.setWorkingDirectory(folder);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("LC_ALL", "C.UTF-8");
        grep.setProcessEnvironment(env);
        grep.start("grep", args);
        EXPECT_TRUE(grep.waitForFinished(testsupport::scaled(30000)));
        QMap<QString, int> hits;
        for (const QByteArray &line : grep.readAllStandardOutput().split('\n')) {
            const QList<QByteArray> parts = line.split(':');
            if (parts.size() >= 3)
                ++hits[QString::fromUtf8(parts[0].mid(2) + ":" + parts[1])];
        }
        return hits;
    }
    // The same from the engine's results, names cut after the folder address.
    QMap<QString, int> engineHits(const QString &address)
    {
        auto *services = static_cast<TToolsServices *>(form->Services().SearchTemplates);
        const TSearchEngineList &list = services->Search->Engine().Results();
        QMap<QString, int> hits;
        for (int f = 0; f < list.GetCount(); ++f) {
            const TSearchEngineFileItem *item = list.Items(f);
            EXPECT_TRUE(item->FileName.startsWith(address + "/")) << item->FileName.toStdString();
            for (int l = 0; l < item->LineCount(); ++l)
                hits[QStringLiteral("%1:%2")
                         .arg(item->FileName.mid(address.size() + 1))
                         .arg(item->LineItem(l).Line + 1)] = int(item->LineItem(l).Items.size());
        }
        return hits;
    }

    // Find all over the folder, then replace "foo" by "baz" without case, and
    // the served folder against a copy replaced line by line in Python.
    void searchAndReplace(const QString &address, const QString &password, const QString &served)
    {
        // The results name the files without the password.
        QString shown = address;
        shown.replace(":" + password + "@", "@");
        TfrmSearchReplace *w = findWindow("MenuItemSearchReplace");
        w->rbSelectedDirectory->setChecked(true);
        w->cbDirectory->setEditText(address);
        w->cbMasks->setEditText("*.php;*.inc");
        w->cbIncludeSubDir->setChecked(true);
        struct Case
        {
            const char *text;
            bool regex;
            bool matchCase;
            QStringList grepMode;
        };
        const Case cases[] = {
            {"foo", false, true, {"-F"}},
            {"foo", false, false, {"-iF"}},
            {"f\\w+", true, true, {"-P"}},
        };
        for (const Case &c : cases) {
            SCOPED_TRACE(c.text);
            w->cbSearch->setEditText(QLatin1String(c.text));
            (c.regex ? w->rbRegExpr : w->rbPlainText)->setChecked(true);
            w->cbCaseSensitive->setChecked(c.matchCase);
            ASSERT_TRUE(w->btnFindAll->isEnabled());
            w->btnFindAll->click();
            const QMap<QString, int> expected = grepOf(served, c.grepMode, QLatin1String(c.text));
            ASSERT_FALSE(expected.isEmpty());
            EXPECT_EQ(engineHits(shown), expected);
        }

        QTemporaryDir expected;
        ASSERT_TRUE(testsupport::run("cp", {"-a", served + "/.", expected.path()}).exitCode == 0);
        const auto python = testsupport::run(
            "python3", {"-c",
                        "import os,re,sys\n"
                        "for d,dirs,files in os.walk(sys.argv[1]):\n"
                        "  dirs[:]=[x for x in dirs if x!='.git']\n"
                        "  for f in files:\n"
                        "    if not (f.endswith('.php') or f.endswith('.inc')): continue\n"
                        "    p=os.path.join(d,f); b=open(p,'rb').read()\n"
                        "    lines=b.split(b'\\n')\n"
                        "    n=[re.sub(rb'(?i)foo',b'baz',l) for l in lines]\n"
                        "    if n!=lines: open(p,'wb').write(b'\\n'.join(n))\n",
                        expected.path()});
        ASSERT_EQ(python.exitCode, 0) << python.err.toStdString();

        answers.boxes.clear();
        w->cbSearch->setEditText("foo");
        w->rbPlainText->setChecked(true);
        w->cbCaseSensitive->setChecked(false);
        w->cbReplace->setEditText("baz");
        w->btnReplaceAll->click();
        EXPECT_TRUE(answers.boxes.contains(
            "Replaced 7 occurrence(s) of \"foo\" with \"baz\" in 3 document(s)."))
            << answers.boxes.join('|').toStdString();
        EXPECT_EQ(fstest::diffTrees(expected.path(), served), QString());
    }

    QTemporaryDir keys;
};
} // namespace

// A folder named by an "ftp://" address is listed, read and written back
// through the file-system items; hits agree with grep over the served folder.
TEST_F(RemoteFolderSearch, FtpFolderAgreesWithGrepAndIsReplaced)
{
    QTemporaryDir root;
    makeTree(root.path());
    peers::FtpServer server;
    ASSERT_TRUE(server.start(root.path(), "velm", "s3cret-pw")) << server.log().toStdString();
    const QString address =
        QStringLiteral("ftp://velm:s3cret-pw@127.0.0.1:%1/www").arg(server.port());
    searchAndReplace(address, "s3cret-pw", root.path() + "/www");
    const QModelIndex top = results()->vt->model()->index(0, 0);
    ASSERT_TRUE(top.isValid());
    EXPECT_FALSE(top.data().toString().contains("s3cret-pw"))
        << top.data().toString().toStdString();

    // A server that is gone: the search says so.
    server.stop();
    answers.boxes.clear();
    TfrmSearchReplace *w = findWindow("acSearchReplace");
    w->btnFindAll->click();
    ASSERT_FALSE(answers.boxes.isEmpty());
    EXPECT_TRUE(answers.boxes.last().contains("cannot be reached"))
        << answers.boxes.last().toStdString();
}

// The same over SFTP, through OpenSSH's server and a local user.
TEST_F(RemoteFolderSearch, SftpFolderAgreesWithGrepAndIsReplaced)
{
    const QString user = QStringLiteral("velmorasftp");
    const QString password = peers::ensureTestUser(user);
    ASSERT_FALSE(password.isEmpty());
    peers::SshServer server;
    const QString work = server.folder() + "/data";
    makeTree(work);
    testsupport::run("chown", {"-R", user, work});
    ASSERT_TRUE(server.start()) << server.log().toStdString();
    // The new server's key is taken when asked.
    fstest::ScriptedPrompt prompt({IFSUserPrompt::Ok});
    const QString address = QStringLiteral("sftp://%1:%2@127.0.0.1:%3%4/www")
                                .arg(user, password)
                                .arg(server.port())
                                .arg(work);
    searchAndReplace(address, password, work + "/www");
}

// Result rows are as high as their text: underscores, which hang below the baseline,
// are drawn (a row cut at the plain text's height showed "__DIR__" as "  DIR  ").
TEST(SearchResultsPanel, RowsShowUnderscores)
{
    const auto rowImage = [](const QString &line) {
        TSearchEngineList list;
        TSearchEngineItem item;
        item.Line = 0;
        item.Items.append({1, 3});
        list.GetFileItem(QStringLiteral("/a.php"))->AddLine(line, item);
        TfrmSearchResults panel;
        testsupport::ModelChecker checker(panel.vt->model());
        panel.resize(500, 200);
        panel.ShowResults(list, QStringLiteral("x"), QString(), false);
        panel.show();
        EXPECT_TRUE(testsupport::ModelChecker::Failures().isEmpty())
            << testsupport::ModelChecker::Failures().join('\n').toStdString();
        const QRect r =
            panel.vt->visualRect(panel.Model()->index(0, 0, panel.Model()->FileIndex(0)));
        return panel.vt->viewport()->grab(r).toImage();
    };
    const QImage underscores = rowImage(QStringLiteral("abc __DIR__"));
    const QImage blanks = rowImage(QStringLiteral("abc   DIR  "));
    ASSERT_FALSE(underscores.isNull());
    EXPECT_NE(underscores, blanks);
}

namespace {
// Every row of the results model under parent, depth first: "text|html|file|line|flags".
void dump(const QAbstractItemModel &model, const QModelIndex &parent, QStringList &out)
{
    for (int r = 0; r < model.rowCount(parent); ++r) {
        const QModelIndex i = model.index(r, 0, parent);
        out << QStringLiteral("%1|%2|%3|%4|%5")
                   .arg(i.data().toString(), i.data(TSearchResultsModel::HtmlRole).toString(),
                        i.data(TSearchResultsModel::FileRole).toString(),
                        i.data(TSearchResultsModel::LineRole).toString(),
                        QString::number(int(model.flags(i))));
        dump(model, i, out);
    }
}

std::shared_ptr<TSearchEngineList> sampleList()
{
    auto list = std::make_shared<TSearchEngineList>();
    TSearchEngineItem item;
    item.Line = 4;
    item.Items = {{1, 3}, {7, 3}};
    list->GetFileItem(QStringLiteral("/t/a<&>.php"))->AddLine(QStringLiteral("one x one"), item);
    // Kept as UTF-8 and decoded when shown: a character outside ASCII, a tab and
    // underscores; the hit after them counts UTF-16 units.
    item.Line = 0;
    item.Items = {{7, 7}};
    list->GetFileItem(QStringLiteral("/t/b%1.php"))
        ->AddUtf8Line("\xc3\xa9\t<a> __DIR__", TSearchEngineItem(item));
    item.Line = 9;
    item.Items = {{1, 1}};
    list->GetFileItem(QStringLiteral("/t/b%1.php"))->AddUtf8Line("x", TSearchEngineItem(item));
    return list;
}
} // namespace

TEST(SearchResultsModel, RowsOfFindAndReplace)
{
    TSearchResultsModel model;
    testsupport::ModelChecker checker(&model);
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_FALSE(model.RootIndex().isValid());

    const QString selectable = QString::number(int(Qt::ItemIsEnabled | Qt::ItemIsSelectable));
    const QString line =
        QString::number(int(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren));
    const QString root = QString::number(int(Qt::ItemIsEnabled));
    // A text holding "%1" (as printf formats do) is shown as typed.
    model.SetResults(sampleList(), QStringLiteral("%1$s<"), QString(), false);
    QStringList rows;
    dump(model, {}, rows);
    const QStringList found = {
        "\"%1$s<\"  (4)|<b>\"%1$s&lt;\"</b>  <font color=\"#FF0000\">(4)</font>|||" + root,
        "/t/a<&>.php (2)        |/t/a&lt;&amp;&gt;.php <font color=\"#FF0000\">(2)</font>|"
        "/t/a<&>.php|5|" +
            selectable,
        "Line 5 (2): one x one        |Line 5 <font color=\"#FF0000\">(2)</font>: "
        "<b>one</b>&nbsp;x&nbsp;<b>one</b>|/t/a<&>.php|5|" +
            line,
        "/t/b%1.php (2)        |/t/b%1.php <font color=\"#FF0000\">(2)</font>|/t/b%1.php|1|" +
            selectable,
        QStringLiteral("Line 1 (1): \u00e9\t<a> __DIR__        |Line 1 <font "
                       "color=\"#FF0000\">(1)</font>: \u00e9&nbsp;&nbsp;&nbsp;&nbsp;&lt;a&gt;"
                       "&nbsp;<b>__DIR__</b>|/t/b%1.php|1|") +
            line,
        "Line 10 (1): x        |Line 10 <font color=\"#FF0000\">(1)</font>: <b>x</b>|"
        "/t/b%1.php|10|" +
            line,
    };
    EXPECT_EQ(rows, found);

    model.SetResults(sampleList(), QStringLiteral("one"), QStringLiteral("t%2o"), true);
    EXPECT_EQ(model.RootIndex().data().toString(), "\"one\" -> \"t%2o\" (4)        ");
    EXPECT_EQ(model.RootIndex().data(TSearchResultsModel::HtmlRole).toString(),
              "<b>\"one\"</b> -&gt; <b>\"t%2o\"</b> <font color=\"#FF0000\">(4)</font>");
    EXPECT_EQ(model.rowCount(model.RootIndex()), 2);
    EXPECT_EQ(model.FileIndex(1).parent(), model.RootIndex());
    EXPECT_EQ(model.index(1, 0, model.FileIndex(1)).parent(), model.FileIndex(1));
    EXPECT_FALSE(model.index(2, 0, model.FileIndex(1)).isValid());
    EXPECT_FALSE(model.index(0, 1, model.FileIndex(1)).isValid());

    model.Clear();
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.Results(), nullptr);
    // An empty list still shows its root.
    model.SetResults(std::make_shared<TSearchEngineList>(), QStringLiteral("none"), QString(),
                     false);
    EXPECT_EQ(model.rowCount(), 1);
    EXPECT_EQ(model.rowCount(model.RootIndex()), 0);
    EXPECT_TRUE(testsupport::ModelChecker::Failures().isEmpty())
        << testsupport::ModelChecker::Failures().join('\n').toStdString();
}

// The panel's keys and menu: Up and Down walk the shown rows, typing jumps to a
// row, Ctrl+C copies the current row's text, "Collapse all" and "Expand all" fold
// the files, and the root stays open.
TEST(SearchResultsPanel, KeysMenuAndCopy)
{
    TSearchEngineList list;
    TSearchEngineItem item;
    item.Items.append({1, 3});
    for (const QString &name : {QStringLiteral("/a.php"), QStringLiteral("/b.php")})
        for (int line : {3, 8}) {
            item.Line = line;
            list.GetFileItem(name)->AddLine(QStringLiteral("one_%1").arg(line), item);
        }
    TfrmSearchResults panel;
    testsupport::ModelChecker checker(panel.vt->model());
    panel.resize(500, 300);
    panel.ShowResults(list, QStringLiteral("one"), QString(), false);
    panel.show();
    panel.activateWindow();
    QTreeView *tree = panel.vt;
    tree->setFocus();
    const TSearchResultsModel *model = panel.Model();
    const QModelIndex root = model->RootIndex();
    const QModelIndex a = model->FileIndex(0);
    const QModelIndex b = model->FileIndex(1);
    const auto key = [tree](int k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QKeyEvent press(QEvent::KeyPress, k, m);
        QApplication::sendEvent(tree, &press);
    };
    // Every file open; the root cannot be selected.
    for (const QModelIndex &i : {root, a, b})
        EXPECT_TRUE(tree->isExpanded(i));
    tree->setCurrentIndex(root);
    EXPECT_FALSE(tree->selectionModel()->isSelected(root));

    tree->setCurrentIndex(a);
    key(Qt::Key_Down);
    EXPECT_EQ(tree->currentIndex(), model->index(0, 0, a));
    key(Qt::Key_Down);
    key(Qt::Key_Down);
    EXPECT_EQ(tree->currentIndex(), b);
    key(Qt::Key_Up);
    EXPECT_EQ(tree->currentIndex(), model->index(1, 0, a));
    key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), "Line 9 (1): one_8        ");
    tree->keyboardSearch(QStringLiteral("line 4"));
    EXPECT_EQ(tree->currentIndex(), model->index(0, 0, b));
    tree->setCurrentIndex(b);
    key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), "/b.php (2)        ");

    QMenu *pop = panel.findChild<QMenu *>(QStringLiteral("pop"));
    ASSERT_NE(pop, nullptr);
    QStringList items;
    for (QAction *act : pop->actions())
        items << act->text();
    ASSERT_EQ(items, (QStringList{"Expand all", "Collapse all"}));
    pop->actions().at(1)->trigger();
    EXPECT_TRUE(tree->isExpanded(root));
    EXPECT_FALSE(tree->isExpanded(a));
    EXPECT_FALSE(tree->isExpanded(b));
    EXPECT_EQ(tree->indexBelow(a), b);
    // Asked to close, the root stays open: by the view and by the Left key.
    tree->collapse(root);
    EXPECT_TRUE(tree->isExpanded(root));
    tree->setCurrentIndex(root);
    key(Qt::Key_Left);
    EXPECT_TRUE(tree->isExpanded(root));
    pop->actions().at(0)->trigger();
    EXPECT_TRUE(tree->isExpanded(a));
    EXPECT_TRUE(tree->isExpanded(b));
    EXPECT_EQ(tree->indexBelow(a), model->index(0, 0, a));
    // One file folded by its key, the other stays open.
    tree->setCurrentIndex(a);
    key(Qt::Key_Left);
    EXPECT_FALSE(tree->isExpanded(a));
    EXPECT_TRUE(tree->isExpanded(b));
    EXPECT_TRUE(testsupport::ModelChecker::Failures().isEmpty())
        << testsupport::ModelChecker::Failures().join('\n').toStdString();
}

// "Auto Complete (Search History)" decides whether the search boxes complete typed text
// from their history, in the find window and on the toolbar, also while they are open.
TEST_F(SearchWindow, SearchBoxesCompleteFromHistoryWhenAsked)
{
    open("c.php", "alpha\n");
    QComboBox *bar = form->findChild<QComboBox *>(QStringLiteral("SearchList"));
    ASSERT_NE(bar, nullptr);
    TfrmSearchReplace *w = findWindow("acSearchReplace");
    for (bool on : {false, true, false}) {
        SCOPED_TRACE(on);
        form->Settings().setValue(Settings::chk_autocomplete_Checked, on);
        for (QComboBox *box : {w->cbSearch, w->cbReplace, w->cbDirectory, w->cbMasks, bar})
            EXPECT_EQ(box->completer() != nullptr, on) << box->objectName().toStdString();
    }
    // The completion comes from the box's history, whatever the case typed.
    form->Settings().setValue(Settings::chk_autocomplete_Checked, true);
    w->cbSearch->clear();
    w->cbSearch->addItems({QStringLiteral("function_name"), QStringLiteral("other")});
    QCompleter *completer = w->cbSearch->completer();
    ASSERT_NE(completer, nullptr);
    EXPECT_EQ(completer->completionMode(), QCompleter::InlineCompletion);
    completer->setCompletionPrefix(QStringLiteral("FUN"));
    EXPECT_EQ(completer->currentCompletion(), "function_name");
    w->close();
    ASSERT_TRUE(testsupport::waitFor([] { return TfrmSearchReplace::Instance() == nullptr; }));
    // A window opened later starts as the preference says.
    form->Settings().setValue(Settings::chk_autocomplete_Checked, false);
    w = findWindow("acSearchReplace");
    EXPECT_EQ(w->cbSearch->completer(), nullptr);
}

// With "Search Toolbar" as the default, Find puts the selected text into the toolbar's
// search box and the focus there; Replace... still opens the window.
TEST_F(SearchWindow, FindGoesToTheToolbarWhenItIsTheDefault)
{
    EditorControl *e = open("t.php", "one two one\n");
    form->Settings().setValue(Settings::rb_search_default_toolbar_Checked, true);
    EXPECT_FALSE(form->Settings().value(Settings::rb_search_default_dialog_Checked));
    e->setSelectionPositions(4, 7);
    action("acSearchReplace")->trigger();
    QComboBox *bar = form->findChild<QComboBox *>(QStringLiteral("SearchList"));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(TfrmSearchReplace::Instance(), nullptr);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->currentText(), "two");
    EXPECT_TRUE(testsupport::waitFor([&] { return bar->lineEdit()->hasFocus(); }));
    EXPECT_EQ(bar->lineEdit()->selectedText(), "two");
    findWindow("MenuItemSearchReplace");
    form->Settings().setValue(Settings::rb_search_default_dialog_Checked, true);
    TfrmSearchReplace::Instance()->close();
    ASSERT_TRUE(testsupport::waitFor([] { return TfrmSearchReplace::Instance() == nullptr; }));
    findWindow("acSearchReplace");
}

namespace {
// The find window over the window the program builds, with every part's menus in
// its menu bar ("&File", "&Edit", "&Tools"...).
class FullWindowFindKeys : public SearchWindow
{
protected:
    void SetUp() override
    {
        form = std::make_unique<TMainForm>(settingsDir.path());
        testsupport::RegisterEveryPart(*form);
        form->Create({});
        // The debugger's listener on a port of its own, not the default one.
        form->Settings().setValue(Settings::up_xdebug_listenport_Position, 0);
        form->show();
        checkResults();
    }
};

// The same window, for what needs the other parts (the highlighters).
class FullWindowReplace : public FullWindowFindKeys
{
};

// The key a caption underlines, from the control's own caption or its label's.
QKeySequence captionKey(QWidget *dialog, QWidget *control)
{
    if (auto *b = qobject_cast<QAbstractButton *>(control))
        return QKeySequence::mnemonic(b->text());
    for (QLabel *label : dialog->findChildren<QLabel *>())
        if (label->buddy() == control)
            return QKeySequence::mnemonic(label->text());
    return {};
}
} // namespace

// After Replace all and Edit > Undo in a long wrapped page of HTML and PHP with long
// lines, read through to its end in between, every line is drawn as the same text opened
// afresh is. Unwrapped for the change, the page's long lines bring the horizontal scroll
// bar, and wrapped again the view scrolls and asked for styles before the highlighter knew
// of the change: the lines after the first hit kept the plain style of new text.
TEST_F(FullWindowReplace, ReplaceAllAndItsUndoKeepTheHighlighting)
{
    QByteArray content = "<!DOCTYPE html>\n<html>\n<head><title>Values</title></head>\n";
    for (int i = 0; i < 1500; ++i) {
        const QByteArray n = QByteArray::number(i);
        content += "<body class=\"value\">\n<?php\n/* block comment " + n +
                   "\n   over lines with a value */\n// line comment value " + n + "\n$value" + n +
                   " = \"string value " + n + "\";\n$other = 'single value' . $value" + n +
                   ";\nfunction value_" + n + "($value) {\n    return <<<EOT\nheredoc value " + n +
                   "\nEOT;\n}\n?>\n<p class=\"value\">Text value " + n + QByteArray(3000, ' ') +
                   "</p>\n</body>\n";
    }
    EditorControl *fresh = open("fresh.php", content);
    EditorControl *e = open("page.php", content);
    ASSERT_NE(fresh, nullptr);
    ASSERT_NE(e, nullptr);
    ASSERT_NE(fresh, e);
    ASSERT_TRUE(
        testsupport::waitFor([&] { return fresh->highlighterLexer() && e->highlighterLexer(); }));
    const auto styles = [](EditorControl *editor) {
        editor->styleAll();
        const long length = editor->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
        QByteArray bytes(qsizetype(length), 0);
        for (long at = 0; at < length; ++at)
            bytes[qsizetype(at)] = char(editor->styleAt(at));
        return bytes;
    };
    const QByteArray expected = styles(fresh);

    e->viewport()->repaint();
    // Edit > Wordwrap on, as for long lines.
    action("MenuItemEditWordwrap")->trigger();
    ASSERT_NE(e->wrapMode(), QsciScintilla::WrapNone);
    TfrmSearchReplace *w = findWindow("MenuItemSearchReplace");
    w->cbSearch->setEditText("value");
    w->cbReplace->setEditText("zz");
    w->rbPlainText->setChecked(true);
    w->cbCaseSensitive->setChecked(true);
    w->cbWholeWordsOnly->setChecked(false);
    w->rbCurrentGlobal->setChecked(true);
    w->btnReplaceAll->click();
    ASSERT_EQ(answers.boxes.last(),
              "Replaced 18000 occurrence(s) of \"value\" with \"zz\" in 1 document(s).");
    w->close();
    // The replaced page read through to its end.
    e->setCaret(e->lineCount() - 1, 0);
    QCoreApplication::processEvents();

    action("MenuItemEditUndo")->trigger();
    ASSERT_EQ(e->allText().toUtf8(), content);
    // Painted as the user sees it, then the rest as a caller asks for it.
    e->viewport()->repaint();
    QCoreApplication::processEvents();
    const QByteArray after = styles(e);
    ASSERT_EQ(after.size(), expected.size());
    const qsizetype same =
        std::mismatch(after.begin(), after.end(), expected.begin()).first - after.begin();
    EXPECT_EQ(same, after.size()) << "first wrong style on line "
                                  << e->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION,
                                                      long(same));
}

// Each underlined letter of the find window works its control when pressed with
// Alt, in the window opened from the Find menu: a check box changes, an option is
// chosen, a box takes the focus, a button is pressed. The key reaches neither a
// menu of the main window nor the focused text box.
TEST_F(FullWindowFindKeys, CaptionKeysWorkTheirControls)
{
    open("k.php", "alpha beta\n");
    TfrmSearchReplace *w = findWindow("acSearchReplace");
    ASSERT_NE(w, nullptr);
    w->cbCloseDialog->setChecked(false);
    struct Case
    {
        const char *control;
        int tab;
        int scope;  // chosen before the key: 1 whole document, 2 from caret, 5 folder
        int method; // 0 plain text, 1 wildcards
    };
    const Case cases[] = {
        {"cbCaseSensitive", 0, 2, 0}, {"cbWholeWordsOnly", 0, 2, 0},    {"cbBackward", 0, 2, 0},
        {"rbPlainText", 0, 2, 1},     {"rbWildcards", 0, 2, 0},         {"rbRegExpr", 0, 2, 0},
        {"rbSelectedText", 0, 2, 0},  {"rbCurrentGlobal", 0, 2, 0},     {"rbCurrentCaret", 0, 1, 0},
        {"rbAllOpened", 0, 2, 0},     {"rbSelectedDirectory", 0, 2, 0}, {"cbMasks", 0, 5, 0},
        {"btnFind", 0, 2, 0},         {"btnFindAll", 0, 2, 0},          {"cbReplace", 1, 2, 0},
        {"btnReplace", 1, 2, 0},      {"btnReplaceAll", 1, 2, 0},       {"btnClose", 1, 2, 0},
    };
    // Every control with an underlined letter is in the table; "Project file&s"
    // is disabled without a project.
    QStringList withKeys;
    for (QWidget *c : w->findChildren<QWidget *>())
        if (!captionKey(w, c).isEmpty())
            withKeys << c->objectName();
    QStringList listed{"rbProjectFiles"};
    for (const Case &c : cases)
        listed << QLatin1String(c.control);
    withKeys.sort();
    listed.sort();
    EXPECT_EQ(withKeys, listed);

    QRadioButton *const scopes[] = {w->rbSelectedText, w->rbCurrentGlobal, w->rbCurrentCaret,
                                    w->rbAllOpened,    w->rbProjectFiles,  w->rbSelectedDirectory};
    QRadioButton *const methods[] = {w->rbPlainText, w->rbWildcards};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.control);
        w->SetLayout(c.tab);
        scopes[c.scope]->setChecked(true);
        methods[c.method]->setChecked(true);
        w->cbDirectory->setEditText(dir.path());
        w->cbSearch->setEditText("zzz");
        QWidget *control = w->findChild<QWidget *>(QLatin1String(c.control));
        ASSERT_NE(control, nullptr);
        ASSERT_TRUE(control->isVisible() && control->isEnabled());
        const QKeySequence key = captionKey(w, control);
        ASSERT_EQ(key.count(), 1);
        QApplication::setActiveWindow(w);
        w->cbSearch->setFocus();
        ASSERT_TRUE(testsupport::waitFor([&] { return w->cbSearch->hasFocus(); }));
        auto *check = qobject_cast<QCheckBox *>(control);
        auto *button = qobject_cast<QAbstractButton *>(control);
        const bool wasChecked = button && button->isChecked();
        QSignalSpy clicked(button ? button : w->btnClose, &QAbstractButton::clicked);
        QTest::keyClick(QApplication::focusWidget(), key[0].key(), key[0].keyboardModifiers());
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "a menu opened";
        if (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
        if (check) {
            EXPECT_TRUE(testsupport::waitFor([&] { return check->isChecked() != wasChecked; }));
        } else if (qobject_cast<QRadioButton *>(control)) {
            EXPECT_FALSE(wasChecked);
            EXPECT_TRUE(testsupport::waitFor([&] { return button->isChecked(); }));
        } else if (button) {
            EXPECT_TRUE(testsupport::waitFor([&] { return clicked.size() == 1; }));
        }
        if (c.control == QLatin1String("btnClose")) {
            EXPECT_TRUE(
                testsupport::waitFor([] { return TfrmSearchReplace::Instance() == nullptr; }));
            break;
        }
        if (!button)
            EXPECT_TRUE(control->hasFocus());
        EXPECT_EQ(w->cbSearch->currentText(), "zzz") << "the letter was typed";
    }
}

namespace {
// The keys the main window's shortcuts take while a tool window of it is active:
// its menu titles' underlined letters and its commands' keys.
QSet<QKeySequence> mainWindowKeys(QMainWindow *main, const QList<QWidget *> &toolWindows)
{
    QSet<QKeySequence> keys;
    for (QAction *menu : main->menuBar()->actions())
        keys << QKeySequence::mnemonic(menu->text());
    for (QAction *a : main->findChildren<QAction *>()) {
        if (a->shortcutContext() != Qt::WindowShortcut &&
            a->shortcutContext() != Qt::ApplicationShortcut)
            continue;
        bool own = false;
        for (QObject *up = a->parent(); up && !own; up = up->parent())
            own = toolWindows.contains(up);
        if (!own)
            for (const QKeySequence &k : a->shortcuts())
                keys << k;
    }
    keys.remove(QKeySequence());
    return keys;
}
} // namespace

// Every window that keeps the main window's keys live while it is active, with
// every part loaded: the Find window, and each panel as it floats. The underlined
// keys they share with the main window are those in the table; each works its own
// control in its window, and no menu of the main window opens.
TEST_F(FullWindowFindKeys, KeysSharedWithTheMainWindowWorkTheToolWindowsControls)
{
    open("k.php", "alpha beta\n");
    TfrmSearchReplace *find = findWindow("acSearchReplace");
    ASSERT_NE(find, nullptr);
    find->cbCloseDialog->setChecked(false);
    struct Case
    {
        const char *window;
        const char *control;
        int tab; // of the Find window
        const char *scope = "rbCurrentCaret"; // where every control of the tab works
    };
    const Case cases[] = {
        {"frmSearchReplace", "cbCaseSensitive", 0},  // Alt+E: "Vi&ew"
        {"frmSearchReplace", "cbWholeWordsOnly", 0}, // Alt+O: "F&ormat"
        {"frmSearchReplace", "rbPlainText", 0},      // Alt+T: "&Tools"
        {"frmSearchReplace", "cbBackward", 0},       // Alt+B: "De&bug"
        {"frmSearchReplace", "rbWildcards", 0},      // Alt+I: "F&ind"
        {"frmSearchReplace", "rbSelectedText", 0},   // Alt+D: "E&dit"
        {"frmSearchReplace", "rbCurrentGlobal", 0},  // Alt+G: go to declaration
        {"frmSearchReplace", "rbAllOpened", 0},      // Alt+P: "&Project"
        {"frmSearchReplace", "btnFind", 0},          // Alt+F: "&File"
        {"frmSearchReplace", "btnFindAll", 0},       // Alt+L: "He&lp"
        {"frmSearchReplace", "cbMasks", 0, "rbSelectedDirectory"}, // Alt+M: "HT&ML"
        {"frmSearchReplace", "cbReplace", 1},        // Alt+W: "&Window"
        {"frmSearchReplace", "btnReplaceAll", 1},    // Alt+A: "P&aragraph"
        {"frmSearchReplace", "btnClose", 1},         // Alt+C: "&CSS"
    };
    QList<QWidget *> windows{find};
    for (QDockWidget *panel : form->findChildren<QDockWidget *>())
        windows << panel;
    const QSet<QKeySequence> mainKeys = mainWindowKeys(form.get(), windows);
    QMap<QString, QKeySequence> shared;
    for (QWidget *window : windows) {
        const auto add = [&](QWidget *control, const QString &caption) {
            const QKeySequence key = QKeySequence::mnemonic(caption);
            if (mainKeys.contains(key))
                shared[window->objectName() + u'/' + control->objectName()] = key;
        };
        for (QAbstractButton *b : window->findChildren<QAbstractButton *>())
            add(b, b->text());
        for (QLabel *label : window->findChildren<QLabel *>())
            if (label->buddy())
                add(label->buddy(), label->text());
    }
    QStringList listed;
    for (const Case &c : cases)
        listed << QLatin1String(c.window) + u'/' + QLatin1String(c.control);
    listed.sort();
    EXPECT_EQ(shared.keys(), listed);

    for (const Case &c : cases) {
        const QString name = QLatin1String(c.window) + u'/' + QLatin1String(c.control);
        SCOPED_TRACE(name.toStdString());
        auto *window = form->findChild<QWidget *>(QLatin1String(c.window));
        ASSERT_NE(window, nullptr);
        QWidget *box = window;
        if (auto *panel = qobject_cast<QDockWidget *>(window)) {
            panel->setFloating(true);
            panel->show();
        } else {
            // From the caret: every control of the tab is there to be worked.
            find->SetLayout(c.tab);
            find->findChild<QRadioButton *>(QLatin1String(c.scope))->setChecked(true);
            find->cbSearch->setEditText("zzz");
            box = find->cbSearch;
        }
        auto *control = window->findChild<QWidget *>(QLatin1String(c.control));
        ASSERT_NE(control, nullptr);
        ASSERT_TRUE(control->isVisible() && control->isEnabled());
        QApplication::setActiveWindow(window);
        box->setFocus();
        ASSERT_TRUE(testsupport::waitFor([&] { return box->hasFocus(); }));
        auto *button = qobject_cast<QAbstractButton *>(control);
        std::optional<QSignalSpy> clicked;
        if (button)
            clicked.emplace(button, &QAbstractButton::clicked);
        const QKeySequence key = shared.value(name);
        ASSERT_EQ(key.count(), 1);
        QTest::keyClick(QApplication::focusWidget(), key[0].key(), key[0].keyboardModifiers());
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "a menu opened";
        if (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
        if (button)
            EXPECT_TRUE(testsupport::waitFor([&] { return clicked->size() == 1; }));
        else
            EXPECT_TRUE(control->hasFocus());
        if (window == find && c.control == QLatin1String("btnClose"))
            EXPECT_TRUE(
                testsupport::waitFor([] { return TfrmSearchReplace::Instance() == nullptr; }));
        else if (window == find)
            EXPECT_EQ(find->cbSearch->currentText(), "zzz") << "the letter was typed";
    }
}
