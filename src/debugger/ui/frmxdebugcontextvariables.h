#pragma once

#include "debugger/xmlxdebugcontextget.h"
#include "debugger/xmlxdebugcontextnames.h"

#include <QList>
#include <QPair>
#include <QWidget>

class QTreeWidget;
class TXdebugWatchesList;

// The variables of each context (locals, superglobals, ...) at the break, below
// one top row per context; expanded rows stay expanded across steps.
class TfrmXdebugContextVariables : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmXdebugContextVariables(TXdebugWatchesList *watches, QWidget *parent = nullptr);
    // Forgets the contexts and empties the tree; with an answer, learns its contexts.
    void SetContextNames(const TXMLResponseContextNamesType *names);
    // The variables of one announced context; others are dropped.
    void AddContext(const TXMLResponseContextType &context);
    // Adds the focused variable row as a watch.
    void AddWatch();
    QTreeWidget *Tree() const { return m_tree; }
    // Context names with their ids, in answer order.
    QList<QPair<QString, int>> Contexts;

private:
    QTreeWidget *m_tree;
    TXdebugWatchesList *m_watches;
    QStringList m_expanded;
};
