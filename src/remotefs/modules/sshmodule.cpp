// The SFTP connections' and the key store's module: libssh's calls, loaded with
// the first SFTP connection or key (remotefs/fsftpconnectionsftp.cpp).
#include "remotefs/sshapi.h"

extern "C" Q_DECL_EXPORT const TSshApi *VelmoraSshModule()
{
    // Once, before the first session, as libssh asks.
    static const int init = ssh_init();
    Q_UNUSED(init);
#define VELMORA_SSH_VALUE(name) ::name,
    static const TSshApi api{VELMORA_SSH_CALLS(VELMORA_SSH_VALUE)};
#undef VELMORA_SSH_VALUE
    return &api;
}
