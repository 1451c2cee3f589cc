/*
 * Makes the template panels, asks the host to keep them and passes the tool services a plain
 * pointer to them.
 */
#include "tools/ui/registertemplates.h"

#include "app/api/mainwindowhost.h"
#include "tools/ui/codetemplatepanels.h"
#include "tools/ui/toolsservices.h"

#include <memory>

void RegisterTemplates(IMainWindowHost &host, TToolsServices &services)
{
    auto panels = std::make_shared<TCodeTemplatePanels>(host);
    host.Keep(panels);
    services.SetTemplatePanels(panels.get());
}
