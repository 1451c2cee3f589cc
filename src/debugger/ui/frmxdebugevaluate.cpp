/*
 * Sends expressions to the debug session and shows the answer as a value tree. Evaluate() empties
 * the tree, sends the request and moves the expression to the top of the box; the result is
 * displayed separately by ShowResult(). TransactionId links the two, identifying the request whose
 * answer is awaited. Expanded rows are remembered across evaluations, so repeating an expression
 * reopens the same branches.
 */
#include "debugger/ui/frmxdebugevaluate.h"

#include "debugger/ui/xdebugpropertytree.h"
#include "debugger/xdebugsessions.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

TfrmXdebugEvaluate::TfrmXdebugEvaluate(TXdebugSessions *sessions, QWidget *parent)
    : QWidget(parent)
    , m_sessions(sessions)
{
    setObjectName(QStringLiteral("frmXdebugEvaluate"));
    setWindowTitle(QStringLiteral("Evaluate"));
    m_eval = new QComboBox(this);
    m_eval->setObjectName(QStringLiteral("cbEval"));
    m_eval->setEditable(true);
    m_eval->setInsertPolicy(QComboBox::NoInsert);
    m_eval->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *button = new QPushButton(QStringLiteral("Evaluate"), this);
    button->setObjectName(QStringLiteral("btnEval"));
    m_tree = NewPropertyTree(this, 229);
    auto *top = new QHBoxLayout;
    top->addWidget(m_eval);
    top->addWidget(button);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(top);
    layout->addWidget(m_tree);
    auto *copy = new QAction(QStringLiteral("Copy"), this);
    copy->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    copy->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(copy, &QAction::triggered, this, [this] {
        if (QTreeWidgetItem *row = m_tree->currentItem())
            QApplication::clipboard()->setText(PropertyRowText(row));
    });
    m_tree->addAction(copy);
    connect(button, &QPushButton::clicked, this, &TfrmXdebugEvaluate::EvaluateInput);
    connect(m_eval->lineEdit(), &QLineEdit::returnPressed, this,
            &TfrmXdebugEvaluate::EvaluateInput);
}

void TfrmXdebugEvaluate::Evaluate(const QString &expression)
{
    // An empty tree is not recorded, so the expanded rows saved earlier survive a request that was
    // never answered.
    if (m_tree->topLevelItemCount() > 0)
        m_expanded = ExpandedRows(m_tree);
    m_tree->clear();
    if (expression.isEmpty())
        return;
    // Without a sessions object the id becomes -1, yet the expression still enters the history
    // below.
    TransactionId = m_sessions ? m_sessions->Evaluate(expression, true) : -1;
    // Removing the old entry before inserting keeps each expression once: with a, b, c in the box,
    // evaluating c gives c, a, b. The match respects case, since PHP variable names do, so $a and
    // $A stay separate entries.
    const int known = m_eval->findText(expression, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (known >= 0)
        m_eval->removeItem(known);
    m_eval->insertItem(0, expression);
    m_eval->setCurrentIndex(0);
}

void TfrmXdebugEvaluate::EvaluateInput()
{
    // currentText() returns its own string, so the expression stays intact while Evaluate()
    // rearranges the box.
    Evaluate(m_eval->currentText());
}

void TfrmXdebugEvaluate::ShowResult(const TXMLPropertyType &property)
{
    m_tree->setUpdatesEnabled(false);
    m_tree->clear();
    if (!property.IsNull()) {
        QTreeWidgetItem *row = AddPropertyNode(m_tree, nullptr, property);
        // The root is labelled with the text in the box instead of the name that came with the
        // property.
        row->setText(0, m_eval->currentText());
        row->setExpanded(true);
    } else {
        auto *row = new QTreeWidgetItem(m_tree);
        row->setText(0, QStringLiteral("<cannot evaluate expression>"));
    }
    // Done last, because rows can only be reopened once they exist.
    ExpandRows(m_tree, m_expanded);
    m_tree->setUpdatesEnabled(true);
}

// Leaves the history and the saved expanded rows alone, so the next evaluation can still restore
// them.
void TfrmXdebugEvaluate::Clear()
{
    m_tree->clear();
}
