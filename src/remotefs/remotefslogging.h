#pragma once

#include <QLoggingCategory>

// Messages of the file systems and file actions: failures they drop on purpose.
// Off by default; QT_LOGGING_RULES="velmora.remotefs=true" (or "velmora.*=true") turns it on.
Q_DECLARE_LOGGING_CATEGORY(lcRemoteFs)
