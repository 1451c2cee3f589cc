/*
 * Shows the breakpoint list as an editable table and writes the user's edits back to it. Row i of
 * the tree stands for item i of the list, and every lookup relies on that match. Edits and menu
 * commands change the list, while Fill() carries the list's content back into the rows. Because
 * Fill() itself triggers the tree's change signal, m_filling separates its writes from those of
 * the user.
 */
#include "debugger/ui/frmxdebugbreakpoints.h"

#include "debugger/ui/xdebugpropertytree.h"
#include "debugger/xdebugbreakpointlist.h"

#include <QAction>
#include <QInputDialog>
#include <QTreeWidget>
#include <QVBoxLayout>

TfrmXdebugBreakpoints::TfrmXdebugBreakpoints(TXdebugBreakpointList *list, QWidget *parent)
    : QWidget(parent)
    , m_list(list)
{
    setObjectName(QStringLiteral("frmXdebugBreakpoints"));
    setWindowTitle(QStringLiteral("Breakpoints"));
    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("VT"));
    m_tree->setHeaderLabels({QStringLiteral("Line"), QStringLiteral("File name")});
    m_tree->setRootIsDecorated(false);
    m_tree->setColumnWidth(0, 80);
    m_tree->setColumnWidth(1, 460);
    m_tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Only the edit key opens a cell editor, which leaves the double-click free for jumping to the
    // source.
    m_tree->setEditTriggers(QAbstractItemView::EditKeyPressed);
    // The actions added to the tree below form its context menu, in the order they are added.
    m_tree->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tree);

    const auto separator = [this] {
        auto *s = new QAction(this);
        s->setSeparator(true);
        m_tree->addAction(s);
    };
    AddTreeCommand(m_tree, QStringLiteral("Add"), QKeySequence(Qt::Key_Insert), [this] { Add(); });
    AddTreeCommand(m_tree, QStringLiteral("Edit"), QKeySequence(Qt::Key_F2), [this] {
        // currentColumn() can be -1; the line column is edited then.
        if (QTreeWidgetItem *row = m_tree->currentItem())
            m_tree->editItem(row, std::max(0, m_tree->currentColumn()));
    });
    separator();
    AddTreeCommand(m_tree, QStringLiteral("Enable"), QKeySequence(),
                   [this] { SetSelectedState(xbsEnabled); });
    AddTreeCommand(m_tree, QStringLiteral("Disable"), QKeySequence(),
                   [this] { SetSelectedState(xbsDisabled); });
    separator();
    AddTreeCommand(m_tree, QStringLiteral("Enable all"), QKeySequence(),
                   [this] { SetAllStates(xbsEnabled); });
    AddTreeCommand(m_tree, QStringLiteral("Disable all"), QKeySequence(),
                   [this] { SetAllStates(xbsDisabled); });
    separator();
    AddTreeCommand(m_tree, QStringLiteral("Delete"), QKeySequence(Qt::Key_Delete),
                   [this] { DeleteSelected(); });
    AddTreeCommand(m_tree, QStringLiteral("Delete all"), QKeySequence(),
                   [this] { m_list->Clear(); });

    // The signal comes for changes made by code as well as by the user. Without the m_filling
    // test, each cell written by Fill() would be taken for an edit and sent back to the list.
    connect(m_tree, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *row, int column) {
        if (m_filling)
            return;
        const int index = m_tree->indexOfTopLevelItem(row);
        if (index < 0 || index >= m_list->Count())
            return;
        TXdebugBreakpoint *b = m_list->Items(index);
        if (column == 0) {
            bool ok = false;
            const int line = row->text(0).toInt(&ok);
            const quint8 state = row->checkState(0) == Qt::Checked ? xbsEnabled : xbsDisabled;
            // Either may have changed; each setter reports only a real change.
            if (state != b->State())
                b->SetState(state);
            else if (ok)
                b->SetLineno(line);
            else
                Fill(); // not a number: the line stays
        } else if (column == 1) {
            b->SetFilename(row->text(1));
        }
    });
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *row) {
        const int index = m_tree->indexOfTopLevelItem(row);
        // OnJump is optional, and calling an empty std::function would throw.
        if (OnJump && index >= 0 && index < m_list->Count())
            OnJump(m_list->Items(index)->Filename(), m_list->Items(index)->Lineno());
    });
    Fill();
}

