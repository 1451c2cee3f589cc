#pragma once

#include <QDateTime>
#include <QDialog>
#include <QList>
#include <QString>

class QListWidget;

// "Select Xdebug Profiler": picks one of the profiles a run wrote, by time.
class TfrmSelectProfileSession : public QDialog
{
    Q_OBJECT
public:
    struct TEntry
    {
        QString Name;
        QDateTime Time;
    };

    explicit TfrmSelectProfileSession(const QList<TEntry> &entries, QWidget *parent = nullptr);

    QListWidget *lbFiles = nullptr;
    QList<TEntry> Entries;

    // False without entries or when cancelled; index then -1.
    static bool Select(QWidget *parent, const QList<TEntry> &entries, int *index);
};
