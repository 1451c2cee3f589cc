// The "Todo Manager" and "Bug Manager" grids in the real main window: reached from
// View > Tool Panels, edited in place, kept across a restart, exported.
#include "app/ui/dockpanels.h"
#include "app/ui/mainchildform.h"
#include "app/ui/mainform.h"
#include "base/programfolders.h"
#include "panels/todobugrowsfile.h"
#include "panels/ui/frmtodobuggrid.h"
#include "panels/ui/registerpanelspart.h"
#include "panels/ui/todobugcelldelegate.h"
#include "panels/ui/todobugnoteeditor.h"

#include "modelchecker.h"
#include "tests/app/scriptedprompts.h"
#include "testsupport.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDockWidget>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSet>
#include <QSpinBox>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {
// Runs the main window over a temporary folder, with the grids' questions, messages and save
// dialog answered from the fields below and recorded there. Closing and reopening the window
// within a test over the same folder plays a restart of the program.
class TodoBugWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TMainChildForm::SetPrompts(&prompts);
        // These hooks are static, so the earlier ones are kept and put back in TearDown; otherwise
        // later tests would call lambdas of a fixture that is gone.
        savedAsk = TfrmTodoBugGrid::AskYesNo;
        savedError = TfrmTodoBugGrid::ShowError;
        savedSave = TfrmTodoBugGrid::AskSaveFile;
        TfrmTodoBugGrid::AskYesNo = [this](QWidget *, const QString &q) {
            asked << q;
            return yes;
        };
        TfrmTodoBugGrid::ShowError = [this](QWidget *, const QString &t) { errors << t; };
        // Records filter and proposed name as "filter|name" and answers with saveTo. An empty
        // saveTo, which is also the starting value, stands for a cancelled dialog.
        TfrmTodoBugGrid::AskSaveFile = [this](QWidget *, const QString &filter,
                                              const QString &name) {
            proposed << filter + QLatin1Char('|') + name;
            return saveTo;
        };
        // Comes after the hooks, so that a message shown while the window is being set up is
        // already recorded.
        openWindow();
    }
    void TearDown() override
    {
        // The window closes while the hooks are still in place, because closing saves the lists
        // and may report an error. The model check comes after it, so it also covers what happens
        // to the rows during closing.
        closeWindow();
        EXPECT_TRUE(testsupport::ModelChecker::Failures().isEmpty())
            << testsupport::ModelChecker::Failures().join('\n').toStdString();
        TMainChildForm::SetPrompts(nullptr);
        TfrmTodoBugGrid::AskYesNo = savedAsk;
        TfrmTodoBugGrid::ShowError = savedError;
        TfrmTodoBugGrid::AskSaveFile = savedSave;
    }
    void openWindow()
    {
        form = std::make_unique<TMainForm>(dir.path());
        RegisterPanelsPart(*form);
        form->Create({});
        form->show();
        QApplication::setActiveWindow(form.get());
    }
    void closeWindow()
    {
        // A test may have closed the window itself before TearDown calls this again.
        if (!form)
            return;
        prompts.saveChanges.always(IDocumentPrompts::Answer::No);
        // Closed first, as a user would do it, and only then destroyed, so that the steps tied to
        // closing take place.
        form->close();
        form.reset();
    }
    // Shows the grid through its View item.
    TfrmTodoBugGrid *show(const char *item, const char *dockName)
    {
        QAction *a = form->findChild<QAction *>(QLatin1String(item));
        EXPECT_NE(a, nullptr) << item;
        // The checks in this function are EXPECTs with a null result, since ASSERT cannot be used
        // in a function that returns a value. Callers have to test the pointer.
        if (!a)
            return nullptr;
        // Triggering the item of a grid already in front would hide it, so a checked item is left
        // alone.
        if (!a->isChecked())
            a->trigger();
        QDockWidget *dock = form->findChild<QDockWidget *>(QLatin1String(dockName));
        EXPECT_TRUE(dock && dock->isVisible()) << dockName;
        auto *grid = dock ? qobject_cast<TfrmTodoBugGrid *>(dock->widget()) : nullptr;
        // The grid's rows keep Qt's model rules through everything a test does.
        if (grid && !checked.contains(&grid->Model())) {
            // A test may show the same grid several times; the set keeps a model from being
            // attached to the checker twice.
            checked.insert(&grid->Model());
            checker.Attach(&grid->Model());
            // The view may show the rows through another model, which then has to keep the same
            // rules.
            if (grid->View()->model() != &grid->Model())
                checker.Attach(grid->View()->model());
        }
        return grid;
    }
    // The action is looked up inside the given grid. A missing one ends only this helper, not the
    // test that called it.
    void run(TfrmTodoBugGrid *grid, const char *action)
    {
        QAction *a = grid->findChild<QAction *>(QLatin1String(action));
        ASSERT_NE(a, nullptr) << action;
        a->trigger();
    }
    // Gives the middle of the cell, or with dx from 0 up the point that many pixels from its left
    // edge at half height. The result is in viewport coordinates, so clicks must go to the view's
    // viewport.
    QPoint cellPoint(TfrmTodoBugGrid *grid, int row, int column, int dx = -1)
    {
        const QRect r = grid->View()->visualRect(grid->Model().index(row, column));
        return dx < 0 ? r.center() : QPoint(r.left() + dx, r.center().y());
    }
    // Return in a cell editor: the view commits and closes it a moment later.
    void commit(QWidget *editor)
    {
        // The view may delete the editor while this waits. The guarded pointer then turns null, so
        // the wait ends on a hidden editor as well as on a deleted one and never touches freed
        // memory.
        QPointer<QWidget> kept = editor;
        QTest::keyClick(editor, Qt::Key_Return);
        EXPECT_TRUE(testsupport::waitFor([&] { return !kept || !kept->isVisible(); }));
        // Views delete their editors later, through the event loop. One more turn helps a
        // following findChild to meet the new editor and not the old one.
        QTest::qWait(1);
    }
    void openDocument(const QString &path)
    {
        testsupport::writeFile(path, "<?php\necho 1;\n");
        form->OpenFile(path);
        ASSERT_TRUE(testsupport::waitFor(
            [&] { return form->ActiveDocument() && form->ActiveDocument()->isVisible(); }));
    }

    // Declared above form, so it is destroyed after the window and the models it watches.
    testsupport::ModelChecker checker;
    QSet<const QAbstractItemModel *> checked;
    QTemporaryDir dir;
    ScriptedPrompts prompts;
    std::unique_ptr<TMainForm> form;
    bool yes = true;
    QString saveTo;
    QStringList asked;
    QStringList errors;
    QStringList proposed;
    // The types are taken from the hooks themselves, so these fields follow any change to a hook's
    // signature.
    decltype(TfrmTodoBugGrid::AskYesNo) savedAsk;
    decltype(TfrmTodoBugGrid::ShowError) savedError;
    decltype(TfrmTodoBugGrid::AskSaveFile) savedSave;
};
} // namespace

