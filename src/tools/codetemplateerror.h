#pragma once

#include "base/velmoraerror.h"

// A templates or snippets file that cannot be read or written.
class ECodeTemplateError : public EVelmoraError
{
public:
    using EVelmoraError::EVelmoraError;
};
