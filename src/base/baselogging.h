#pragma once

#include <QLoggingCategory>

// Messages of the shared helpers: mostly failures that a worker or handler drops.
// Off by default; QT_LOGGING_RULES="velmora.base=true" (or "velmora.*=true") turns it on.
Q_DECLARE_LOGGING_CATEGORY(lcBase)
