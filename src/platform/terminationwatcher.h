#pragma once

#include <QObject>

class QSocketNotifier;

// Turns the requests to end that the system sends a desktop program (SIGTERM
// at logout or shutdown, SIGINT and SIGHUP from a terminal) into a signal on
// the main thread, so that the program closes as if the user closed it: asking
// about unsaved work and writing its settings. One object per process.
class TTerminationWatcher : public QObject
{
    Q_OBJECT
public:
    explicit TTerminationWatcher(QObject *parent = nullptr);
    ~TTerminationWatcher() override;

signals:
    void TerminationRequested(int signalNumber);

private:
    QSocketNotifier *m_notifier = nullptr;
};
