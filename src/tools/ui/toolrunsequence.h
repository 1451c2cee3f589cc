#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;
class TProgramRun;

// Runs one program several times in a row (git add, then git commit), each run
// from its own argument list in the same folder, behind the progress window.
// The outputs are joined by line breaks; a run that fails to start or is
// cancelled ends the sequence. Deletes itself after calling done.
class TToolRunSequence : public QObject
{
    Q_OBJECT
public:
    struct TOutcome
    {
        QString Output;
        bool Cancelled = false;
        // Why a run could not start or end; empty when each ended on its own.
        QString ErrorText;
    };
    using TDone = std::function<void(const TOutcome &)>;

    static void Start(QWidget *window, const QString &program, const QList<QStringList> &runs,
                      const QString &folder, const QStringList &environment, const QString &label,
                      TDone done);
    // Whether a sequence is running (one at a time: the progress window is modal).
    static bool Busy();

private:
    TToolRunSequence(QWidget *window, TDone done);
    void next();

    QWidget *m_window;
    QString m_program;
    QList<QStringList> m_runs;
    QString m_folder;
    QStringList m_environment;
    QString m_label;
    TDone m_done;
    QStringList m_outputs;
    TProgramRun *m_run = nullptr;
};
