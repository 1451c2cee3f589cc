#include "remotefs/ui/registerremotefspart.h"

#include "app/api/mainwindowhost.h"
#include "remotefs/fsdocumentfile.h"
#include "remotefs/ui/fsmessageboxprompt.h"
#include "remotefs/ui/remotecommands.h"

#include <memory>

void RegisterRemoteFsPart(IMainWindowHost &host)
{
    host.SetRemoteDocumentFactory(&TFSDocumentFile::ForRemoteName);
    host.Keep(std::make_shared<TFSMessageBoxPrompt>());
    new TRemoteCommands(host);
}
