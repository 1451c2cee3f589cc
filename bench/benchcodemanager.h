#pragma once

#include "codeinsight/codemanager.h"

#include <QString>

// True once the manager has no file queued or being parsed and its thread rests.
inline bool codeManagerIdle(TCodeManager &m)
{
    for (const QString &name : m.QueueOrder()) {
        const int s = m.StateOf(name);
        if (s == TCodeManager::cfsQueued || s == TCodeManager::cfsParsing)
            return false;
    }
    return !m.IsThreadWorking();
}
