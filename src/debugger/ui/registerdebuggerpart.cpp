#include "debugger/ui/registerdebuggerpart.h"

#include "app/api/mainwindowhost.h"

void RegisterDebuggerPart(IMainWindowHost &host)
{
    // Nothing of this part reaches the window yet.
    (void)host;
}
