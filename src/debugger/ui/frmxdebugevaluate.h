#pragma once

#include "debugger/xmlxdebugproperty.h"

#include <QWidget>

class QComboBox;
class QTreeWidget;
class TXdebugSessions;

// Evaluates an expression in the active session and shows its value tree; the
// expression box keeps every expression asked, latest first.
class TfrmXdebugEvaluate : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmXdebugEvaluate(TXdebugSessions *sessions, QWidget *parent = nullptr);
    void Evaluate(const QString &expression);
    void EvaluateInput();
    // The answer of TransactionId; a null property could not be evaluated.
    void ShowResult(const TXMLPropertyType &property);
    void Clear();
    QComboBox *cbEval() const { return m_eval; }
    QTreeWidget *Tree() const { return m_tree; }
    int TransactionId = -1;

private:
    TXdebugSessions *m_sessions;
    QComboBox *m_eval;
    QTreeWidget *m_tree;
    QStringList m_expanded;
};
