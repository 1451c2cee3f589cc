#pragma once

class QProcess;

// Waits until a started process ends or timeoutMs passes (-1: no limit); true
// when it ended. On the main thread the wait keeps the windows painted and the
// timers running (user input waits), so a long run never freezes the program;
// on other threads it simply blocks.
bool WaitForProcess(QProcess &process, int timeoutMs);

// Kills a process and waits briefly until the system has taken it down.
void KillProcess(QProcess &process);
