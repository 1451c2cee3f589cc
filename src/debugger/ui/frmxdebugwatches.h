#pragma once

#include "debugger/xmlxdebugproperty.h"

#include <QWidget>

class QTreeWidget;
class TXdebugWatchesList;

// The watch expressions, one top row each, replaced in place by their value trees
// as the values arrive; expanded rows stay expanded across steps.
class TfrmXdebugWatches : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmXdebugWatches(TXdebugWatchesList *watches, QWidget *parent = nullptr);
    // One row per watch, without values.
    void Fill();
    // A value arrived: the row of the same expression is replaced by its tree.
    void UpdateWatch(const TXMLPropertyType &property);
    void Add();
    void DeleteSelected();
    QTreeWidget *Tree() const { return m_tree; }
    bool ShowsValues = false;

private:
    QTreeWidget *m_tree;
    TXdebugWatchesList *m_watches;
    QStringList m_expanded;
    bool m_filling = false;
};
