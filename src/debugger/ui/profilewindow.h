#pragma once

#include "debugger/cachegrindprofile.h"

#include <QWidget>

#include <functional>

class QTreeWidget;
class QTreeWidgetItem;

// One profile: its functions with call counts, self and inclusive costs, and
// the callers and callees of the chosen one. A double-click on a function
// jumps to its code.
class TProfileWindow : public QWidget
{
    Q_OBJECT
public:
    TProfileWindow(const TCachegrindProfile &profile, const QString &fileName,
                   QWidget *parent = nullptr);

    QTreeWidget *lvFunctions = nullptr;
    QTreeWidget *lvCallers = nullptr;
    QTreeWidget *lvCallees = nullptr;
    const TCachegrindProfile &Profile() const { return m_profile; }

    // Where a double-click goes (file, 1-based line).
    std::function<void(const QString &, int)> OnJump;
    // Selects the function of that index.
    void SelectFunction(int index);

private:
    void showCalls();
    void fillCalls(QTreeWidget *view, const QList<TCachegrindProfile::TCall> &calls);
    void jump(QTreeWidgetItem *item);

    TCachegrindProfile m_profile;
};
