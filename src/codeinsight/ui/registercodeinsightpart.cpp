#include "codeinsight/ui/registercodeinsightpart.h"

#include "app/api/mainwindowhost.h"

void RegisterCodeInsightPart(IMainWindowHost &host)
{
    // Nothing of this part reaches the window yet.
    (void)host;
}
