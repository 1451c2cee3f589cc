#include "panels/ui/frmtodobuggrid.h"

#include "app/api/deferredpanel.h"
#include "app/api/documenthost.h"
#include "app/api/mainwindowhost.h"
#include "base/frmconstants.h"
#include "base/programfolders.h"
#include "base/safefile.h"
#include "base/userfiles.h"
#include "panels/todobughtmlexport.h"
#include "panels/todobugrowsfile.h"
#include "panels/ui/todobugcelldelegate.h"
#include "platform/ui/messagebox.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
using TodoBugLabel = TfrmConstants::Label;

bool TodoBugAskYesNo(QWidget *parent, const QString &question)
{
    return MessageBox::Show(QMessageBox::Warning, question, QMessageBox::Yes | QMessageBox::No,
                            QMessageBox::NoButton, parent) == QMessageBox::Yes;
}

void TodoBugShowError(QWidget *parent, const QString &text)
{
    MessageBox::Critical(text, parent);
}

QString TodoBugAskSaveFile(QWidget *parent, const QString &filter, const QString &defaultName)
{
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(filter);
    dialog.setDefaultSuffix(QFileInfo(defaultName).suffix());
    dialog.selectFile(defaultName);
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
}
} // namespace

// Static, so one replacement serves both lists. These three are called without a test, unlike
// ActiveDocumentPath and OpenDocument, so each must hold a function at all times.
std::function<bool(QWidget *, const QString &)> TfrmTodoBugGrid::AskYesNo = TodoBugAskYesNo;
std::function<void(QWidget *, const QString &)> TfrmTodoBugGrid::ShowError = TodoBugShowError;
std::function<QString(QWidget *, const QString &, const QString &)> TfrmTodoBugGrid::AskSaveFile =
    TodoBugAskSaveFile;

