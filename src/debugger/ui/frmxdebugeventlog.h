#pragma once

#include <QWidget>

class QListWidget;

// The debugger's event log: newest line first, each with its time.
class TfrmXdebugEventLog : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmXdebugEventLog(QWidget *parent = nullptr);
    void AddLine(const QString &text);
    QListWidget *List() const { return m_list; }
    QStringList Lines() const;

private:
    QListWidget *m_list;
};
