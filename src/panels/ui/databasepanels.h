#pragma once

class IMainWindowHost;

// The database connection list and the database administration page, with
// their panel items, the connection-code commands and Tools > "phpMyAdmin...".
void RegisterDatabasePanels(IMainWindowHost &host);
