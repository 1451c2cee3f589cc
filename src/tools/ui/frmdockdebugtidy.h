#pragma once

#include <QStringList>
#include <QWidget>

class QTreeWidget;

// The "HTML Tidy" panel: one row a message of the last run, each knowing the
// file it belongs to. A double-click asks for a jump to the row's message.
class TfrmDockDebugTidy : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmDockDebugTidy(QWidget *parent = nullptr);

    void Clear();
    void AddMessage(const QString &message, const QString &fileName);
    int Count() const;
    QString Message(int row) const;
    QString FileName(int row) const;

    QTreeWidget *lv_tidy_msg = nullptr;
    QTreeWidget *lv_tidy_filename = nullptr; // hidden: the messages' files, row for row

signals:
    void JumpRequested(int row);
};
