/*
 * Runs one of two editors for a list of text pairs, picked by the kind given to the constructor: a
 * two-column table, or a list whose entries hold both halves as one tab-joined text. Just the
 * chosen widget is created, so the null one of m_table and m_corrections tells the other methods
 * which mode they are in. Load fills the widget through SetPairs and has to come before Save,
 * which reads the pairs back out of the widget. Buttons, and for New and Edit also Enter and
 * double clicks, lead to the same commands, which change the widget and emit Edited but write no
 * file.
 */
#include "panels/ui/listspage.h"

#include "base/safefile.h"
#include "panels/ui/dlgautocomplete.h"
#include "platform/ui/messagebox.h"

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace {
// An entry is one text: the original, a tab, the correction; split at the last tab.
QPair<QString, QString> splitEntry(const QString &entry)
{
    // With "a", tab, "b", tab, "c" the last tab is at 3, which gives "a", tab, "b" as the original
    // and "c" as the correction. So an original may contain tabs.
    const qsizetype tab = entry.lastIndexOf(QLatin1Char('\t'));
    // An entry without a tab is all original, with an empty correction.
    if (tab < 0)
        return {entry, QString()};
    return {entry.left(tab), entry.mid(tab + 1)};
}

// Draws an entry as two columns: the original 2 pixels from the left edge, the
// correction 2 pixels right of the middle of the list.
class TCorrectionDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        QStyleOptionViewItem row = option;
        initStyleOption(&row, index);
        const auto [original, correction] = splitEntry(row.text);
        // The style would draw the whole entry, tab included, as one text. With the text emptied
        // it paints just the row itself, and the two halves are drawn on top below.
        row.text.clear();
        // The row's background and selection as the style draws them.
        const QWidget *widget = option.widget;
        // An option may come without a widget; the application's style then stands in.
        QStyle *style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &row, painter, widget);
        const bool selected = option.state & QStyle::State_Selected;
        painter->save();
        painter->setPen(
            option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        const auto *view = qobject_cast<const QAbstractItemView *>(widget);
        // The middle is taken from the visible width, not from the row's rectangle, so the columns
        // line up in every row. A viewport 200 pixels wide gives 100: the original ends at 98 and
        // the correction starts at 102.
        const int middle = (view ? view->viewport()->width() : option.rect.width()) / 2;
        QRect left = option.rect;
        left.setLeft(option.rect.left() + 2);
        left.setRight(middle - 2);
        QRect right = option.rect;
        right.setLeft(middle + 2);
        const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
        painter->drawText(left, flags,
                          option.fontMetrics.elidedText(original, Qt::ElideRight, left.width()));
        painter->drawText(right, flags,
                          option.fontMetrics.elidedText(correction, Qt::ElideRight, right.width()));
        painter->restore();
    }
};
} // namespace

TListsPage::TListsPage(Kind kind, QWidget *parent)
    : QWidget(parent)
    , m_kind(kind)
{
    const bool complete = kind == Kind::AutoComplete;
    setObjectName(complete ? QStringLiteral("AutoCompletePage")
                           : QStringLiteral("AutoCorrectPage"));
    auto *layout = new QVBoxLayout(this);
    auto *buttons = new QHBoxLayout;
    // The two kinds share nothing but the layouts. Returning here leaves m_table null, which the
    // completion commands test before they do anything.
    if (!complete) {
        buildCorrectionList(layout, buttons);
        return;
    }
    m_table = new QTableWidget(0, 2, this);
    m_table->setObjectName(QStringLiteral("lvAutoComplete"));
    m_table->setAccessibleName(QStringLiteral("Auto completions"));
    m_table->setHorizontalHeaderLabels({QStringLiteral("Item"), QStringLiteral("Result")});
    m_table->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(m_table, 1);
    buildCompletionButtons(layout, buttons);
}

