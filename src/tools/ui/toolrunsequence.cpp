/*
 * Runs a list of command lines one after another without blocking the caller. Start fills a new
 * sequence and calls next, which launches the first run; the Finished signal of a run leads back
 * to next, which collects its output and then takes the next argument list or calls done. A count
 * shared by the whole process backs Busy, so callers ask it before they start a sequence.
 */
#include "tools/ui/toolrunsequence.h"

#include "base/programrun.h"
#include "tools/ui/toolrunprogress.h"

#include <QPointer>
#include <QWidget>

namespace {
int g_runningSequences = 0;
} // namespace

TToolRunSequence::TToolRunSequence(QWidget *window, TDone done)
    : QObject(window)
    , m_window(window)
    , m_done(std::move(done))
{
    ++g_runningSequences;
}

void TToolRunSequence::Start(QWidget *window, const QString &program,
                             const QList<QStringList> &runs, const QString &folder,
                             const QStringList &environment, const QString &label, TDone done)
{
    auto *sequence = new TToolRunSequence(window, std::move(done));
    sequence->m_program = program;
    sequence->m_runs = runs;
    sequence->m_folder = folder;
    sequence->m_environment = environment;
    sequence->m_label = label;
    sequence->next();
}

bool TToolRunSequence::Busy()
{
    return g_runningSequences > 0;
}

void TToolRunSequence::next()
{
    // Null only on the call from Start; later calls find the run that has just finished.
    if (m_run) {
        const TProgramRunResult &r = m_run->Result();
        const QString text = QString::fromUtf8(r.Output).trimmed();
        if (!text.isEmpty())
            m_outputs << text;
        if (!r.Exited) {
            TOutcome outcome;
            outcome.Cancelled = r.Cancelled;
            outcome.ErrorText = r.ErrorText;
            outcome.Output = m_outputs.join(u'\n');
            m_run->deleteLater();
            m_run = nullptr;
            m_runs.clear();
            // The count drops before m_done, so a callback that opens dialogs or starts another
            // sequence finds Busy false.
            --g_runningSequences;
            m_done(outcome);
            deleteLater();
            return;
        }
        m_run->deleteLater();
        m_run = nullptr;
    }
    if (m_runs.isEmpty()) {
        TOutcome outcome;
        outcome.Output = m_outputs.join(u'\n');
        --g_runningSequences;
        m_done(outcome);
        deleteLater();
        return;
    }
    m_run = new TProgramRun(this);
    m_run->Program = m_program;
    m_run->Arguments = m_runs.takeFirst();
    m_run->WorkingDirectory = m_folder;
    m_run->Environment = m_environment;
    // Queued, so next runs after the progress object's direct handler has closed its window, and
    // never inside m_run->Start().
    connect(m_run, &TProgramRun::Finished, this, &TToolRunSequence::next, Qt::QueuedConnection);
    new TToolRunProgress(*m_run, m_label, m_window);
    m_run->Start();
}
