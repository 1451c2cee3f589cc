#pragma once

#include <QLoggingCategory>

// Messages of the code model and its readers: failures they pass over.
// Off by default; QT_LOGGING_RULES="velmora.codeinsight=true" (or "velmora.*=true") turns it on.
Q_DECLARE_LOGGING_CATEGORY(lcCodeInsight)
