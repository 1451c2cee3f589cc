#pragma once

#include <QLoggingCategory>

// Messages of the web lexers and highlighters.
// Off by default; QT_LOGGING_RULES="velmora.weblang=true" (or "velmora.*=true") turns it on.
Q_DECLARE_LOGGING_CATEGORY(lcWebLang)
