#pragma once

#include "base/programrun.h"
#include "tools/tidyconfiguration.h"

#include <QObject>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

// One run of the markup tidier over a document's text. The text and the
// configuration go into a fresh temporary folder of their own, so no two runs
// share a file and no run can pick up another's output; the folder goes with
// the job.
class TTidyJob : public QObject
{
    Q_OBJECT
public:
    TTidyJob(TTidyCommand command, const QString &program, const QString &text,
             QObject *parent = nullptr);

    // Finished follows, also when nothing could be started.
    void Start();
    TProgramRun &Run() { return m_run; }

    // After Finished: whether the tidier wrote a result (exit code 0 or 1), the
    // result with the script tags swapped, its message lines, and why it failed.
    bool HasText() const { return m_hasText; }
    const QString &Text() const { return m_text; }
    const QStringList &Messages() const { return m_messages; }
    int ExitCode() const { return m_run.Result().ExitCode; }
    QString ErrorText() const { return m_error; }

signals:
    void Finished();

private:
    void collect();

    TTidyCommand m_command;
    QString m_input;
    std::unique_ptr<QTemporaryDir> m_folder;
    TProgramRun m_run;
    bool m_hasText = false;
    QString m_text;
    QStringList m_messages;
    QString m_error;
};