TEST_F(TodoBugWindow, ViewItemsToggleTheGridsAndNewRowsTakeTheActiveDocument)
{
    QAction *item = form->findChild<QAction *>(QStringLiteral("MenuItemViewToDo"));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), "Todo Manager");
    EXPECT_EQ(form->findChild<QAction *>(QStringLiteral("MenuItemViewBug"))->text(), "Bug Manager");
    TfrmTodoBugGrid *todo = show("MenuItemViewToDo", "frmDockTodo_1");
    ASSERT_NE(todo, nullptr);
    EXPECT_TRUE(todo->EmptyLabel()->isVisible());
    EXPECT_EQ(todo->EmptyLabel()->text(), "There are no items to show.");
    // Over the whole list, centred there, whole: not cut at the corner of a list that
    // was sized after its panel.
    QApplication::processEvents();
    EXPECT_EQ(todo->EmptyLabel()->geometry(), todo->View()->viewport()->rect());
    EXPECT_GE(todo->EmptyLabel()->width(),
              todo->EmptyLabel()->fontMetrics().horizontalAdvance(todo->EmptyLabel()->text()));

    run(todo, "actTodoInsert");
    ASSERT_EQ(todo->Model().rowCount(), 1);
    EXPECT_EQ(todo->Model().Rows()[0][2], "") << "no document, no file name";
    EXPECT_FALSE(todo->EmptyLabel()->isVisible());

    // The path has a blank and a letter outside ASCII, to show that it reaches the row unchanged.
    const QString path = dir.filePath("src dir/ä b.php");
    openDocument(path);
    run(todo, "actTodoInsert");
    ASSERT_EQ(todo->Model().rowCount(), 2);
    // Column 2 holds the document's path and column 5 the date. The new row goes to the end of the
    // list and becomes the selected one.
    EXPECT_EQ(todo->Model().Rows()[1][2], path);
    EXPECT_EQ(todo->Model().Rows()[1][5], TTodoBugGridModel::DateText(QDate::currentDate()));
    EXPECT_EQ(todo->SelectedRow(), 1);

    TfrmTodoBugGrid *bug = show("MenuItemViewBug", "frmDockBug_1");
    ASSERT_NE(bug, nullptr);
    run(bug, "actBugInsert");
    // The document still counts as the active one although the work has moved to a panel.
    EXPECT_EQ(bug->Model().Rows()[0][2], path);
    EXPECT_EQ(bug->Model().columnCount(), 12);

    // The todo list is tabbed behind the bug list: its item brings it forward,
    // and once in front hides it.
    auto *todoDock = form->findChild<QDockWidget *>(QStringLiteral("frmDockTodo_1"));
    item->trigger();
    EXPECT_TRUE(form->DockPanels().InFront(todoDock));
    item->trigger();
    EXPECT_FALSE(todoDock->isVisible());
}

