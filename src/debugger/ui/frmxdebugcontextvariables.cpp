/*
 * Shows the variables at a break, grouped under one top row per context. An update has two stages:
 * SetContextNames() empties the tree and records which contexts exist, then AddContext() adds each
 * one's variables, matched by id. The names must therefore come first. The expanded rows are saved
 * before the tree is emptied and reapplied as contexts arrive, which carries the user's view over
 * to the next step.
 */
#include "debugger/ui/frmxdebugcontextvariables.h"

#include "debugger/ui/xdebugpropertytree.h"
#include "debugger/xdebugtypes.h"
#include "debugger/xdebugwatcheslist.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// Top rows stand for a context, not a property.
constexpr int ContextRole = Qt::UserRole + 1;
} // namespace

TfrmXdebugContextVariables::TfrmXdebugContextVariables(TXdebugWatchesList *watches, QWidget *parent)
    : QWidget(parent)
    , m_watches(watches)
{
    setObjectName(QStringLiteral("frmXdebugContextVariables"));
    setWindowTitle(QStringLiteral("Context variables"));
    m_tree = NewPropertyTree(this, 210);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tree);
    auto *add = new QAction(QStringLiteral("Add watch"), this);
    connect(add, &QAction::triggered, this, &TfrmXdebugContextVariables::AddWatch);
    auto *copy = new QAction(QStringLiteral("Copy"), this);
    copy->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    copy->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(copy, &QAction::triggered, this, [this] {
        QTreeWidgetItem *row = m_tree->currentItem();
        // A valid ContextRole marks a context's top row, which has no value to copy.
        if (row && !row->data(0, ContextRole).isValid())
            QApplication::clipboard()->setText(PropertyRowText(row));
    });
    m_tree->addAction(add);
    m_tree->addAction(copy);
}

void TfrmXdebugContextVariables::SetContextNames(const TXMLResponseContextNamesType *names)
{
    // Saved only while there are rows. A second call before any context has arrived would
    // otherwise overwrite the saved rows with an empty list.
    if (m_tree->topLevelItemCount() > 0)
        m_expanded = ExpandedRows(m_tree);
    m_tree->clear();
    Contexts.clear();
    if (!names || names->IsNull())
        return;
    for (int i = 0; i < names->Count(); ++i) {
        const TXMLContextType context = names->Context(i);
        // Both values are read before append() runs, so an exception adds no partial entry and the
        // loop goes on with the next context.
        try {
            Contexts.append({context.name(), context.id()});
        } catch (const EXdebugError &) {
            // A context without an id cannot be asked for.
        }
    }
}

void TfrmXdebugContextVariables::AddContext(const TXMLResponseContextType &context)
{
    // Matches the answer to an announced context by its id, not by its position. With the ids 0
    // and 1 announced, an answer for 1 finds index 1 and takes the name stored there; an answer
    // for 7 finds nothing and is ignored, as is one without a readable id.
    int id = -1;
    try {
        id = context.context();
    } catch (const EXdebugError &) {
        return;
    }
    int index = -1;
    for (int i = 0; i < Contexts.size() && index < 0; ++i)
        if (Contexts[i].second == id)
            index = i;
    if (index < 0)
        return;
    // Filled before it joins the tree, so the view takes the variables as one change.
    auto *top = new QTreeWidgetItem;
    top->setText(0, Contexts[index].first);
    // Any valid value makes this a context row for Copy and AddWatch(); the one stored is the
    // index into Contexts.
    top->setData(0, ContextRole, index);
    for (int i = 0; i < context.Count(); ++i)
        AddPropertyNode(m_tree, top, context.Property(i));
    m_tree->addTopLevelItem(top);
    // Has to follow addTopLevelItem(): expansion belongs to the view, and an item outside a tree
    // ignores the call.
    top->setExpanded(true);
    // Runs again for each context, since saved rows may belong to one that has just arrived.
    ExpandRows(m_tree, m_expanded);
}

// Uses the text of the first column as the expression. Context rows are skipped, and without a
// watch list or a current row nothing happens.
void TfrmXdebugContextVariables::AddWatch()
{
    QTreeWidgetItem *row = m_tree->currentItem();
    if (row && !row->data(0, ContextRole).isValid() && m_watches)
        m_watches->AddExpression(row->text(0));
}
