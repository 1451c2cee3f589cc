#pragma once

class IMainWindowHost;
class TToolsServices;

// The find commands, the find window and the results panel in the main
// window; the search settings load at start-up and save at the end.
void RegisterSearch(IMainWindowHost &host, TToolsServices &services);