TfrmTodoBugGrid::TfrmTodoBugGrid(GridType type, QWidget *parent)
    : QWidget(parent)
    , m_model(type, this)
    , m_tools(new QToolBar(this))
    , m_view(new QTableView(this))
    , m_delegate(new TTodoBugCellDelegate(m_model, this))
    , m_empty(new QLabel(QStringLiteral("There are no items to show."), m_view->viewport()))
{
    const bool todo = type == GridType::Todo;
    setObjectName(todo ? QStringLiteral("frmTodo") : QStringLiteral("frmBug"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_tools);
    layout->addWidget(m_view);

    const QString prefix = todo ? QStringLiteral("Todo") : QStringLiteral("Bug");
    // Object names join "act", the list's prefix and the name: "Insert" gives "actTodoInsert" or
    // "actBugInsert", so the two lists' actions can be told apart.
    auto add = [this, &prefix](const char *name, const QString &caption,
                               const std::function<void()> &run) {
        QAction *a = m_tools->addAction(caption);
        a->setObjectName(QStringLiteral("act") + prefix + QLatin1String(name));
        connect(a, &QAction::triggered, this, run);
        return a;
    };
    add("Insert", todo ? QStringLiteral("Insert todo item") : QStringLiteral("Insert bug item"),
        [this] { InsertItem(); });
    add("Delete", todo ? QStringLiteral("Delete todo item") : QStringLiteral("Delete bug item"),
        [this] { DeleteSelectedItem(); });
    add("MoveUp", QStringLiteral("Move up"), [this] { MoveSelected(-1); });
    add("MoveDown", QStringLiteral("Move down"), [this] { MoveSelected(1); });
    auto *fileMenu = new QMenu(QStringLiteral("File"), this);
    fileMenu->setObjectName(QStringLiteral("mnu") + prefix + QStringLiteral("File"));
    auto addFile = [this, fileMenu, &prefix](const char *name, const QString &caption,
                                             const std::function<void()> &run) {
        QAction *a = fileMenu->addAction(caption);
        a->setObjectName(QStringLiteral("act") + prefix + QLatin1String(name));
        connect(a, &QAction::triggered, this, run);
    };
    addFile("OpenFile", QStringLiteral("Open File"), [this] { OpenSelectedFile(); });
    addFile("ExportCsv", QStringLiteral("Export to CSV..."), [this] { ExportCsv(); });
    addFile("ExportHtml", QStringLiteral("Export to HTML..."), [this] { ExportHtml(); });
    QAction *fileItem = m_tools->addAction(QStringLiteral("File"));
    fileItem->setMenu(fileMenu);
    if (auto *button = qobject_cast<QToolButton *>(m_tools->widgetForAction(fileItem)))
        button->setPopupMode(QToolButton::InstantPopup);

    m_view->setObjectName(todo ? QStringLiteral("TodoManager") : QStringLiteral("BugManager"));
    m_view->setModel(&m_model);
    m_view->setItemDelegate(m_delegate);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed |
                            QAbstractItemView::DoubleClicked);
    QHeaderView *header = m_view->horizontalHeader();
    header->setSectionsMovable(false);
    // Turning sorting on sorts at once by the header's indicator, so that is first set to no
    // column; otherwise the list would start out sorted by its first column.
    header->setSortIndicator(-1, Qt::DescendingOrder);
    m_view->setSortingEnabled(true);
    QHeaderView *rowHeader = m_view->verticalHeader();
    rowHeader->setSectionResizeMode(QHeaderView::Interactive);
    // Rows dragged by their header move in the list itself, so the files keep the
    // order the user sees; the header goes back to showing rows in list order.
    rowHeader->setSectionsMovable(true);
    // Dragging row 4 to place 1 gives from = 4 and to = 1: moveSection(1, 4) takes the header
    // back, and MoveRowTo(4, 1) does the move in the model. The blocker stops that moveSection
    // from raising sectionMoved and running this again. The selection follows only if the model
    // accepted the move.
    connect(rowHeader, &QHeaderView::sectionMoved, this, [this, rowHeader](int, int from, int to) {
        const QSignalBlocker quiet(rowHeader);
        rowHeader->moveSection(to, from);
        if (m_model.MoveRowTo(from, to))
            selectRow(to);
    });
    // The shown columns are chosen from the header's menu.
    header->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(header, &QHeaderView::customContextMenuRequested, this, [this, header](QPoint at) {
        QMenu menu;
        for (int i = 0; i < m_model.columnCount(); ++i) {
            QAction *a = menu.addAction(m_model.Columns()[i].Caption);
            a->setCheckable(true);
            a->setChecked(!m_view->isColumnHidden(i));
            // Connected after setChecked, so building the menu hides and shows nothing.
            connect(a, &QAction::toggled, this,
                    [this, i](bool on) { m_view->setColumnHidden(i, !on); });
        }
        menu.exec(header->mapToGlobal(at));
    });
    // Gives m_layout its entries from the start; Layout copies that list, and exportTo indexes the
    // copy by model column.
    ApplyLayout(defaultLayout());

    m_model.OnRefused = [this] {
        ShowError(this, TfrmConstants::Text(TodoBugLabel::lblTodoWrongInput));
    };
    // Asked after the click has been handled, so the box does not run inside it.
    connect(m_delegate, &TTodoBugCellDelegate::DeleteClicked, this,
            &TfrmTodoBugGrid::DeleteClickedRow, Qt::QueuedConnection);
    connect(&m_model, &QAbstractItemModel::rowsInserted, this, [this] { updateEmptyLabel(); });
    connect(&m_model, &QAbstractItemModel::rowsRemoved, this, [this] { updateEmptyLabel(); });
    connect(&m_model, &QAbstractItemModel::modelReset, this, [this] { updateEmptyLabel(); });
    m_empty->setObjectName(QStringLiteral("lblNoItems"));
    m_empty->setAlignment(Qt::AlignCenter);
    // Clicks pass through the text to the list beneath.
    m_empty->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_view->viewport()->installEventFilter(this);
    updateEmptyLabel();
}

