#pragma once

#include <functional>

// Shows the hourglass while an object of this class lives. The core library has
// no windows, so the window layer installs the handler that really sets the
// cursor; without one (tests, tools) nothing is shown.
class TBusyCursor
{
public:
    TBusyCursor();
    ~TBusyCursor();
    TBusyCursor(const TBusyCursor &) = delete;
    TBusyCursor &operator=(const TBusyCursor &) = delete;

    // Called with true when the hourglass should show and false when the
    // previous cursor comes back; calls nest.
    static void SetHandler(std::function<void(bool busy)> handler);
};
