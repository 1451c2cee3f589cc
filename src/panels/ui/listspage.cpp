#include "panels/ui/listspage.h"

#include "base/safefile.h"
#include "panels/ui/dlgautocomplete.h"

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

TListsPage::TListsPage(Kind kind, QWidget *parent)
    : QWidget(parent)
    , m_kind(kind)
{
    const bool complete = kind == Kind::AutoComplete;
    setObjectName(complete ? QStringLiteral("AutoCompletePage")
                           : QStringLiteral("AutoCorrectPage"));
    auto *layout = new QVBoxLayout(this);
    m_table = new QTableWidget(0, 2, this);
    m_table->setObjectName(complete ? QStringLiteral("lvAutoComplete")
                                    : QStringLiteral("lstAutoCorrect"));
    m_table->setAccessibleName(complete ? QStringLiteral("Auto completions")
                                        : QStringLiteral("Auto corrections"));
    m_table->setHorizontalHeaderLabels(
        complete ? QStringList{QStringLiteral("Item"), QStringLiteral("Result")}
                 : QStringList{QStringLiteral("Original"), QStringLiteral("Correction")});
    m_table->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(m_table, 1);
    auto *buttons = new QHBoxLayout;
    if (complete) {
        buildCompletionButtons(layout, buttons);
        return;
    }
    auto *add = new QPushButton(QStringLiteral("Add"), this);
    add->setObjectName(QStringLiteral("btnAdd"));
    auto *remove = new QPushButton(QStringLiteral("Delete"), this);
    remove->setObjectName(QStringLiteral("btnDelete"));
    buttons->addWidget(add);
    buttons->addWidget(remove);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    connect(add, &QPushButton::clicked, this, [this] {
        const int row = m_table->rowCount();
        m_table->insertRow(row);
        m_table->setItem(row, 0, new QTableWidgetItem);
        m_table->setItem(row, 1, new QTableWidgetItem);
        m_table->setCurrentCell(row, 0);
        emit Edited();
    });
    connect(remove, &QPushButton::clicked, this, [this] {
        if (m_table->currentRow() >= 0) {
            m_table->removeRow(m_table->currentRow());
            emit Edited();
        }
    });
    connect(m_table, &QTableWidget::itemChanged, this, [this] {
        if (m_loaded)
            emit Edited();
    });
}

TListsPage::~TListsPage()
{
    // The table is taken down after this page: it must not call back into it.
    m_table->removeEventFilter(this);
    m_table->viewport()->removeEventFilter(this);
    m_table->model()->disconnect(this);
    m_table->selectionModel()->disconnect(this);
    m_table->horizontalHeader()->disconnect(this);
    m_table->disconnect(this);
}

void TListsPage::buildCompletionButtons(QVBoxLayout *layout, QHBoxLayout *buttons)
{
    // Items are entered in their own dialog: a result of several lines cannot be
    // typed into a cell.
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_table->installEventFilter(this);
    m_table->viewport()->installEventFilter(this);
    auto *hint = new QLabel(
        QStringLiteral("Type an item's name in the editor and press Ctrl+J to put its result "
                       "in its place."),
        this);
    hint->setWordWrap(true);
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
    connect(m_table->model(), &QAbstractItemModel::rowsRemoved, this, enable);
    enable();
    m_table->horizontalHeader()->setSectionsClickable(true);
    connect(m_table->horizontalHeader(), &QHeaderView::sectionClicked, this, &TListsPage::SortBy);
}

namespace {
// The completion list's order, kept for the whole run: every opening of the
// preferences goes on from the last click.
int s_sortColumn = -1;
bool s_sortAscending = true;
} // namespace

void TListsPage::SortBy(int column)
{
    if (column == s_sortColumn)
        s_sortAscending = !s_sortAscending;
    s_sortColumn = column;
    CompletionLists::TPairs pairs = rows();
    const bool ascending = s_sortAscending;
    std::stable_sort(pairs.begin(), pairs.end(), [column, ascending](const auto &a, const auto &b) {
        const QString &x = column == 0 ? a.first : a.second;
        const QString &y = column == 0 ? b.first : b.second;
        const int order = x.compare(y, Qt::CaseInsensitive);
        return ascending ? order < 0 : order > 0;
    });
    SetPairs(pairs);
}

int TListsPage::selectedRow() const
{
    const QModelIndexList rows = m_table->selectionModel()->selectedRows();
    if (rows.isEmpty())
        return -1;
    const int current = m_table->currentRow();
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
    name = dialog.edt_name->text();
    result = dialog.Result();
    return true;
}

void TListsPage::NewItem()
{
    QString name;
    QString result;
    if (!askItem(name, result))
        return;
    const int row = m_table->rowCount();
    m_table->insertRow(row);
    m_table->setItem(row, 0, new QTableWidgetItem(name));
    m_table->setItem(row, 1, new QTableWidgetItem(result));
    emit Edited();
}

void TListsPage::EditItem()
{
    const int row = selectedRow();
    if (row < 0)
        return;
    QString name = m_table->item(row, 0) ? m_table->item(row, 0)->text() : QString();
    QString result = m_table->item(row, 1) ? m_table->item(row, 1)->text() : QString();
    // Tabs are shown as the indentation the program writes; what comes back is
    // kept as typed.
    if (IndentText)
        result.replace(QLatin1Char('\t'), IndentText());
    if (!askItem(name, result))
        return;
    m_table->setItem(row, 0, new QTableWidgetItem(name));
    m_table->setItem(row, 1, new QTableWidgetItem(result));
    emit Edited();
}

void TListsPage::DeleteItems()
{
    const QModelIndexList selected = m_table->selectionModel()->selectedRows();
    if (selected.isEmpty())
        return;
    QApplication::beep();
    const bool yes =
        QMessageBox::question(this, QStringLiteral("Confirm"),
                              QStringLiteral("You are about to delete the selected item(s). Do "
                                             "you wish to continue?"),
                              QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
    if (yes) {
        QList<int> rows;
        for (const QModelIndex &i : selected)
            rows << i.row();
        std::sort(rows.begin(), rows.end(), std::greater<int>());
        for (int row : std::as_const(rows))
            m_table->removeRow(row);
    }
    // The list is written either way, as one file.
    emit Edited();
}

bool TListsPage::eventFilter(QObject *watched, QEvent *event)
{
    const bool onList = watched == m_table || watched == m_table->viewport();
    bool act = false;
    if (onList && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        act = key == Qt::Key_Return || key == Qt::Key_Enter;
    } else if (onList && watched == m_table->viewport() &&
               event->type() == QEvent::MouseButtonDblClick) {
        act = true;
    }
    if (!act)
        return QWidget::eventFilter(watched, event);
    // With a row selected they edit it, without one they add an item.
    if (m_table->selectionModel()->hasSelection())
        EditItem();
    else
        NewItem();
    return true;
}

bool TListsPage::Load(const QString &settingsFolder)
{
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
        m_damaged = m_keptAs.isEmpty();
        pairs.clear();
    }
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
    const bool wasLoaded = m_loaded;
    m_loaded = false; // no Edited while filling
    m_table->setRowCount(0);
    for (const auto &[name, text] : pairs) {
        const int row = m_table->rowCount();
        m_table->insertRow(row);
        m_table->setItem(row, 0, new QTableWidgetItem(name));
        m_table->setItem(row, 1, new QTableWidgetItem(text));
    }
    m_loaded = wasLoaded;
}