// Each deferred grid is shared by the host, through Keep, and by the two step handlers. The
// lambdas take the type and the host pointer by value, since the local table they come from is
// gone by the time the steps run.
void TfrmTodoBugGrid::Register(IMainWindowHost &host)
{
    IMainWindowHost *hostPtr = &host;
    const struct
    {
        GridType type;
        const char *dock;
        const char *caption;
        const char *item;
    } grids[] = {{GridType::Todo, "frmDockTodo_1", "Todo Manager", "MenuItemViewToDo"},
                 {GridType::Bug, "frmDockBug_1", "Bug Manager", "MenuItemViewBug"}};
    for (const auto &g : grids) {
        // Made when first shown, or at the start where its files are there to read:
        // a first start does without it.
        auto grid = std::make_shared<TDeferredPanel<TfrmTodoBugGrid>>(
            host, QLatin1String(g.dock), QLatin1String(g.caption), [type = g.type, hostPtr] {
                auto *grid = new TfrmTodoBugGrid(type);
                // Looked up at each call, so an insert takes the path of the document active at
                // that moment, or an empty one when there is none.
                grid->ActiveDocumentPath = [hostPtr]() -> QString {
                    IHostDocument *document = hostPtr->DocumentHost().ActiveDocument();
                    return document ? document->DocumentPath() : QString();
                };
                grid->OpenDocument = [hostPtr](const QString &name) {
                    hostPtr->OpenDocument(name);
                };
                return grid;
            });
        host.Keep(grid);
        if (QAction *item = host.Window()->findChild<QAction *>(QLatin1String(g.item)))
            item->setText(QLatin1String(g.caption));
        const GridType type = g.type;
        host.AddStepHandler(TMainFormStep::RestoreSettings, [grid, type] {
            // Whatever stands at either name, a link to nothing or a folder too, is
            // read, and told of where it is no list.
            const QDir folder(SettingsFolder);
            const auto there = [&folder](const QString &name) {
                return TUserFiles::Check(folder.filePath(name), nullptr) != TFileRead::Missing;
            };
            // Both are looked at, in the order the list reads them.
            const bool layout = there(LayoutFileNameOf(type));
            const bool rows = there(RowsFileNameOf(type));
            if (layout || rows)
                grid->Get()->LoadFiles(SettingsFolder, &StartupDamagedFiles());
        });
        // Written at every close, made for it where it was not: the next start finds
        // the lists as this one left them.
        host.AddStepHandler(TMainFormStep::CloseStateFiles, [grid] {
            QString error;
            TfrmTodoBugGrid *kept = grid->Get();
            // Closing goes on; the user hears why the list was not kept.
            if (kept && !kept->SaveFiles(SettingsFolder, &error))
                ShowError(kept, error);
        });
    }
}

QString TfrmTodoBugGrid::RowsFileName() const
{
    return RowsFileNameOf(m_model.Type());
}

QString TfrmTodoBugGrid::LayoutFileName() const
{
    return LayoutFileNameOf(m_model.Type());
}

// Static because Register needs the names before any grid exists.
QString TfrmTodoBugGrid::RowsFileNameOf(GridType type)
{
    return type == GridType::Todo ? QStringLiteral("todo.txt") : QStringLiteral("bug.txt");
}

QString TfrmTodoBugGrid::LayoutFileNameOf(GridType type)
{
    return type == GridType::Todo ? QStringLiteral("todo.ini") : QStringLiteral("bug.ini");
}

