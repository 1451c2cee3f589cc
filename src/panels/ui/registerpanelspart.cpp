#include "panels/ui/registerpanelspart.h"

#include "app/api/mainwindowhost.h"

void RegisterPanelsPart(IMainWindowHost &host)
{
    // Nothing of this part reaches the window yet.
    (void)host;
}
