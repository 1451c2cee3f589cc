#include "platform/platformlogging.h"

// A threshold of fatal keeps every level this category uses off until a rule enables it.
Q_LOGGING_CATEGORY(lcPlatform, "velmora.platform", QtFatalMsg)
