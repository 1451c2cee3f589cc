#pragma once

#include "base/settingsstore.h"

#include <QObject>
#include <QStringList>

#include <memory>
#include <vector>

class TProgramRun;
class QTemporaryDir;

// Fills the empty program and file paths of the settings with the companion
// programs found on this system: programs by name on PATH, the PHP
// configuration each found interpreter reports, and the usual Linux places.
// A setting that holds a path is never changed, even when the path is gone;
// settings with nothing to find on Linux (other systems' browsers, help
// files) stay as they are.
class TProgramDetection : public QObject
{
    Q_OBJECT
public:
    explicit TProgramDetection(TSettingsStore &settings, QObject *parent = nullptr);
    ~TProgramDetection() override;

    // Fills what is found at once; the PHP configurations follow when their
    // interpreters have answered (Finished).
    void Detect();
    // The two halves of Detect: the programs on PATH at once, and the questions
    // to the interpreters, which may wait until the window is up. Until they are
    // answered the detection counts as running.
    void FindPrograms();
    void AskInterpreters();
    bool IsRunning() const { return m_askPending || !m_asks.empty(); }
    // An interpreter that has not answered by then is stopped. The question runs at the
    // lowest priority, so on a busy machine a sound interpreter may wait long for the
    // processor: the limit is there for one that hangs.
    static constexpr int AskTimeoutMs = 120000;

    // The settings folder, whose "Backup/Ftp/" keeps the remote files' copies.
    QString SettingsFolder;
    // The folder the local web server serves; a test may point it elsewhere.
    QString LocalServerFolder = QStringLiteral("/var/www/html/");

signals:
    // Every PHP configuration question has been answered.
    void Finished();

private:
    struct Ask;
    void askIni(TTextSetting interpreter, TTextSetting ini);
    void answered(Ask *ask);

    TSettingsStore &m_settings;
    std::unique_ptr<QTemporaryDir> m_scriptFolder;
    std::vector<std::unique_ptr<Ask>> m_asks;
    bool m_askPending = false;
};
