#include "panels/ui/registerpanelspart.h"

#include "app/api/mainwindowhost.h"
#include "app/api/services.h"
#include "panels/ui/panelservices.h"

#include <memory>

void RegisterPanelsPart(IMainWindowHost &host)
{
    auto services = std::make_shared<TPanelServices>(host);
    host.Keep(services);
    host.Services().Panels = services.get();
}