TEST_F(TodoBugWindow, CellsAreEditedInPlaceAndTheToolbarMovesAndDeletes)
{
    TfrmTodoBugGrid *todo = show("MenuItemViewToDo", "frmDockTodo_1");
    ASSERT_NE(todo, nullptr);
    QTableView *view = todo->View();
    for (int i = 0; i < 3; ++i)
        run(todo, "actTodoInsert");
    TTodoBugGridModel &model = todo->Model();

    // Progress through its spin box: 100 strikes the row out, 99 brings it back.
    const auto setProgress = [&](int value) {
        // Setting the value in the spin box does not reach the row by itself; the Return sent by
        // commit does that.
        view->edit(model.index(0, 8));
        auto *spin = view->findChild<QSpinBox *>();
        ASSERT_NE(spin, nullptr);
        spin->setValue(value);
        commit(spin);
    };
    // The note of the row as drawn: struck out and grey the moment progress reaches 100.
    model.setData(model.index(0, 0), "Write the manual");
    const auto noteCell = [&] {
        // Pending layout and painting are finished first, so that two pictures differ only where
        // the row is drawn differently.
        QApplication::processEvents();
        return view->viewport()->grab(view->visualRect(model.index(0, 0))).toImage();
    };
    // The picture of the open row is taken after an edit to 99, not before any edit. Both sides of
    // the comparison thus follow the same kind of edit, and only the step to 100 can make them
    // differ.
    setProgress(99);
    const QImage open = noteCell();
    setProgress(100);
    EXPECT_EQ(model.Rows()[0][8], "100");
    EXPECT_TRUE(model.IsDone(0));
    EXPECT_NE(noteCell(), open);
    setProgress(99);
    EXPECT_FALSE(model.IsDone(0));
    EXPECT_EQ(noteCell(), open);

    // "-1" typed into a cell is refused with the message; the cell keeps its text.
    view->edit(model.index(1, 4));
    auto *line = view->findChild<QLineEdit *>();
    ASSERT_NE(line, nullptr);
    line->setText("-1");
    commit(line);
    // Comparing the whole list shows that the message came exactly once and that nothing was
    // reported before it.
    EXPECT_EQ(errors, QStringList({"This value is not accepted"}));
    EXPECT_EQ(model.Rows()[1][4], "");

    // Stars: a click on the third sets 3, a click on the last lit one takes it back.
    const int star = TTodoBugCellDelegate::StarWidth;
    // The third star begins two star widths into the cell, and three more pixels land inside it.
    // The second click hits the same spot, now the last lit star, and takes 3 down to 2.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cellPoint(todo, 2, 1, 2 * star + 3));
    EXPECT_EQ(model.Rows()[2][1], "3");
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cellPoint(todo, 2, 1, 2 * star + 3));
    EXPECT_EQ(model.Rows()[2][1], "2");

    // The note's "..." opens a text box over the cell; Escape writes it back.
    view->edit(model.index(1, 0));
    auto *note = view->findChild<TTodoBugNoteEditor *>();
    ASSERT_NE(note, nullptr);
    note->MoreButton()->click();
    ASSERT_TRUE(note->PopupEditor()->isVisible());
    note->PopupEditor()->setPlainText("first line\nsecond; \"line\"");
    QTest::keyClick(note->PopupEditor(), Qt::Key_Escape);
    EXPECT_FALSE(note->PopupEditor()->isVisible());
    // Line break, semicolon and quotes must all arrive in the row as typed.
    EXPECT_EQ(model.Rows()[1][0], "first line\nsecond; \"line\"");

    // Moves stop at either end; the moved row stays selected.
    model.setData(model.index(0, 0), "A");
    // The rows now read A, the two-line note, C. Moving A up changes nothing, moving it down gives
    // note, A, C, and C at the end cannot go further.
    model.setData(model.index(2, 0), "C");
    view->selectRow(0);
    run(todo, "actTodoMoveUp");
    EXPECT_EQ(model.Rows()[0][0], "A");
    run(todo, "actTodoMoveDown");
    EXPECT_EQ(model.Rows()[1][0], "A");
    EXPECT_EQ(todo->SelectedRow(), 1);
    view->selectRow(2);
    run(todo, "actTodoMoveDown");
    EXPECT_EQ(model.Rows()[2][0], "C");

    // A row dragged by its header moves in the list.
    todo->View()->verticalHeader()->moveSection(2, 0);
    // Dragging the third row to the top turns note, A, C into C, note, A.
    EXPECT_EQ(model.Rows()[0][0], "C");
    EXPECT_EQ(model.Rows()[2][0], "A");
    // The move is carried out in the rows and the header returns to its natural order. If the
    // header kept its own order as well, the row would appear moved twice.
    EXPECT_EQ(todo->View()->verticalHeader()->logicalIndex(0), 0);
    EXPECT_EQ(todo->SelectedRow(), 0);
    todo->View()->verticalHeader()->moveSection(0, 2);
    EXPECT_EQ(model.Rows()[2][0], "C");

    // The delete picture asks first; No keeps the row.
    yes = false;
    // Column 9 holds the delete picture. The question may come only after the click has returned,
    // so the test waits for it before looking at the rows.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cellPoint(todo, 2, 9));
    ASSERT_TRUE(testsupport::waitFor([&] { return asked.size() == 1; }));
    EXPECT_EQ(asked[0], "Are you sure you want to delete the selected item?");
    EXPECT_EQ(model.rowCount(), 3);
    yes = true;
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cellPoint(todo, 2, 9));
    ASSERT_TRUE(testsupport::waitFor([&] { return model.rowCount() == 2; }));
    // C was the last row, so note and A remain, with A at index 1.
    EXPECT_EQ(model.Rows()[1][0], "A");

    // The toolbar's delete takes the selected row and selects the one in its place.
    view->selectRow(0);
    run(todo, "actTodoDelete");
    EXPECT_EQ(model.rowCount(), 1);
    // Of note and A the first is deleted. A moves up to index 0 and is selected, so a repeated
    // delete would take A next.
    EXPECT_EQ(todo->SelectedRow(), 0);
    view->clearSelection();
    run(todo, "actTodoDelete");
    EXPECT_EQ(model.rowCount(), 1) << "nothing selected, nothing deleted";
}

