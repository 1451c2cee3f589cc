#include "remotefs/remotefslogging.h"

// A threshold of fatal keeps every level this category uses off until a rule enables it.
Q_LOGGING_CATEGORY(lcRemoteFs, "velmora.remotefs", QtFatalMsg)
