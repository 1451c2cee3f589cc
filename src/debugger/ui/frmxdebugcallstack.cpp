/*
 * Displays a call stack as a flat table and lets the user copy a level or jump to it. Fill()
 * replaces the whole content with each answer and keeps no reference to it. The cells are
 * therefore the only data left afterwards, and both the copy command and the double-click read
 * function, line and file back from the row's text.
 */
#include "debugger/ui/frmxdebugcallstack.h"

#include "debugger/xdebugtypes.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QTreeWidget>
#include <QVBoxLayout>

TfrmXdebugCallStack::TfrmXdebugCallStack(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmXdebugCallStack"));
    setWindowTitle(QStringLiteral("Call stack"));
    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("VT"));
    m_tree->setHeaderLabels(
        {QStringLiteral("Function"), QStringLiteral("Line"), QStringLiteral("File name")});
    m_tree->setRootIsDecorated(false);
    m_tree->setColumnWidth(0, 200);
    m_tree->setColumnWidth(1, 80);
    m_tree->setColumnWidth(2, 340);
    m_tree->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tree);
    auto *copy = new QAction(QStringLiteral("Copy"), this);
    copy->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    copy->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(copy, &QAction::triggered, this, [this] {
        // Builds "function: file(line)", for example "foo: /srv/a.php(12)". Nothing is copied
        // without a current row.
        if (QTreeWidgetItem *row = m_tree->currentItem())
            QApplication::clipboard()->setText(row->text(0) + QStringLiteral(": ") + row->text(2) +
                                               QLatin1Char('(') + row->text(1) + QLatin1Char(')'));
    });
    m_tree->addAction(copy);
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *row) {
        if (row && OnJump)
            OnJump(row->text(2), row->text(1).toInt());
    });
}

void TfrmXdebugCallStack::Fill(const TXMLResponseStackType *stack)
{
    // Cleared before the answer is checked, so a null or empty one leaves no levels of an earlier
    // break on display.
    m_tree->clear();
    if (!stack || stack->IsNull())
        return;
    // The rows go in at once: one by one, the view took each as a change of its own.
    QList<QTreeWidgetItem *> rows;
    const int count = stack->Count();
    rows.reserve(count);
    try {
        for (int i = 0; i < count; ++i) {
            const TXMLStackType level = stack->Stack(i);
            // Read before the row is allocated: when the line number is missing this throws, and
            // no unattached row is left behind. If the second of three levels lacks one, only the
            // first is shown.
            const int line = level.lineno();
            auto *row = new QTreeWidgetItem;
            row->setText(0, level.where());
            row->setText(1, QString::number(line));
            // Stored already converted from a URI, so copying and jumping get the path as shown.
            row->setText(2, FileUriToPath(level.filename()));
            rows.append(row);
        }
    } catch (const EXdebugError &) {
        // A level without a line number ends the list; the levels before it stay.
    }
    // Stands after the try block, so the rows collected before an exception are still shown. The
    // tree owns them from here on.
    m_tree->addTopLevelItems(rows);
}
