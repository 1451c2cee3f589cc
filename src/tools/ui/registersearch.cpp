/*
 * Creates the search commands, asks the host to keep them, publishes them in the tool services and
 * ties loading and saving of searchReplace.xml to two main-window steps.
 */
#include "tools/ui/registersearch.h"

#include "app/api/mainwindowhost.h"
#include "base/programfolders.h"
#include "tools/ui/searchcommands.h"
#include "tools/ui/toolsservices.h"

#include <memory>

void RegisterSearch(IMainWindowHost &host, TToolsServices &services)
{
    auto commands = std::make_shared<TSearchCommands>(host);
    host.Keep(commands);
    services.Search = commands.get();
    TToolsServices *s = &services;
    // A function, so that SettingsFolder is read when a step runs and not at registration.
    const auto file = [] { return SettingsFolder + QStringLiteral("searchReplace.xml"); };
    host.AddStepHandler(TMainFormStep::CreateSearchSettings,
                        [s, file] { s->LoadSearchSettings(file()); });
    host.AddStepHandler(TMainFormStep::DestroyDocuments,
                        [s, file] { s->SaveSearchSettings(file()); });
}
