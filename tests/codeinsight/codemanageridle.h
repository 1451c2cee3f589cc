#pragma once

#include "codeinsight/codemanager.h"

#include <QString>

// Whether the code manager has finished its work: no file waits or is being parsed, and
// its thread is not busy, and the results of removed files are freed. Tests wait for this before
// they read what was parsed.
inline bool CodeManagerIdle(const TCodeManager &manager)
{
    for (const QString &name : manager.QueueOrder()) {
        const int state = manager.StateOf(name);
        if (state == TCodeManager::cfsQueued || state == TCodeManager::cfsParsing)
            return false;
    }
    return !manager.IsThreadWorking() && !manager.IsFreeing();
}
