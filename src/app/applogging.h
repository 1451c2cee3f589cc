#pragma once

#include <QLoggingCategory>

// Messages of start-up, the main window's core and the documents.
// Off by default; QT_LOGGING_RULES="velmora.app=true" (or "velmora.*=true") turns it on.
Q_DECLARE_LOGGING_CATEGORY(lcApp)
