#pragma once

#include <QString>

// An exclusive lock on a file that lasts as long as the object (or the process:
// the system drops it when a process ends, crashed or not, so a lock is never
// left stale). The lock is not passed on to child processes.
class TInstanceLock
{
public:
    TInstanceLock() = default;
    ~TInstanceLock();
    TInstanceLock(const TInstanceLock &) = delete;
    TInstanceLock &operator=(const TInstanceLock &) = delete;

    enum class Result { Locked, Busy, Error };
    // Creates the file when missing and takes the lock without waiting.
    // Busy: another process holds it. Error: the file cannot be opened
    // (ErrorCode() then holds the system error number).
    Result TryLock(const QString &path);
    void Unlock();
    bool IsLocked() const { return m_fd >= 0; }
    int ErrorCode() const { return m_errorCode; }

private:
    int m_fd = -1;
    int m_errorCode = 0;
};

// The absolute path of the running executable, symbolic links resolved.
QString RunningExecutablePath();
// A folder for the user's sockets and locks: $XDG_RUNTIME_DIR when it is a
// folder, else the temporary folder; no "/" at the end.
QString UserRuntimeFolder();
// The numeric id of the user running the process.
unsigned CurrentUserId();
