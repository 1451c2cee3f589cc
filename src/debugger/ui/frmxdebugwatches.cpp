/*
 * Shows a watch list as tree rows and passes the user's edits back to that list. Fill rebuilds the
 * rows from the expressions, and UpdateWatch swaps one row for a value tree. The commands change
 * the list, not the tree, and edits and deletes go by index, so top rows must stay in list order.
 * m_filling is set while code changes the rows, which keeps the itemChanged handler from taking
 * them for user edits.
 */
#include "debugger/ui/frmxdebugwatches.h"

#include "base/frmconstants.h"
#include "debugger/ui/xdebugpropertytree.h"
#include "debugger/xdebugwatcheslist.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QInputDialog>
#include <QTreeWidget>
#include <QVBoxLayout>

using L = TfrmConstants::Label;

TfrmXdebugWatches::TfrmXdebugWatches(TXdebugWatchesList *watches, QWidget *parent)
    : QWidget(parent)
    , m_watches(watches)
{
    setObjectName(QStringLiteral("frmXdebugWatches"));
    setWindowTitle(QStringLiteral("Watches"));
    m_tree = NewPropertyTree(this, 210);
    m_tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_tree->setEditTriggers(QAbstractItemView::EditKeyPressed);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tree);

    AddTreeCommand(m_tree, QStringLiteral("Copy"), QKeySequence(Qt::CTRL | Qt::Key_C), [this] {
        if (QTreeWidgetItem *row = m_tree->currentItem())
            QApplication::clipboard()->setText(PropertyRowText(row));
    });
    AddTreeCommand(m_tree, QStringLiteral("Add"), QKeySequence(Qt::Key_Insert), [this] { Add(); });
    AddTreeCommand(m_tree, QStringLiteral("Edit"), QKeySequence(Qt::Key_F2), [this] {
        // Rows inside a value tree are parts of a value, not watches, so only a top row opens for
        // editing.
        if (QTreeWidgetItem *row = m_tree->currentItem(); row && !row->parent())
            m_tree->editItem(row, 0);
    });
    AddTreeCommand(m_tree, QStringLiteral("Delete"), QKeySequence(Qt::Key_Delete),
                   [this] { DeleteSelected(); });
    AddTreeCommand(m_tree, QStringLiteral("Delete all"), QKeySequence(), [this] {
        if (m_watches)
            m_watches->Clear();
    });
    // Only a top row's expression can change; the sessions then ask for it again.
    connect(m_tree, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *row, int column) {
        if (m_filling || row->parent() || column != 0 || !m_watches)
            return;
        const int index = m_tree->indexOfTopLevelItem(row);
        // The text is compared first, so closing the editor without a change does not set the
        // expression again.
        if (index >= 0 && index < m_watches->Count() &&
            m_watches->Items(index)->Expression() != row->text(0))
            m_watches->Items(index)->SetExpression(row->text(0));
    });
}

void TfrmXdebugWatches::Fill()
{
    // Expanded rows are saved only from a tree that shows values. A second Fill before any value
    // arrives would otherwise replace the saved names with those of a bare tree.
    if (ShowsValues)
        m_expanded = ExpandedRows(m_tree);
    ShowsValues = false;
    // Setting the text and flags of a row already in the tree emits itemChanged, hence the flag
    // around the loop.
    m_filling = true;
    m_tree->clear();
    for (int i = 0; m_watches && i < m_watches->Count(); ++i) {
        auto *row = new QTreeWidgetItem(m_tree);
        row->setText(0, m_watches->Items(i)->Expression());
        row->setFlags(row->flags() | Qt::ItemIsEditable);
    }
    m_filling = false;
}

void TfrmXdebugWatches::UpdateWatch(const TXMLPropertyType &property)
{
    const QString name = property.fullname();
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem *old = m_tree->topLevelItem(i);
        if (old->text(0) != name)
            continue;
        ShowsValues = true;
        m_filling = true;
        QTreeWidgetItem *row = AddPropertyNode(m_tree, nullptr, property);
        // The new tree is taken from where it was added and put at the old row's place. For row 1
        // of three, it goes in at 1, the old row moves to 2 and is then deleted with its children,
        // so the order of the watches holds.
        m_tree->takeTopLevelItem(m_tree->indexOfTopLevelItem(row));
        m_tree->insertTopLevelItem(i, row);
        row->setFlags(row->flags() | Qt::ItemIsEditable);
        delete old;
        m_filling = false;
        break;
    }
    // The old row's expanded state is lost with it, so the saved names are applied again after
    // each value.
    ExpandRows(m_tree, m_expanded);
}

void TfrmXdebugWatches::Add()
{
    bool ok = false;
    const QString text = QInputDialog::getText(this, TfrmConstants::Text(L::lblAddWatchCaption),
                                               TfrmConstants::Text(L::lblAddWatchMsg),
                                               QLineEdit::Normal, QString(), &ok);
    if (ok && m_watches)
        m_watches->AddExpression(text);
}

void TfrmXdebugWatches::DeleteSelected()
{
    if (!m_watches)
        return;
    QList<int> rows;
    for (QTreeWidgetItem *row : m_tree->selectedItems())
        if (!row->parent())
            rows << m_tree->indexOfTopLevelItem(row);
    // Deleting from the highest index down keeps the lower ones valid. With rows 1 and 3 selected,
    // 3 goes first; the other way round, row 3 would have become 2. The indexes are collected
    // before the first delete, so the loop uses no row pointers.
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    for (int index : rows)
        if (index >= 0 && index < m_watches->Count())
            m_watches->Delete(index);
}
