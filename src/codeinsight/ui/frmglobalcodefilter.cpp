/*
 * Runs a dialog that narrows a list of declarations by kind, search text and file name and hands
 * back the one the user picks. Execute loads the items into the index and the model; each change
 * of a filter then goes through RebuildList, which asks the index for matching rows and gives them
 * to the model. Rows are positions in the view, while the values they hold are indexes into
 * m_items, so the items, the index, the model and the sort order have to be replaced together.
 * m_ready holds rebuilding back while that happens. UpdateItems swaps in a new set while keeping
 * the user's row.
 */
#include "codeinsight/ui/frmglobalcodefilter.h"

#include "codeinsight/globalcodefilter.h"
#include "codeinsight/ui/globalcodelistmodel.h"
#include "platform/ui/messagebox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>

// When set, Execute calls this in place of the modal loop. It is static, so it applies to every
// instance of the dialog.
std::function<void(TfrmGlobalCodeFilter &)> TfrmGlobalCodeFilter::ScriptedRun;

namespace {

QCheckBox *NewKindBox(QWidget *parent, const char *name, const QString &caption)
{
    auto *box = new QCheckBox(caption, parent);
    box->setObjectName(QLatin1String(name));
    return box;
}

QComboBox *NewSearchBox(QWidget *parent, const char *name)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setEditable(true);
    // Enter adds nothing to the drop-down by itself; the search history is written through
    // SetHistory only.
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return box;
}

} // namespace

