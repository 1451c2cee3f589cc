#pragma once

#include "debugger/xmlxdebugproperty.h"

#include <QPoint>
#include <QWidget>

class QTreeWidget;
class TXdebugSessions;

// The value of the variable under the mouse while a session is stopped, in a
// small borderless tree below the word. Answers to an earlier question are not
// shown.
class TfrmXdebugEvaluateTip : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmXdebugEvaluateTip(TXdebugSessions *sessions, QWidget *parent = nullptr);
    void Evaluate(const QString &expression, QPoint screenPoint);
    void ShowResult(const TXMLPropertyType &property);
    void HideIfMouseOutside();
    void Reset();
    void AdjustSize();
    QTreeWidget *Tree() const { return m_tree; }
    int TransactionId = -1;
    QString Expression;

protected:
    void hideEvent(QHideEvent *event) override;
    bool event(QEvent *event) override;

private:
    TXdebugSessions *m_sessions;
    QTreeWidget *m_tree;
    QPoint m_point;
    bool m_resetting = false;
};
