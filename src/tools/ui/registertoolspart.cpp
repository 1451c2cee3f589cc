/*
 * Builds the tool services and registers each group of tools with the main window; the services
 * come first because search and templates receive them by reference.
 */
#include "tools/ui/registertoolspart.h"

#include "app/api/mainwindowhost.h"
#include "app/api/services.h"
#include "tools/ui/formattercommands.h"
#include "tools/ui/registersearch.h"
#include "tools/ui/externaltools.h"
#include "tools/ui/registertemplates.h"
#include "tools/ui/tidycommands.h"
#include "tools/ui/vcscommands.h"
#include "tools/ui/toolsservices.h"

#include <memory>

void RegisterToolsPart(IMainWindowHost &host)
{
    auto services = std::make_shared<TToolsServices>(host);
    host.Keep(services);
    // This pointer does not own the services; the Keep call above is there to hold them beyond
    // this function.
    host.Services().SearchTemplates = services.get();
    RegisterSearch(host, *services);
    RegisterTemplates(host, *services);
    // The markup tidier, version control and the other installed programs.
    RegisterTidyCommands(host);
    RegisterVcsCommands(host);
    RegisterExternalTools(host);
    RegisterFormatterCommands(host);
}
