#pragma once

#include "panels/databaseconnectiontest.h"

#include <QObject>

class QThread;

// Runs one connection test at a time off the main thread: a server that does
// not answer takes seconds, and the window stays responsive meanwhile.
class TConnectionTestRunner : public QObject
{
    Q_OBJECT
public:
    explicit TConnectionTestRunner(QObject *parent = nullptr);
    // Waits for a running test; the driver's connect timeout ends it.
    ~TConnectionTestRunner() override;

    bool Running() const { return m_thread != nullptr; }
    // Does nothing while a test runs.
    void Start(const TDatabaseConnection &connection);

    // What the user reads about a finished test.
    static QString Report(const TDatabaseConnection &connection,
                          const TDatabaseConnectionTest::TResult &result);

signals:
    void Finished(bool ok, const QString &report);

private:
    QThread *m_thread = nullptr;
};
