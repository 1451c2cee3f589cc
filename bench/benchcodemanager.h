#pragma once

#include "codeinsight/codefilecontainer.h"
#include "codeinsight/codemanager.h"

#include <QSet>
#include <QString>

// True once the manager has no file queued or being parsed and its thread rests. The parsed
// files are passed over in one walk; only the others are asked for their state one by one,
// as a walk of the whole list per name would cost more than a project's parse.
inline bool codeManagerIdle(TCodeManager &m)
{
    if (m.IsThreadWorking())
        return false;
    QSet<QString> parsed;
    m.ReadParsedFiles(
        [&parsed](TCodeManager::TCodeFileRecord &r, bool) { parsed.insert(r.Container->FileName); },
        false);
    for (const QString &name : m.QueueOrder()) {
        if (parsed.contains(name))
            continue;
        const int s = m.StateOf(name);
        if (s == TCodeManager::cfsQueued || s == TCodeManager::cfsParsing)
            return false;
    }
    return !m.IsThreadWorking();
}
