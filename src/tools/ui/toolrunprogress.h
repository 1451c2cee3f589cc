#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QProgressDialog;
class QWidget;
class TProgramRun;

// While a program runs, a progress window with Cancel shows over the main
// window once the run takes longer than a moment. It is window-modal: the
// window keeps painting and its timers run, but nothing is typed into a
// document whose text the running program is about to replace.
class TToolRunProgress : public QObject
{
    Q_OBJECT
public:
    // Follows run until it finishes; run must outlive this object or finish first.
    TToolRunProgress(TProgramRun &run, const QString &label, QWidget *window);
    ~TToolRunProgress() override;

    // How long a run goes before the window shows.
    static constexpr int kShowAfterMs = 400;

private:
    QPointer<QProgressDialog> m_dialog;
};
