#pragma once

#include <QWidget>

#include <functional>

class QTreeWidget;
class TXdebugBreakpointList;

// The breakpoint list, one row per breakpoint by position: a tick enables it,
// line and file can be edited in place.
class TfrmXdebugBreakpoints : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmXdebugBreakpoints(TXdebugBreakpointList *list, QWidget *parent = nullptr);
    // Rebuilds the rows from the list (after every change of it).
    void Fill();
    // Asks for a file, then for a line until it is a number or cancelled.
    void Add();
    void SetSelectedState(quint8 state);
    void SetAllStates(quint8 state);
    void DeleteSelected();
    QTreeWidget *Tree() const { return m_tree; }
    std::function<void(const QString &file, int line)> OnJump;

private:
    QList<int> selectedRows() const;

    TXdebugBreakpointList *m_list;
    QTreeWidget *m_tree;
    bool m_filling = false;
};