void TListsPage::buildCorrectionList(QVBoxLayout *layout, QHBoxLayout *buttons)
{
    m_corrections = new QListWidget(this);
    m_corrections->setObjectName(QStringLiteral("lbxItems"));
    m_corrections->setAccessibleName(QStringLiteral("Auto corrections"));
    m_corrections->setSelectionMode(QAbstractItemView::SingleSelection);
    // An editor opened in place would show the raw entry with its tab. Double clicks and Enter are
    // taken by eventFilter instead.
    m_corrections->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The view does not take ownership of a delegate, so the list is made its parent and deletes
    // it.
    m_corrections->setItemDelegate(new TCorrectionDelegate(m_corrections));
    m_corrections->installEventFilter(this);
    // Mouse events reach the viewport and key events the list itself, so the filter has to sit on
    // both.
    m_corrections->viewport()->installEventFilter(this);
    layout->addWidget(m_corrections, 1);
    auto *add = new QPushButton(QStringLiteral("&New"), this);
    add->setObjectName(QStringLiteral("btnAdd"));
    auto *edit = new QPushButton(QStringLiteral("&Edit"), this);
    edit->setObjectName(QStringLiteral("btnEdit"));
    auto *remove = new QPushButton(QStringLiteral("&Delete"), this);
    remove->setObjectName(QStringLiteral("btnDelete"));
    for (QPushButton *b : {add, edit, remove}) {
        // Enter on the list acts on the list, never on the dialog's default button.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    layout->addLayout(buttons);
    connect(add, &QPushButton::clicked, this, &TListsPage::NewCorrection);
    connect(edit, &QPushButton::clicked, this, &TListsPage::EditCorrection);
    connect(remove, &QPushButton::clicked, this, &TListsPage::DeleteCorrection);
    // Edit and Delete are usable only while something is selected.
    const auto enable = [this, edit, remove] {
        const bool selected = m_corrections->selectionModel()->hasSelection();
        edit->setEnabled(selected);
        remove->setEnabled(selected);
    };
    connect(m_corrections->selectionModel(), &QItemSelectionModel::selectionChanged, this, enable);
    // A model reset, as when SetPairs clears the list, drops the selection without a
    // selectionChanged signal. Without this connection the buttons would stay enabled over an
    // empty list.
    connect(m_corrections->model(), &QAbstractItemModel::modelReset, this, enable);
    connect(m_corrections->model(), &QAbstractItemModel::rowsRemoved, this, enable);
    // No signal has come yet, so the first state of the buttons is set by hand.
    enable();
}

QAbstractItemView *TListsPage::view() const
{
    // The constructor creates exactly one of the two, so the result is not null once the list is
    // built. The casts give both branches the common base type.
    return m_table ? static_cast<QAbstractItemView *>(m_table)
                   : static_cast<QAbstractItemView *>(m_corrections);
}

TListsPage::~TListsPage()
{
    // The list is taken down after this page: it must not call back into it.
    QAbstractItemView *list = view();
    // Child widgets are deleted in the QWidget base destructor, when this class's part of the
    // object is already gone but connections made with it as receiver still stand. A selection or
    // row signal sent then would run the lambdas above on dead members and buttons, so each sender
    // is cut off here first.
    list->removeEventFilter(this);
    list->viewport()->removeEventFilter(this);
    list->model()->disconnect(this);
    list->selectionModel()->disconnect(this);
    if (m_table)
        m_table->horizontalHeader()->disconnect(this);
    list->disconnect(this);
}

void TListsPage::buildCompletionButtons(QVBoxLayout *layout, QHBoxLayout *buttons)
{
    // Items are entered in their own dialog: a result of several lines cannot be
    // typed into a cell.
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Whole rows are selected because selectedRows, on which editing and deleting rely, reports
    // only rows selected in full.
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_table->installEventFilter(this);
    m_table->viewport()->installEventFilter(this);
    auto *hint = new QLabel(
        QStringLiteral("Type an item's name in the editor and press Ctrl+J to put its result "
                       "in its place."),
        this);
    hint->setWordWrap(true);
    // The constructor has already added the table, so index 0 puts the hint above it.
    layout->insertWidget(0, hint);
    auto *add = new QPushButton(QStringLiteral("New"), this);
    add->setObjectName(QStringLiteral("btn_autocomplete_new"));
    auto *edit = new QPushButton(QStringLiteral("Edit"), this);
    edit->setObjectName(QStringLiteral("btn_autocomplete_edit"));
    auto *remove = new QPushButton(QStringLiteral("Delete"), this);
    remove->setObjectName(QStringLiteral("btn_autocomplete_delete"));
    for (QPushButton *b : {add, edit, remove}) {
        // Enter on the list acts on the list, never on the dialog's default button.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    layout->addLayout(buttons);
    connect(add, &QPushButton::clicked, this, &TListsPage::NewItem);
    connect(edit, &QPushButton::clicked, this, &TListsPage::EditItem);
    connect(remove, &QPushButton::clicked, this, &TListsPage::DeleteItems);
    const auto enable = [this, edit, remove] {
        const bool selected = m_table->selectionModel()->hasSelection();
        edit->setEnabled(selected);
        remove->setEnabled(selected);
    };
    connect(m_table->selectionModel(), &QItemSelectionModel::selectionChanged, this, enable);
    connect(m_table->model(), &QAbstractItemModel::modelReset, this, enable);
    // SetPairs empties the table by removing its rows, and DeleteItems removes rows too; both pass
    // through here to refresh the buttons.
    connect(m_table->model(), &QAbstractItemModel::rowsRemoved, this, enable);
    enable();
    m_table->horizontalHeader()->setSectionsClickable(true);
    connect(m_table->horizontalHeader(), &QHeaderView::sectionClicked, this, &TListsPage::SortBy);
}

namespace {
// The completion list's order, kept for the whole run: every opening of the
// preferences goes on from the last click.
int s_sortColumn = -1;
// Shared by all pages of the process. From the start values, a click on column 0 sorts ascending,
// a second click on it descending, and a click on column 1 after that stays descending.
bool s_sortAscending = true;
} // namespace

void TListsPage::SortBy(int column)
{
    if (!m_table)
        return;
    if (column == s_sortColumn)
        s_sortAscending = !s_sortAscending;
    s_sortColumn = column;
    CompletionLists::TPairs pairs = rows();
    const bool ascending = s_sortAscending;
    // The sort is stable, so pairs that differ only in case, or not at all, keep their order among
    // themselves. Descending swaps the test instead of reversing the result, which keeps that true
    // in both directions.
    std::stable_sort(pairs.begin(), pairs.end(), [column, ascending](const auto &a, const auto &b) {
        const QString &x = column == 0 ? a.first : a.second;
        const QString &y = column == 0 ? b.first : b.second;
        const int order = x.compare(y, Qt::CaseInsensitive);
        return ascending ? order < 0 : order > 0;
    });
    // The table is rebuilt from the sorted pairs, so the selection is lost. Pairs returns the new
    // order from then on, and Save writes it.
    SetPairs(pairs);
}

// Picks the one row to edit when several may be selected: the current row if it is among them,
// otherwise the first one the selection reports, and -1 for no selection. It needs the table, so
// callers test m_table first.
int TListsPage::selectedRow() const
{
    const QModelIndexList rows = m_table->selectionModel()->selectedRows();
    if (rows.isEmpty())
        return -1;
    const int current = m_table->currentRow();
    // The current row can lie outside the selection, for example after it was deselected with
    // Ctrl, so it has to be looked up there.
    for (const QModelIndex &i : rows)
        if (i.row() == current)
            return current;
    return rows.first().row();
}

bool TListsPage::askItem(QString &name, QString &result)
{
    Tdlg_autocomplete dialog(this);
    dialog.edt_name->setText(name);
    dialog.SetResult(result);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // Both values are written only after the dialog was accepted; on cancel the caller's strings
    // stay as they were.
    name = dialog.edt_name->text();
    result = dialog.Result();
    return true;
}

void TListsPage::NewItem()
{
    if (!m_table)
        return;
    QString name;
    QString result;
    if (!askItem(name, result))
        return;
    const int row = m_table->rowCount();
    m_table->insertRow(row);
    // A fresh row has no items in its cells. The table takes ownership of those set here.
    m_table->setItem(row, 0, new QTableWidgetItem(name));
    m_table->setItem(row, 1, new QTableWidgetItem(result));
    emit Edited();
}

void TListsPage::EditItem()
{
    if (!m_table)
        return;
    const int row = selectedRow();
    if (row < 0)
        return;
    // A cell without an item gives a null pointer, which counts as empty text.
    QString name = m_table->item(row, 0) ? m_table->item(row, 0)->text() : QString();
    QString result = m_table->item(row, 1) ? m_table->item(row, 1)->text() : QString();
    // Tabs are shown as the indentation the program writes; what comes back is
    // kept as typed.
    if (IndentText)
        result.replace(QLatin1Char('\t'), IndentText());
    if (!askItem(name, result))
        return;
    // Setting an item deletes the one that was in the cell, so no item pointer for this row may be
    // kept across these calls.
    m_table->setItem(row, 0, new QTableWidgetItem(name));
    m_table->setItem(row, 1, new QTableWidgetItem(result));
    emit Edited();
}

void TListsPage::DeleteItems()
{
    if (!m_table)
        return;
    const QModelIndexList selected = m_table->selectionModel()->selectedRows();
    if (selected.isEmpty())
        return;
    QApplication::beep();
    const bool yes =
        MessageBox::Show(QMessageBox::Question,
                         QStringLiteral("You are about to delete the selected item(s). Do "
                                        "you wish to continue?"),
                         QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton,
                         this) == QMessageBox::Yes;
    if (yes) {
        QList<int> rows;
        for (const QModelIndex &i : selected)
            rows << i.row();
        // Rows are removed from the bottom up because each removal shifts the rows below it. With
        // 1 and 3 selected, removing 1 first would turn row 3 into row 2 and the wrong row would
        // go.
        std::sort(rows.begin(), rows.end(), std::greater<int>());
        for (int row : std::as_const(rows))
            m_table->removeRow(row);
    }
    // The list is written either way, as one file.
    emit Edited();
}

bool TListsPage::eventFilter(QObject *watched, QEvent *event)
{
    QAbstractItemView *list = view();
    const bool onList = watched == list || watched == list->viewport();
    bool act = false;
    // Enter counts on the list and on its viewport, a double click only on the viewport. Any other
    // event goes on to the base class unchanged.
    if (onList && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        act = key == Qt::Key_Return || key == Qt::Key_Enter;
    } else if (onList && watched == list->viewport() &&
               event->type() == QEvent::MouseButtonDblClick) {
        act = true;
    }
    if (!act)
        return QWidget::eventFilter(watched, event);
    // With a row selected they edit it, without one they add an item.
    const bool selected = list->selectionModel()->hasSelection();
    if (m_corrections)
        selected ? EditCorrection() : NewCorrection();
    else
        selected ? EditItem() : NewItem();
    // The event ends here, so neither the list nor the dialog around it acts on the same key or
    // click.
    return true;
}

bool TListsPage::Load(const QString &settingsFolder)
{
    // A second call reads nothing, and any folder it names is ignored. It returns false only if a
    // damaged file is still in its place; after a successful move aside the first call returns
    // false and later ones true.
    if (m_loaded)
        return !m_damaged;
    const bool complete = m_kind == Kind::AutoComplete;
    m_path = QDir(settingsFolder)
                 .filePath(complete ? QStringLiteral("autocomplete.xml")
                                    : QStringLiteral("AutoCorrect.dat"));
    CompletionLists::TPairs pairs;
    const bool ok = complete ? CompletionLists::LoadAutoComplete(m_path, pairs)
                             : CompletionLists::LoadAutoCorrect(m_path, pairs);
    m_damaged = !ok;
    if (m_damaged) {
        // The damaged file goes aside as ".bak", whole; the list starts empty and
        // OK writes a new file. Where it cannot be moved it is left alone.
        m_keptAs = TSafeFile::keepDamaged(m_path);
        // From here on the flag means that the damaged file could not be moved. If it was moved,
        // the flag is cleared and Save may write to the path again.
        m_damaged = m_keptAs.isEmpty();
        pairs.clear();
    }
    // Whatever was read before the damage was met has been dropped by now, so a damaged file shows
    // an empty list.
    SetPairs(pairs);
    m_loaded = true;
    return ok;
}

bool TListsPage::Save(QString &error)
{
    // A damaged file is never saved over with what little was read of it.
    if (!m_loaded || m_damaged)
        return true;
    return m_kind == Kind::AutoComplete ? CompletionLists::SaveAutoComplete(m_path, Pairs(), error)
                                        : CompletionLists::SaveAutoCorrect(m_path, Pairs(), error);
}

CompletionLists::TPairs TListsPage::Pairs() const
{
    return rows();
}

CompletionLists::TPairs TListsPage::rows() const
{
    CompletionLists::TPairs pairs;
    if (m_corrections) {
        // Every correction entry is returned, whereas the table below leaves out rows with an
        // empty name.
        for (int row = 0; row < m_corrections->count(); ++row)
            pairs.append(splitEntry(m_corrections->item(row)->text()));
        return pairs;
    }
    for (int row = 0; row < m_table->rowCount(); ++row) {
        const QTableWidgetItem *name = m_table->item(row, 0);
        const QTableWidgetItem *text = m_table->item(row, 1);
        if (name && !name->text().isEmpty())
            pairs.append({name->text(), text ? text->text() : QString()});
    }
    return pairs;
}

void TListsPage::SetPairs(const CompletionLists::TPairs &pairs)
{
    // The flag is put back as it was, not set to true. Filling a page that was never loaded
    // therefore does not make Save write a file.
    const bool wasLoaded = m_loaded;
    m_loaded = false; // no Edited while filling
    if (m_corrections) {
        m_corrections->clear();
        // Joined with the same tab at which splitEntry parts the entry again.
        for (const auto &[original, correction] : pairs)
            m_corrections->addItem(original + QLatin1Char('\t') + correction);
        m_loaded = wasLoaded;
        return;
    }
    m_table->setRowCount(0);
    for (const auto &[name, text] : pairs) {
        const int row = m_table->rowCount();
        m_table->insertRow(row);
        m_table->setItem(row, 0, new QTableWidgetItem(name));
        m_table->setItem(row, 1, new QTableWidgetItem(text));
    }
    m_loaded = wasLoaded;
}

// The caller's value is both the text offered at first and the place of the answer, which is why a
// cancel can mean "keep what was there".
bool TListsPage::askText(const QString &label, QString &value)
{
    QInputDialog box(this);
    box.setWindowTitle(QStringLiteral("Edit..."));
    box.setLabelText(label);
    box.setTextValue(value);
    if (box.exec() != QDialog::Accepted)
        return false;
    value = box.textValue();
    return true;
}

void TListsPage::tellNoSelection()
{
    MessageBox::Critical(QStringLiteral("Please select an item before executing this command!"),
                         this);
}

void TListsPage::NewCorrection()
{
    if (!m_corrections)
        return;
    QString original;
    QString correction;
    if (!askText(QStringLiteral("Original:"), original))
        return;
    // A cancelled correction stays empty, and an entry needs both.
    askText(QStringLiteral("Correction:"), correction);
    if (original.isEmpty() || correction.isEmpty())
        return;
    m_corrections->addItem(original + QLatin1Char('\t') + correction);
    emit Edited();
}

void TListsPage::EditCorrection()
{
    if (!m_corrections)
        return;
    QListWidgetItem *item = m_corrections->currentItem();
    // The current item can be unselected, and commands act on the selection, so being current is
    // not enough.
    if (!item || !item->isSelected()) {
        tellNoSelection();
        return;
    }
    auto [original, correction] = splitEntry(item->text());
    if (!askText(QStringLiteral("Original:"), original))
        return;
    // A cancelled correction keeps the one the entry had.
    askText(QStringLiteral("Correction:"), correction);
    // The text is changed in place, so the entry keeps its position and stays selected.
    item->setText(original + QLatin1Char('\t') + correction);
    emit Edited();
}

void TListsPage::DeleteCorrection()
{
    if (!m_corrections)
        return;
    const bool yes = MessageBox::Show(QMessageBox::Question,
                                      QStringLiteral("Are you sure you wish to delete this "
                                                     "item?"),
                                      QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton,
                                      this) == QMessageBox::Yes;
    if (!yes)
        return;
    QListWidgetItem *item = m_corrections->currentItem();
    if (!item || !item->isSelected()) {
        tellNoSelection();
        return;
    }
    // Taking the item out of the list hands its ownership to the caller, so it is deleted here.
    // The removal also refreshes the Edit and Delete buttons.
    delete m_corrections->takeItem(m_corrections->row(item));
    emit Edited();
}
