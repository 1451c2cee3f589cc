#pragma once

#include "base/velmoraerror.h"

#include <QObject>
#include <QStringList>

class EAppExec : public EVelmoraError
{
public:
    using EVelmoraError::EVelmoraError;
};
class EAppExecChDir : public EAppExec
{
public:
    using EAppExec::EAppExec;
};
class EAppExecWinExec : public EAppExec
{
public:
    using EAppExec::EAppExec;
};

// Starts a program with parameters, optionally in a folder of its own and
// optionally waiting for its end (the windows stay painted while it waits).
// Each entry of ExeParams is one argument; no shell reads them.
class TAppMyExec : public QObject
{
    Q_OBJECT
public:
    enum class TWindowState { Normal, Minimized, Maximized };

    explicit TAppMyExec(QObject *parent = nullptr);

    int ErrNo() const { return m_errNo; }
    QString ExeName;
    QStringList ExeParams;
    bool ChangeDir = true;
    bool Wait = false;

    const QString &ExePath() const { return m_exePath; }
    // One trailing "/" is dropped, except from "/" itself.
    void SetExePath(const QString &path);
    TWindowState WindowState() const { return m_windowState; }
    // Kept for the callers; desktop programs on Linux choose their own window.
    void SetWindowState(TWindowState state);
    int ShowCommand() const { return m_showCommand; }

    // Raises EAppExecChDir when ExePath is not a folder (with ChangeDir on) and
    // EAppExecWinExec with ErrorText() when the program cannot be started.
    void Execute();
    QString ErrorText() const;

private:
    int m_errNo = -1;
    QString m_exePath;
    TWindowState m_windowState = TWindowState::Normal;
    int m_showCommand = 1;
};

// Sets up the main window's launcher of the markup tidier: "tidy" in the
// document's folder, its messages, configuration and in-place output files,
// waiting for its end.
void SetUpTidyExe(TAppMyExec &exec);