// Reuses the existing rows instead of clearing the tree, so selection and focus survive on rows
// that remain. Surplus rows go from the end, the others are overwritten, and missing ones are
// collected and appended together. With 5 rows and 3 breakpoints, rows 4 and 3 are deleted and 0
// to 2 rewritten; with 1 row and 3 breakpoints, two rows are added.
void TfrmXdebugBreakpoints::Fill()
{
    m_filling = true;
    m_tree->setUpdatesEnabled(false);
    const int count = m_list->Count();
    while (m_tree->topLevelItemCount() > count)
        delete m_tree->topLevelItem(m_tree->topLevelItemCount() - 1);
    // New rows join the tree with their cells filled: a change to a row without
    // cells reaches the views as a range without a last cell.
    QList<QTreeWidgetItem *> added;
    for (int i = 0; i < count; ++i) {
        const TXdebugBreakpoint *b = m_list->Items(i);
        // New rows are not in the tree until the loop ends, so topLevelItemCount() stays constant
        // here and tells old positions from new ones.
        QTreeWidgetItem *row = i < m_tree->topLevelItemCount() ? m_tree->topLevelItem(i) : nullptr;
        if (!row) {
            row = new QTreeWidgetItem;
            added << row;
        }
        row->setText(0, QString::number(b->Lineno()));
        row->setText(1, b->Filename());
        row->setFlags(row->flags() | Qt::ItemIsEditable | Qt::ItemIsUserCheckable);
        row->setCheckState(0, b->State() == xbsEnabled ? Qt::Checked : Qt::Unchecked);
    }
    m_tree->addTopLevelItems(added);
    m_tree->setUpdatesEnabled(true);
    // Reset only after the last change to the tree, so that no signal from the refill gets past
    // the test in itemChanged.
    m_filling = false;
}

void TfrmXdebugBreakpoints::Add()
{
    const QString caption = QStringLiteral("Add breakpoint");
    bool ok = false;
    const QString file = QInputDialog::getText(this, caption, QStringLiteral("File path:"),
                                               QLineEdit::Normal, QString(), &ok);
    if (!ok || file.isEmpty())
        return;
    // Keeps the last entry between rounds, so a rejected text comes back for correction. " 12 " is
    // trimmed and accepted as 12, while "12a" asks again.
    QString text = QStringLiteral("1");
    int line = 0;
    for (;;) {
        text = QInputDialog::getText(this, caption, QStringLiteral("Line number:"),
                                     QLineEdit::Normal, text, &ok);
        if (!ok)
            return;
        bool number = false;
        line = text.trimmed().toInt(&number);
        if (number)
            break;
    }
    // File and line are set before the list receives the breakpoint, so it never holds this one
    // half filled.
    auto *b = new TXdebugBreakpoint;
    b->SetFilename(file);
    b->SetLineno(line);
    m_list->Add(b);
}

// Turns the selection into list indexes, highest first, whatever order the tree reports it in.
QList<int> TfrmXdebugBreakpoints::selectedRows() const
{
    QList<int> rows;
    for (QTreeWidgetItem *row : m_tree->selectedItems())
        rows << m_tree->indexOfTopLevelItem(row);
    // From the last, so that the remaining indexes stay valid.
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    return rows;
}

void TfrmXdebugBreakpoints::SetSelectedState(quint8 state)
{
    // The indexes are computed once, before the first change, so a refill of the tree during the
    // loop does not disturb them. The range test covers a list that has become shorter than the
    // tree.
    for (int index : selectedRows())
        if (index >= 0 && index < m_list->Count())
            m_list->Items(index)->SetState(state);
}

void TfrmXdebugBreakpoints::SetAllStates(quint8 state)
{
    for (int i = m_list->Count() - 1; i >= 0; --i)
        m_list->Items(i)->SetState(state);
}

// Relies on the descending order of selectedRows(): for rows 1, 3 and 4 it deletes 4, then 3, then
// 1. Ascending, deleting 1 would shift the other two down and the wrong items would go.
void TfrmXdebugBreakpoints::DeleteSelected()
{
    for (int index : selectedRows())
        if (index >= 0 && index < m_list->Count())
            m_list->Delete(index);
}
