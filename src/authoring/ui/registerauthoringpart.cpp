#include "authoring/ui/registerauthoringpart.h"

#include "app/api/mainwindowhost.h"

void RegisterAuthoringPart(IMainWindowHost &host)
{
    // Nothing of this part reaches the window yet.
    (void)host;
}
