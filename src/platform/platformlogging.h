#pragma once

#include <QLoggingCategory>

// Messages of the platform layers.
// Off by default; QT_LOGGING_RULES="velmora.platform=true" (or "velmora.*=true") turns it on.
Q_DECLARE_LOGGING_CATEGORY(lcPlatform)