// Gives -1 when nothing is selected. The view allows one selected row at most, so the first is the
// only one.
int TfrmTodoBugGrid::SelectedRow() const
{
    const QModelIndexList rows = m_view->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

// A row out of range, -1 included, clears the selection, so callers need not test for an empty
// list.
void TfrmTodoBugGrid::selectRow(int row)
{
    if (row < 0 || row >= m_model.rowCount()) {
        m_view->clearSelection();
        return;
    }
    m_view->selectRow(row);
    m_view->setCurrentIndex(m_model.index(row, 0));
    m_view->scrollTo(m_model.index(row, 0));
}

// The label lies in the list's viewport outside of any layout, so its size must be set by hand.
// Rows added or removed, a model reset and a resize of the viewport all end here.
void TfrmTodoBugGrid::updateEmptyLabel()
{
    m_empty->setGeometry(m_view->viewport()->rect());
    m_empty->setVisible(m_model.rowCount() == 0);
}

bool TfrmTodoBugGrid::eventFilter(QObject *watched, QEvent *event)
{
    // The text covers the list's own area, whenever that is sized: a panel first shown
    // sizes itself before its list.
    if (watched == m_view->viewport() && event->type() == QEvent::Resize)
        updateEmptyLabel();
    return QWidget::eventFilter(watched, event);
}

void TfrmTodoBugGrid::InsertItem()
{
    // With ActiveDocumentPath unset the new row gets an empty path. The row is appended, so the
    // last one is selected.
    m_model.AppendRows(1, ActiveDocumentPath ? ActiveDocumentPath() : QString(),
                       QDate::currentDate());
    selectRow(m_model.rowCount() - 1);
}

// Asks no question, unlike DeleteClickedRow. Of 5 rows, deleting row 4 leaves 4, and min(4, 3)
// selects row 3; deleting the only row gives min(0, -1) = -1, which clears the selection.
void TfrmTodoBugGrid::DeleteSelectedItem()
{
    const int row = SelectedRow();
    if (!m_model.RemoveRow(row))
        return;
    // The row that now holds the place, else the new last one.
    selectRow(qMin(row, m_model.rowCount() - 1));
}

void TfrmTodoBugGrid::DeleteClickedRow(int row)
{
    const int column = m_model.DeleteColumn();
    // The call comes through the event queue after the click, so the list may have changed since;
    // the row is checked against its present size.
    if (row < 0 || row >= m_model.rowCount())
        return;
    if (!AskYesNo(this, TfrmConstants::Text(TodoBugLabel::lblTodoDeleteItem)))
        return;
    // After a yes the row goes only if its text in the delete column is exactly "0". Other text
    // keeps it, as does a missing field, which value() gives as an empty string.
    if (m_model.Rows()[row].value(column) == QLatin1String("0"))
        m_model.RemoveRow(row);
}

// delta is -1 for up and 1 for down. When MoveRow returns false the selection stays where it was.
void TfrmTodoBugGrid::MoveSelected(int delta)
{
    const int row = SelectedRow();
    if (m_model.MoveRow(row, delta))
        selectRow(row + delta);
}

void TfrmTodoBugGrid::OpenSelectedFile()
{
    const int row = SelectedRow();
    if (row < 0)
        return;
    const QString name = m_model.Rows()[row].value(TTodoBugGridModel::FilenameColumn);
    // False for an empty name, a folder or a missing file, which all end in the error below. With
    // OpenDocument unset, a file that exists is passed over without a message.
    if (QFileInfo(name).isFile()) {
        if (OpenDocument)
            OpenDocument(name);
        return;
    }
    ShowError(this, QStringLiteral("The file ") + name + QLatin1Char(' ') +
                        TfrmConstants::Text(TodoBugLabel::lblFileCannotOpen));
}

void TfrmTodoBugGrid::ExportCsv()
{
    exportTo(QStringLiteral("CSV (*.csv)"),
             m_model.Type() == GridType::Todo ? QStringLiteral("todo.csv")
                                              : QStringLiteral("bug.csv"),
             false);
}

void TfrmTodoBugGrid::ExportHtml()
{
    exportTo(QStringLiteral("HTML (*.html)"), QStringLiteral("todo.html"), true);
}

// Serves both exports, which differ in what they write: HTML takes the columns in their shown
// order with captions, widths and done marks, while CSV is given the model's rows as they are,
// hidden columns included, in the model's column order.
void TfrmTodoBugGrid::exportTo(const QString &filter, const QString &defaultName, bool html)
{
    QString path = AskSaveFile(this, filter, defaultName);
    if (path.isEmpty())
        return;
    const QString suffix = QFileInfo(defaultName).suffix();
    // AskSaveFile may be replaced, so the suffix is looked at here too: "list" becomes "list.csv",
    // while "list.txt" is kept.
    if (QFileInfo(path).suffix().isEmpty())
        path += QLatin1Char('.') + suffix;
    QString error;
    bool ok = false;
    if (html) {
        QList<TTodoBugHtmlExport::Column> columns;
        const QList<TTodoBugLayoutFile::Column> layout = Layout();
        // In the order the user sees them.
        QList<int> order;
        // If the header shows column 2 first, then 0 and 1, order becomes 2, 0, 1. The headings
        // and every row's cells are taken through it, so they stay matched.
        for (int visual = 0; visual < m_model.columnCount(); ++visual)
            order << m_view->horizontalHeader()->logicalIndex(visual);
        QList<QStringList> rows;
        for (int i : order) {
            const auto kind = m_model.Columns()[i].Kind;
            columns << TTodoBugHtmlExport::Column{
                m_model.Columns()[i].Caption, layout[i].Width, layout[i].Visible,
                kind == TTodoBugGridModel::ColumnKind::Rating ||
                    kind == TTodoBugGridModel::ColumnKind::Progress};
        }
        QList<bool> done;
        for (int r = 0; r < m_model.rowCount(); ++r) {
            QStringList row;
            for (int i : order)
                row << m_model.Rows()[r].value(i);
            rows << row;
            done << m_model.IsDone(r);
        }
        const QString title = m_model.Type() == GridType::Todo ? QStringLiteral("Todo Manager")
                                                               : QStringLiteral("Bug Manager");
        ok = TSafeFile::write(path, TTodoBugHtmlExport::Page(title, columns, rows, done).toUtf8(),
                              TSafeFile::Access::Normal, &error);
    } else {
        ok = TTodoBugRowsFile::Save(path, m_model.Rows(), &error);
    }
    if (!ok)
        ShowError(this, error);
}

QList<TTodoBugLayoutFile::Column> TfrmTodoBugGrid::Layout() const
{
    QList<TTodoBugLayoutFile::Column> layout = m_layout;
    const QHeaderView *header = m_view->horizontalHeader();
    for (int i = 0; i < layout.size(); ++i) {
        TTodoBugLayoutFile::Column &c = layout[i];
        c.Visible = !m_view->isColumnHidden(i);
        c.Position = header->visualIndex(i);
        // A hidden section has size 0 in the header, so the width last applied is kept; otherwise
        // the column would be saved with no width to come back to.
        c.Width = m_view->isColumnHidden(i) ? c.Width : header->sectionSize(i);
        c.Sorted = header->sortIndicatorSection() == i;
        if (c.Sorted)
            c.Ascending = header->sortIndicatorOrder() == Qt::AscendingOrder;
    }
    return layout;
}

void TfrmTodoBugGrid::ApplyLayout(const QList<TTodoBugLayoutFile::Column> &layout)
{
    m_layout = layout;
    QHeaderView *header = m_view->horizontalHeader();
    int sorted = -1;
    for (int i = 0; i < layout.size() && i < m_model.columnCount(); ++i) {
        m_view->setColumnHidden(i, !layout[i].Visible);
        header->resizeSection(i, layout[i].Width);
        if (layout[i].Sorted)
            sorted = i;
    }
    // Display positions: place each column in turn where it belongs.
    for (int visual = 0; visual < layout.size(); ++visual)
        for (int i = 0; i < layout.size(); ++i)
            if (layout[i].Position == visual && header->visualIndex(i) != visual)
                header->moveSection(header->visualIndex(i), visual);
    // This also sets the header's sort indicator, from which Layout later reads the sorted column
    // back. With no column marked, the present sort is left alone.
    if (sorted >= 0)
        m_view->sortByColumn(sorted,
                             layout[sorted].Ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
    // The progress column takes what is left of the panel's width.
    const int progress = m_model.ProgressColumn();
    if (progress >= 0)
        header->setSectionResizeMode(progress, QHeaderView::Stretch);
}

// Defaults is given only the number of columns; the widths come from the model's own column table.
QList<TTodoBugLayoutFile::Column> TfrmTodoBugGrid::defaultLayout() const
{
    QList<TTodoBugLayoutFile::Column> layout = TTodoBugLayoutFile::Defaults(m_model.columnCount());
    for (int i = 0; i < layout.size(); ++i)
        layout[i].Width = m_model.Columns()[i].DefaultWidth;
    return layout;
}

// Each file is judged on its own: a layout that is not read whole gives way to the defaults, and
// the rows are replaced only when their file was read whole, so otherwise the model keeps what it
// had.
void TfrmTodoBugGrid::LoadFiles(const QString &folder, TDamagedFiles *damaged)
{
    const QDir dir(folder);
    QList<TTodoBugLayoutFile::Column> layout;
    // The first start has no layout file: the columns keep their own widths. A
    // damaged file is moved aside (a new one is written at exit); one that cannot be
    // moved is never written over, and the exit says so.
    TDamagedFiles own;
    TDamagedFiles &kept = damaged ? *damaged : own;
    const QString layoutPath = dir.filePath(LayoutFileName());
    QString reason;
    const TFileRead layoutRead =
        TTodoBugLayoutFile::Read(layoutPath, m_model.columnCount(), layout, &reason);
    if (layoutRead != TFileRead::Whole) {
        layout = defaultLayout();
        if (layoutRead == TFileRead::Damaged)
            kept.keep(layoutPath, reason);
    }
    QList<QStringList> rows;
    const QString rowsPath = dir.filePath(RowsFileName());
    const TFileRead rowsRead =
        TTodoBugRowsFile::Read(rowsPath, m_model.columnCount(), rows, &reason);
    if (rowsRead == TFileRead::Whole)
        m_model.SetRows(rows);
    else if (rowsRead == TFileRead::Damaged)
        kept.keep(rowsPath, reason);
    // Comes after the rows, since it may sort by a column and the sort has to see the rows just
    // read.
    ApplyLayout(layout);
}

// Writes the rows first and stops at the first failure, so when the rows cannot be saved the
// layout file is not touched. error may be null; otherwise it gets the reason together with the
// file it concerns.
bool TfrmTodoBugGrid::SaveFiles(const QString &folder, QString *error)
{
    const QDir dir(folder);
    QString why;
    const QString rowsPath = dir.filePath(RowsFileName());
    const QString layoutPath = dir.filePath(LayoutFileName());
    if (!TTodoBugRowsFile::Save(rowsPath, m_model.Rows(), &why)) {
        if (error)
            *error = TSafeFile::namingFile(rowsPath, why);
        return false;
    }
    if (!TTodoBugLayoutFile::Save(layoutPath, Layout(), &why)) {
        if (error)
            *error = TSafeFile::namingFile(layoutPath, why);
        return false;
    }
    return true;
}
