#include "tools/ui/registertoolspart.h"

#include "app/api/mainwindowhost.h"

void RegisterToolsPart(IMainWindowHost &host)
{
    // Nothing of this part reaches the window yet.
    (void)host;
}