// Clicking the date header sorts by date, not by text; rows and layout come back
// after a restart.
TEST_F(TodoBugWindow, RowsAndLayoutSurviveARestart)
{
    TfrmTodoBugGrid *todo = show("MenuItemViewToDo", "frmDockTodo_1");
    ASSERT_NE(todo, nullptr);
    // The dates are day-month-year. Sorted as text, "1-1-2014" would come before "12-11-2012";
    // sorted by date, 2012 comes first, then 2013 and 2014.
    const QList<QStringList> rows = {
        {"two\nlines; \"q\"", "1", "", "", "", "5-3-2013", "", "", "10", "0"},
        {"b", "2", "", "", "", "12-11-2012", "", "", "100", "0"},
        {"c", "3", "", "", "", "1-1-2014", "", "", "0", "0"},
    };
    todo->Model().SetRows(rows);
    QHeaderView *header = todo->View()->horizontalHeader();
    // The click lands a few pixels inside the header section, away from the edge where a press
    // would start resizing the column.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(5) + 5, header->height() / 2));
    QStringList dates;
    for (const QStringList &row : todo->Model().Rows())
        dates << row[5];
    // The direction the first click gives is left open. It is read from the header, and the
    // expected order follows from it.
    const Qt::SortOrder order = header->sortIndicatorOrder();
    EXPECT_EQ(dates, order == Qt::AscendingOrder
                         ? QStringList({"12-11-2012", "5-3-2013", "1-1-2014"})
                         : QStringList({"1-1-2014", "5-3-2013", "12-11-2012"}));
    todo->View()->setColumnHidden(3, true);
    header->resizeSection(4, 133);
    // Taken after sorting, so the restart has to bring back the sorted order and not the one the
    // rows were set in. The first row's line break, semicolon and quotes have to survive the file
    // as well.
    const QList<QStringList> shown = todo->Model().Rows();

    // Copied while the window is still up, so that the checks after closing look in the folder
    // this window used.
    const QString folder = SettingsFolder;
    closeWindow();
    EXPECT_TRUE(QFile::exists(QDir(folder).filePath("todo.txt")));
    // The bug list's layout file is written too, although this test never shows that list.
    EXPECT_TRUE(QFile::exists(QDir(folder).filePath("bug.ini")));
    openWindow();
    // The earlier grid went with its window, so the pointer has to be fetched again before any
    // use.
    todo = show("MenuItemViewToDo", "frmDockTodo_1");
    ASSERT_NE(todo, nullptr);
    EXPECT_EQ(todo->Model().Rows(), shown);
    EXPECT_TRUE(todo->View()->isColumnHidden(3));
    EXPECT_EQ(todo->View()->horizontalHeader()->sectionSize(4), 133);
    EXPECT_EQ(todo->View()->horizontalHeader()->sortIndicatorSection(), 5);
    EXPECT_EQ(todo->View()->horizontalHeader()->sortIndicatorOrder(), order);
}