TfrmGlobalCodeFilter::TfrmGlobalCodeFilter(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmGlobalCodeFilter"));
    setWindowTitle(QStringLiteral("Go to Declaration"));
    setMinimumWidth(540);
    resize(640, 480);

    Filter = NewSearchBox(this, "Filter");
    FileFilter = NewSearchBox(this, "FileFilter");
    auto *lblSearch = new QLabel(QStringLiteral("Search:"), this);
    lblSearch->setObjectName(QStringLiteral("lblSearch"));
    lblSearch->setBuddy(Filter);
    auto *lblFilename = new QLabel(QStringLiteral("Filename:"), this);
    lblFilename->setObjectName(QStringLiteral("lblFilename"));
    lblFilename->setBuddy(FileFilter);

    auto *gbFilter = new QGroupBox(QStringLiteral(" Filter "), this);
    gbFilter->setObjectName(QStringLiteral("gbFilter"));
    cbFunctions = NewKindBox(gbFilter, "cbFunctions", QStringLiteral("PHP Functions"));
    cbClasses = NewKindBox(gbFilter, "cbClasses", QStringLiteral("PHP Classes"));
    cbConstants = NewKindBox(gbFilter, "cbConstants", QStringLiteral("PHP Constants"));
    cbVariables = NewKindBox(gbFilter, "cbVariables", QStringLiteral("PHP Variables"));
    cbPHPNamespaces = NewKindBox(gbFilter, "cbPHPNamespaces", QStringLiteral("PHP Namespaces"));
    cbJavaScript = NewKindBox(gbFilter, "cbJavaScript", QStringLiteral("JavaScript"));
    cbCSS = NewKindBox(gbFilter, "cbCSS", QStringLiteral("CSS"));
    auto *boxes = new QGridLayout(gbFilter);
    const QList<QCheckBox *> all = Boxes();
    // Four boxes to a row: index 3 ends the first row, index 4 starts the second at column 0.
    for (int i = 0; i < all.size(); ++i)
        boxes->addWidget(all.at(i), i / 4, i % 4);

    auto *lblItems = new QLabel(QStringLiteral("Items:"), this);
    lblItems->setObjectName(QStringLiteral("lblItems"));
    lblCount = new QLabel(this);
    lblCount->setObjectName(QStringLiteral("lblCount"));
    Model = new TGlobalCodeListModel(this);
    VST = new QTreeView(this);
    VST->setObjectName(QStringLiteral("VST"));
    VST->setAccessibleName(QStringLiteral("Declarations"));
    VST->setRootIsDecorated(false);
    VST->setItemsExpandable(false);
    // Equal rows let the view place any row without asking the ones before it.
    VST->setUniformRowHeights(true);
    VST->setSelectionBehavior(QAbstractItemView::SelectRows);
    VST->setSelectionMode(QAbstractItemView::SingleSelection);
    VST->setModel(Model);
    // Long paths keep their ends: the folder's start and the file name.
    VST->setTextElideMode(Qt::ElideMiddle);
    VST->header()->setSectionsClickable(true);
    VST->header()->setStretchLastSection(false);
    // Column 1 takes whatever width is left; fitColumns sizes columns 0 and 2 around it.
    VST->header()->setSectionResizeMode(1, QHeaderView::Stretch);
    lblFile = new QLabel(this);
    lblFile->setObjectName(QStringLiteral("lblFile"));
    lblHint = new QLabel(
        QStringLiteral("Loading the project is still in progress, so not all items are included "
                       "here."),
        this);
    lblHint->setObjectName(QStringLiteral("lblHint"));
    lblHint->setWordWrap(true);
    lblHint->hide();

    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnClear = new QPushButton(QStringLiteral("Reset"), this);
    btnClear->setObjectName(QStringLiteral("btnClear"));

    auto *top = new QGridLayout;
    top->addWidget(lblSearch, 0, 0);
    top->addWidget(Filter, 0, 1);
    top->addWidget(lblFilename, 1, 0);
    top->addWidget(FileFilter, 1, 1);
    auto *itemsRow = new QHBoxLayout;
    itemsRow->addWidget(lblItems);
    itemsRow->addStretch();
    itemsRow->addWidget(lblCount);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnClear);
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(gbFilter);
    layout->addLayout(itemsRow);
    layout->addWidget(VST, 1);
    layout->addWidget(lblFile);
    layout->addWidget(lblHint);
    layout->addLayout(buttons);

    // Held in a replaceable function, so the question in ResetHistory can be answered without a
    // message box.
    AskYesNo = [this](const QString &question) {
        return MessageBox::Show(QMessageBox::Question, question, QMessageBox::Yes | QMessageBox::No,
                                QMessageBox::NoButton, this) == QMessageBox::Yes;
    };
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnClear, &QPushButton::clicked, this, [this] { ResetHistory(); });
    connect(Filter, &QComboBox::editTextChanged, this, [this] { RebuildList(); });
    connect(FileFilter, &QComboBox::editTextChanged, this, [this] { RebuildList(); });
    // Connected to clicked, which setChecked does not emit, so Execute can set the boxes without
    // coming back through BoxClicked.
    for (QCheckBox *box : all)
        connect(box, &QCheckBox::clicked, this, [this] { BoxClicked(); });
    connect(VST->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { FocusChanged(); });
    connect(VST, &QTreeView::doubleClicked, this, [this](const QModelIndex &index) {
        if (index.isValid())
            accept();
    });
    connect(VST->header(), &QHeaderView::sectionClicked, this,
            [this](int column) { SortByColumn(column); });
    // Both the box and its line edit are watched, so the keys are caught whichever of the two
    // receives them. Otherwise Up and Down would step through the box's own entries instead of the
    // list.
    for (QComboBox *box : {Filter, FileFilter}) {
        box->installEventFilter(this);
        box->lineEdit()->installEventFilter(this);
    }
}

QList<QCheckBox *> TfrmGlobalCodeFilter::Boxes() const
{
    // In the order of the filter bits.
    return {cbFunctions, cbClasses, cbConstants, cbVariables, cbPHPNamespaces, cbJavaScript, cbCSS};
}

QStringList TfrmGlobalCodeFilter::History() const
{
    QStringList history;
    for (int i = 0; i < Filter->count(); ++i)
        history << Filter->itemText(i);
    return history;
}

