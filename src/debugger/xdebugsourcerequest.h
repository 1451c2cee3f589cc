#pragma once

#include "debugger/xdebugrequest.h"

// The "source" command for one local file.
class TXdebugSourceRequest : public TXdebugRequest
{
public:
    explicit TXdebugSourceRequest(const QString &path);
};
