#pragma once

#include "debugger/xdebugwatches.h"

#include <QDomElement>

#include <functional>
#include <memory>
#include <vector>

// Watch expressions in insertion order, without empty or repeated expressions.
class TXdebugWatchesList
{
public:
    ~TXdebugWatchesList();

    // Takes ownership; -1 (and the watch freed) for an empty or listed expression.
    int Add(TXdebugWatches *watch);
    int AddExpression(const QString &expression);
    void Delete(int index);
    void Clear();
    int Count() const { return int(m_items.size()); }
    TXdebugWatches *Items(int index) const { return m_items.at(index).get(); }

    // Reads and writes the "watches" child of a project's "debug" element.
    void LoadFromProject(const QDomElement &debug);
    void SaveToProject(QDomElement &debug) const;

    std::function<void(TXdebugWatchesList *)> OnListChange;

private:
    void notify();

    std::vector<std::unique_ptr<TXdebugWatches>> m_items;
};