// Clearing an editable box also empties its text, so the text is saved first and put back after
// the new entries are in.
void TfrmGlobalCodeFilter::SetHistory(const QStringList &history)
{
    const QString text = Filter->currentText();
    Filter->clear();
    Filter->addItems(history);
    Filter->setEditText(text);
}

void TfrmGlobalCodeFilter::SetSearchText(const QString &text)
{
    Filter->setEditText(text);
}

// Returns true and fills chosen only when the dialog was accepted with an item focused. flags has
// one bit for each kind, in the order of Boxes().
bool TfrmGlobalCodeFilter::Execute(uint8_t flags, const QString &fileName,
                                   const QList<TCodeDeclaration> &items, TCodeDeclaration &chosen)
{
    // Filling the boxes below emits editTextChanged. While this is false RebuildList returns at
    // once, so the list is made once, when everything is in place.
    m_ready = false;
    m_flags = flags;
    m_items = items;
    m_index.Reset(items);
    // The stored order refers to the previous items. The sort column and direction are kept, and
    // RebuildList makes a new order from them.
    m_sortOrder.clear();
    Model->SetItems(items);
    const QString search = Filter->currentText();
    FileFilter->clear();
    FileFilter->addItems(m_index.FileNames());
    FileFilter->setEditText(fileName);
    Filter->setEditText(search);
    const QList<QCheckBox *> boxes = Boxes();
    for (int bit = 0; bit < boxes.size(); ++bit) {
        // With flags 5, bits 0 and 2 are set: functions and constants are checked, and the other
        // boxes are cleared and disabled.
        const bool on = flags & (1u << bit);
        boxes.at(bit)->setChecked(on);
        // A kind that was not asked for cannot be switched on.
        boxes.at(bit)->setEnabled(on);
    }
    m_ready = true;
    RebuildList();
    // A list asked for one file stays on that file, so the box cannot be edited.
    if (!fileName.isEmpty())
        FileFilter->setEnabled(false);
    lblHint->setVisible(!ProjectLoaded && fileName.isEmpty());
    Filter->setFocus();
    Filter->lineEdit()->selectAll();

    int result;
    if (ScriptedRun) {
        // A scripted run may end without accepting or rejecting; the result of an earlier run must
        // not count then.
        setResult(QDialog::Rejected);
        ScriptedRun(*this);
        result = this->result();
    } else {
        result = exec();
    }
    RememberSearch();
    const int focused = FocusedItem();
    // Accepting an empty list counts as cancelling, and chosen is left as it was.
    const bool ok = result == QDialog::Accepted && focused >= 0;
    if (ok)
        chosen = m_items.at(focused);
    // The dialog object can outlive the run, so the items are let go here; chosen already has its
    // own copy.
    Model->SetItems({});
    m_index.Reset({});
    m_sortOrder.clear();
    m_items.clear();
    return ok;
}

// Takes a new set of items while the dialog is in use. The filters stay, and the row is found
// again by its content, because an index into the old items may mean another declaration in the
// new ones.
void TfrmGlobalCodeFilter::UpdateItems(const QList<TCodeDeclaration> &items, bool projectLoaded)
{
    ProjectLoaded = projectLoaded;
    lblHint->setVisible(!ProjectLoaded);
    // A row the user moved to stays focused; the first row, focused by the list itself, goes
    // to whatever comes first now.
    const int focused = FocusedRow() > 0 ? FocusedItem() : -1;
    // A copy, since m_items is replaced before RebuildList looks for it.
    const TCodeDeclaration was = focused >= 0 ? m_items.at(focused) : TCodeDeclaration();
    m_ready = false;
    m_items = items;
    m_index.Reset(items);
    m_sortOrder.clear();
    Model->SetItems(items);
    // The file box's list follows the files; what is typed there stays as it is.
    QStringList listed;
    for (int i = 0; i < FileFilter->count(); ++i)
        listed << FileFilter->itemText(i);
    // The box is refilled only when the names differ, which leaves it undisturbed when an update
    // brings no change of files.
    if (listed != m_index.FileNames()) {
        QLineEdit *edit = FileFilter->lineEdit();
        const QString text = edit->text();
        // Setting the text moves the cursor to its end, which would disturb someone typing in the
        // middle, so the position is put back.
        const int cursor = edit->cursorPosition();
        FileFilter->clear();
        FileFilter->addItems(m_index.FileNames());
        FileFilter->setEditText(text);
        edit->setCursorPosition(cursor);
    }
    m_ready = true;
    RebuildList(focused >= 0 ? &was : nullptr);
}

