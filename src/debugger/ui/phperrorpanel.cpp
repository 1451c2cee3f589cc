/*
 * Lists PHP errors in a flat table and reports the one the user wants to see in the source.
 * SetRows keeps the records in m_rows and makes one tree row for each in the same order. The menu
 * command and a double-click both go through jumpToSelected, which finds the record by the row's
 * position. The two must therefore stay in step: sorting the tree alone would send jumps to the
 * wrong record.
 */
#include "debugger/ui/phperrorpanel.h"

#include <QAction>
#include <QHeaderView>
#include <QMenu>
#include <QTreeWidget>
#include <QVBoxLayout>

TPhpErrorPanel::TPhpErrorPanel(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmDockDebugPHP"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    CompilerOutput = new QTreeWidget(this);
    CompilerOutput->setObjectName(QStringLiteral("CompilerOutput"));
    CompilerOutput->setRootIsDecorated(false);
    CompilerOutput->setHeaderLabels({QStringLiteral("Type"), QStringLiteral("Line"),
                                     QStringLiteral("Error"), QStringLiteral("Filename")});
    CompilerOutput->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(CompilerOutput);

    popup_debug = new QMenu(this);
    popup_debug->setObjectName(QStringLiteral("popup_debug"));
    JumpToSource = popup_debug->addAction(QStringLiteral("Jump to source"));
    JumpToSource->setObjectName(QStringLiteral("JumpToSource"));
    // The current row can change between two openings, so the command's state is worked out each
    // time the menu is about to show.
    connect(popup_debug, &QMenu::aboutToShow, this,
            [this] { JumpToSource->setEnabled(CompilerOutput->currentItem() != nullptr); });
    connect(JumpToSource, &QAction::triggered, this, &TPhpErrorPanel::jumpToSelected);
    connect(CompilerOutput, &QWidget::customContextMenuRequested, this, [this](const QPoint &p) {
        // The position is relative to the viewport, which lies below the header; mapping it from
        // the tree itself would open the menu too high.
        popup_debug->popup(CompilerOutput->viewport()->mapToGlobal(p));
    });
    connect(CompilerOutput, &QTreeWidget::itemDoubleClicked, this, &TPhpErrorPanel::jumpToSelected);
}

void TPhpErrorPanel::Clear()
{
    m_rows.clear();
    CompilerOutput->clear();
}

void TPhpErrorPanel::SetRows(const QList<TPhpErrorRow> &rows)
{
    Clear();
    m_rows = rows;
    QList<QTreeWidgetItem *> items;
    // The items are built without a parent and handed over in one call, after which the tree owns
    // them.
    for (const TPhpErrorRow &row : rows)
        items << new QTreeWidgetItem({row.Kind, row.Line, row.Message, row.FileName});
    CompilerOutput->addTopLevelItems(items);
    // The messages read whole; a long one scrolls the list sideways.
    for (int column = 0; column < CompilerOutput->columnCount(); ++column)
        CompilerOutput->resizeColumnToContents(column);
}

QList<TPhpErrorRow> TPhpErrorPanel::Rows() const
{
    return m_rows;
}

int TPhpErrorPanel::RowCount() const
{
    return int(m_rows.size());
}

void TPhpErrorPanel::jumpToSelected()
{
    QTreeWidgetItem *item = CompilerOutput->currentItem();
    if (!item)
        return;
    // The position identifies the record, so two rows with the same text still lead to their own
    // files and lines.
    const int index = CompilerOutput->indexOfTopLevelItem(item);
    if (index >= 0 && index < m_rows.size())
        emit JumpRequested(m_rows.at(index));
}
