/*
 * Calls one shared handler with true on construction and false on destruction; a function-local
 * static holds it, ready whenever first used.
 */
#include "base/busycursor.h"

namespace {
std::function<void(bool)> &handler()
{
    static std::function<void(bool)> h;
    return h;
}
} // namespace

TBusyCursor::TBusyCursor()
{
    if (handler())
        handler()(true);
}

TBusyCursor::~TBusyCursor()
{
    if (handler())
        handler()(false);
}

void TBusyCursor::SetHandler(std::function<void(bool)> h)
{
    handler() = std::move(h);
}