void TfrmGlobalCodeFilter::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!ProjectLoaded)
        lblHint->show();
    // Laid out now: the widths follow the list's own.
    fitColumns();
}

void TfrmGlobalCodeFilter::BoxClicked()
{
    if (!m_ready)
        return;
    // Rebuilt from all the boxes: functions (bit 0) and CSS (bit 6) checked give 1 + 64 = 65.
    // Seven kinds fit in the eight bits.
    uint8_t flags = 0;
    const QList<QCheckBox *> boxes = Boxes();
    for (int bit = 0; bit < boxes.size(); ++bit) {
        if (boxes.at(bit)->isChecked())
            flags |= uint8_t(1u << bit);
    }
    m_flags = flags;
    RebuildList();
}

// Applies the current filters and the sort, then chooses the row to focus: the one matching keep
// if it is still listed, else the first. Without keep the focus goes to the first row, so a caller
// that wants it elsewhere must move it afterwards.
void TfrmGlobalCodeFilter::RebuildList(const TCodeDeclaration *keep)
{
    if (!m_ready)
        return;
    // Sorting covers all the items and is done once. Later keystrokes reuse the order and only
    // filter it, until the items or the sort change and the order is cleared.
    if (m_sortColumn >= 0 && m_sortOrder.empty())
        m_sortOrder = m_index.SortOrder(m_sortColumn, m_sortDescending);
    const QList<int> rows = m_index.Rows(m_flags, Filter->currentText(), FileFilter->currentText(),
                                         m_sortColumn >= 0 ? &m_sortOrder : nullptr);
    Model->SetRows(rows);
    fitColumns();
    // Reads through keep, so it may be called only when keep is not null; the loop's condition
    // sees to that.
    const auto same = [keep](const TCodeDeclaration &d) {
        return d.Name == keep->Name && d.FileName == keep->FileName && d.Line == keep->Line &&
               d.Column == keep->Column && d.Kind == keep->Kind && d.OwnerClass == keep->OwnerClass;
    };
    int kept = -1;
    for (int row = 0; keep && row < rows.size(); ++row) {
        if (same(m_items.at(rows.at(row)))) {
            kept = row;
            break;
        }
    }
    if (kept >= 0) {
        FocusRow(kept);
    } else if (!rows.isEmpty()) {
        FocusRow(0);
        VST->scrollToTop();
    }
    // Items listed out of all items, such as 12/3400.
    lblCount->setText(QStringLiteral("%1/%2").arg(rows.size()).arg(m_items.size()));
    // Called directly as well, because an empty list focuses no row and the location shown below
    // it must still be cleared.
    FocusChanged();
}

void TfrmGlobalCodeFilter::fitColumns()
{
    // The name and the kind as wide as their rows need, the file the rest (its path
    // elided in the middle); a name keeps at most two thirds of the list.
    VST->resizeColumnToContents(0);
    VST->resizeColumnToContents(2);
    // In a list 600 pixels wide a name column that needs 450 is cut to 400. A viewport without a
    // width yet gives 0, and the limit is then left out.
    const int most = VST->viewport()->width() * 2 / 3;
    if (most > 0 && VST->columnWidth(0) > most)
        VST->setColumnWidth(0, most);
}

QList<int> TfrmGlobalCodeFilter::RowItems() const
{
    return Model->Rows();
}

// Gives -1 when no row is current.
int TfrmGlobalCodeFilter::FocusedRow() const
{
    const QModelIndex current = VST->currentIndex();
    return current.isValid() ? current.row() : -1;
}

