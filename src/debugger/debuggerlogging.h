#pragma once

#include <QLoggingCategory>

// Messages of the debugger transport and sessions.
// Off by default; QT_LOGGING_RULES="velmora.debugger=true" (or "velmora.*=true") turns it on.
Q_DECLARE_LOGGING_CATEGORY(lcDebugger)
