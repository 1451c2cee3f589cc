#pragma once

#include "debugger/xmlxdebugstack.h"

#include <QWidget>

#include <functional>

class QTreeWidget;

// The call stack of the active session's break: function, line and file per level.
class TfrmXdebugCallStack : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmXdebugCallStack(QWidget *parent = nullptr);
    // Empties the tree; with an answer, one row per level in order.
    void Fill(const TXMLResponseStackType *stack);
    QTreeWidget *Tree() const { return m_tree; }
    // A double-click jumps there (file, 1-based line).
    std::function<void(const QString &file, int line)> OnJump;

private:
    QTreeWidget *m_tree;
};