// An index into m_items, not a row: it stays the same when filtering or sorting moves the item.
// Callers take a negative value as no item.
int TfrmGlobalCodeFilter::FocusedItem() const
{
    return Model->ItemAt(FocusedRow());
}

void TfrmGlobalCodeFilter::FocusRow(int row)
{
    const QModelIndex index = Model->index(row, 0);
    VST->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                      QItemSelectionModel::Rows);
    VST->scrollTo(index);
}

void TfrmGlobalCodeFilter::FocusChanged()
{
    const int focused = FocusedItem();
    // The upper bound matters if the focus changes while the model and m_items are being exchanged
    // and do not yet match.
    lblFile->setText(focused >= 0 && focused < m_items.size()
                         ? TGlobalCodeFilter::LocationText(m_items.at(focused))
                         : QString());
}

// A click on the current sort column turns the direction round; a click on another column starts
// ascending.
void TfrmGlobalCodeFilter::SortByColumn(int column)
{
    if (column == m_sortColumn) {
        m_sortDescending = !m_sortDescending;
    } else {
        m_sortColumn = column;
        m_sortDescending = false;
    }
    m_sortOrder.clear();
    // Read before the rebuild, which focuses the first row. The index stays valid because only the
    // order changes, not m_items.
    const int focused = FocusedItem();
    RebuildList();
    // The focused item stays focused.
    const int row = int(Model->Rows().indexOf(focused));
    if (focused >= 0 && row >= 0)
        FocusRow(row);
}

// Puts the search text at the front of the history without duplicates: with a, b, c stored,
// searching for c gives c, a, b. An empty search is not stored.
void TfrmGlobalCodeFilter::RememberSearch()
{
    const QString text = Filter->currentText();
    if (text.isEmpty())
        return;
    QStringList history = History();
    history.removeAll(text);
    history.prepend(text);
    SetHistory(history);
    Filter->setEditText(text);
}

void TfrmGlobalCodeFilter::ResetHistory()
{
    if (!AskYesNo(QStringLiteral("You are about to reset the search history for declarations, "
                                 "do you wish to continue?")))
        return;
    // The typed text goes with the entries, so the list is no longer narrowed by a search text.
    Filter->clear();
    Filter->setEditText(QString());
}

// Moves the list's focus while the keyboard stays in a search box. Returns false for keys it does
// not handle, or when no row is focused, so that the box gets the key itself.
bool TfrmGlobalCodeFilter::MoveFocus(int key)
{
    const int count = Model->rowCount();
    const int at = FocusedRow();
    if (at < 0 || count == 0)
        return false;
    // The rectangle can be empty, for instance when the row is not laid out; at least 1 avoids
    // dividing by zero.
    const int rowHeight = std::max(1, VST->visualRect(VST->currentIndex()).height());
    // A viewport of 300 with rows of 20 makes a page of 16. From row 5 Page Up would reach -11,
    // which is clamped to row 0.
    const int page = VST->viewport()->height() / rowHeight + 1;
    int target = at;
    switch (key) {
    case Qt::Key_PageUp:
        target = std::max(0, at - page);
        break;
    case Qt::Key_Home:
        target = 0;
        break;
    case Qt::Key_PageDown:
        target = std::min(count - 1, at + page);
        break;
    case Qt::Key_End:
        target = count - 1;
        break;
    case Qt::Key_Up:
        target = std::max(0, at - 1);
        break;
    case Qt::Key_Down:
        target = std::min(count - 1, at + 1);
        break;
    default:
        return false;
    }
    FocusRow(target);
    return true;
}

bool TfrmGlobalCodeFilter::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Enter accepts the focused row straight from a search box; returning true keeps the
            // box from handling the key as well.
            accept();
            return true;
        }
        // Only keys without Shift, Ctrl or Alt move the list. With one of them they stay with the
        // box, so Shift+Home still selects text there.
        if (!(mods & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) &&
            MoveFocus(key->key()))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}
