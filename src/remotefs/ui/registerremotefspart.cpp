#include "remotefs/ui/registerremotefspart.h"

#include "app/api/mainwindowhost.h"
#include "base/damagedfiles.h"
#include "base/programfolders.h"
#include "base/userfiles.h"
#include "remotefs/fsdocumentfile.h"
#include "remotefs/fserror.h"
#include "remotefs/fsftpaccounts.h"
#include "remotefs/ui/fsmessageboxprompt.h"
#include "remotefs/ui/remotecommands.h"

#include <memory>

void RegisterRemoteFsPart(IMainWindowHost &host)
{
    host.SetRemoteDocumentFactory(&TFSDocumentFile::ForRemoteName);
    host.Keep(std::make_shared<TFSMessageBoxPrompt>());
    new TRemoteCommands(host);
    // The accounts file is read when the panel or the Manager needs it; a damaged one
    // is kept and told at start with the other damaged files, before the Manager
    // could write its list over it.
    host.AddStepHandler(TMainFormStep::RestoreSettings, [] {
        if (SettingsFolder.isEmpty())
            return;
        const QString file = FtpAccountsFileName(SettingsFolder);
        QString reason;
        const TFileRead found = TUserFiles::Check(file, &reason);
        if (found == TFileRead::Damaged)
            StartupDamagedFiles().keep(file, reason);
        if (found != TFileRead::Whole)
            return;
        try {
            LoadFtpAccounts(file);
        } catch (const EFSError &e) {
            StartupDamagedFiles().keep(file, e.Message());
        }
    });
}