// A rows file that is there but cannot be read (here a folder in its place) is moved
// aside whole, never written over; the list the user then keeps is saved in its place.
TEST_F(TodoBugWindow, AnUnreadableRowsFileIsNotWrittenOver)
{
    const QString folder = SettingsFolder;
    closeWindow();
    const QString rowsPath = QDir(folder).filePath("bug.txt");
    // Closing the first window may have left a file of this name, and the folder could not be made
    // while it is there.
    QFile::remove(rowsPath);
    // The inner folder serves as a mark: finding it later under the .bak name shows that the
    // contents were moved along and not just a name.
    ASSERT_TRUE(QDir().mkpath(rowsPath + "/kept"));
    openWindow();
    TfrmTodoBugGrid *bugs = show("MenuItemViewBug", "frmDockBug_1");
    ASSERT_NE(bugs, nullptr);
    // The damage leaves an empty list that can still be used, and what is added to it must be
    // saved at closing.
    EXPECT_EQ(bugs->Model().rowCount(), 0);
    bugs->InsertItem();
    bugs->Model().setData(bugs->Model().index(0, 0), "Added after the damage");
    closeWindow();
    EXPECT_TRUE(errors.isEmpty()) << errors.join("; ").toStdString();
    EXPECT_TRUE(QFileInfo(rowsPath + ".bak/kept").isDir());
    QList<QStringList> rows;
    // The place once taken by the folder must now hold a readable file with exactly the one row
    // added.
    ASSERT_EQ(TTodoBugRowsFile::Read(rowsPath, 0, rows), TFileRead::Whole);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].value(0), "Added after the damage");
    EXPECT_TRUE(QFile::exists(QDir(folder).filePath("bug.ini")));
    QDir(rowsPath + ".bak").removeRecursively();
}

