#pragma once

class IMainWindowHost;

// Remote files in the main window: "ftp://" and "sftp://" documents, and the
// questions their file actions ask.
void RegisterRemoteFsPart(IMainWindowHost &host);
