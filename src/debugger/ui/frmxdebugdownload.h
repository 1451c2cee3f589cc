#pragma once

#include <QDialog>

class TXdebugSessions;

// Waits for the source of a file the engine runs; Cancel withdraws the request,
// so a late answer finds no one.
class TfrmXdebugDownload : public QDialog
{
    Q_OBJECT
public:
    TfrmXdebugDownload(TXdebugSessions *sessions, QWidget *parent = nullptr);
    ~TfrmXdebugDownload() override;
    // True with the source when it arrived; false when it failed or was cancelled.
    static bool Execute(QWidget *parent, int sessionId, TXdebugSessions *sessions, QString &source,
                        const QString &file);
    void SourceReceived(const QString &text, bool success);

    int TransactionId = -1;
    QString Source;

private:
    TXdebugSessions *m_sessions;
};