TEST_F(TodoBugWindow, ExportsAndOpenFileGoWhereTheRowSays)
{
    TfrmTodoBugGrid *bug = show("MenuItemViewBug", "frmDockBug_1");
    ASSERT_NE(bug, nullptr);
    run(bug, "actBugInsert");
    bug->Model().setData(bug->Model().index(0, 0), "note; with \"quotes\"");
    // The actions that open a file work on the selected row, so the selection is made once here
    // for the rest of the test.
    bug->View()->selectRow(0);

    // The name has no suffix. Each export adds its own, so one answer gives bugs.csv and
    // bugs.html.
    saveTo = dir.filePath("out/bugs");
    QDir().mkpath(dir.filePath("out"));
    run(bug, "actBugExportCsv");
    run(bug, "actBugExportHtml");
    EXPECT_EQ(proposed, QStringList({"CSV (*.csv)|bug.csv", "HTML (*.html)|todo.html"}));
    QList<QStringList> written;
    // The export is read back with the loader for the rows files, and the note with its semicolon
    // and quotes must come out equal to the row in the grid.
    ASSERT_TRUE(TTodoBugRowsFile::Load(dir.filePath("out/bugs.csv"), written));
    EXPECT_EQ(written, bug->Model().Rows());
    const QString html = QString::fromUtf8(testsupport::readFile(dir.filePath("out/bugs.html")));
    EXPECT_TRUE(html.contains("note; with &quot;quotes&quot;"));
    EXPECT_TRUE(html.contains("<b>Milestones</b>"));
    const testsupport::ProcessResult tidy =
        testsupport::run("tidy", {"-q", "-e", dir.filePath("out/bugs.html")});
    // tidy exits with 0 only when it has neither errors nor warnings; warnings alone already give
    // 1.
    EXPECT_EQ(tidy.exitCode, 0) << tidy.err.toStdString();

    // Cancelling the save dialog writes nothing.
    saveTo.clear();
    // The file of the first export is removed, so that its absence afterwards shows the cancelled
    // one wrote nothing.
    QFile::remove(dir.filePath("out/bugs.csv"));
    run(bug, "actBugExportCsv");
    EXPECT_FALSE(QFile::exists(dir.filePath("out/bugs.csv")));

    // Column 2 is the path the open action uses. This file does not exist, so the message must
    // name the full path and no document may open.
    bug->Model().setData(bug->Model().index(0, 2), dir.filePath("nope.php"));
    run(bug, "actBugOpenFile");
    // The single entry also shows that neither the exports nor the cancelled save reported an
    // error.
    EXPECT_EQ(errors, QStringList({"The file " + dir.filePath("nope.php") + " cannot be opened!"}));
    const QString path = dir.filePath("there is.php");
    testsupport::writeFile(path, "<?php\n");
    bug->Model().setData(bug->Model().index(0, 2), path);
    run(bug, "actBugOpenFile");
    // No document was open until now, so the first active one must be the file named in the row.
    ASSERT_TRUE(testsupport::waitFor([&] { return form->ActiveDocument() != nullptr; }));
    EXPECT_EQ(form->ActiveDocument()->GetDocumentPath(), path);
}
