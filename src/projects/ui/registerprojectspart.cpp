#include "projects/ui/registerprojectspart.h"

#include "app/api/mainwindowhost.h"

void RegisterProjectsPart(IMainWindowHost &host)
{
    // Nothing of this part reaches the window yet.
    (void)host;
}
