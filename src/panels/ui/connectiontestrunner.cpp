/*
 * Runs TDatabaseConnectionTest::Run on a worker QThread and hands the outcome back in the Finished
 * signal. The worker gets its own copy of the connection and fills a result object that it shares
 * with the finished handler; m_thread stays set until that handler runs, which is what blocks a
 * second Start.
 */
#include "panels/ui/connectiontestrunner.h"

#include <QThread>

#include <memory>

TConnectionTestRunner::TConnectionTestRunner(QObject *parent)
    : QObject(parent)
{
}

TConnectionTestRunner::~TConnectionTestRunner()
{
    if (m_thread) {
        // The finished handler would schedule the deletion; once disconnected, the thread must be
        // deleted here.
        m_thread->disconnect(this);
        m_thread->wait();
        delete m_thread;
    }
}

QString TConnectionTestRunner::Report(const TDatabaseConnection &connection,
                                      const TDatabaseConnectionTest::TResult &result)
{
    if (result.Ok)
        return QStringLiteral("The connection \"%1\" was opened (%2).")
            .arg(connection.Name, result.Driver);
    return QStringLiteral("The connection \"%1\" could not be opened (%2):\n%3")
        .arg(connection.Name, result.Driver, result.Message);
}

void TConnectionTestRunner::Start(const TDatabaseConnection &connection)
{
    if (m_thread)
        return;
    auto result = std::make_shared<TDatabaseConnectionTest::TResult>();
    m_thread = QThread::create(
        [connection, result] { *result = TDatabaseConnectionTest::Run(connection); });
    connect(m_thread, &QThread::finished, this, [this, connection, result] {
        m_thread->deleteLater();
        // Cleared before the signal, so a slot may call Start again at once.
        m_thread = nullptr;
        emit Finished(result->Ok, Report(connection, *result));
    });
    m_thread->start();
}
