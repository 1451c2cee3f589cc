// Server-key files of the SFTP key folder: any text is read or refused without a
// crash, and a key that is read always has a SHA-256 fingerprint.

#include "fuzzsupport.h"

#include "remotefs/fskeystore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray text = fuzz::bytes(data, size);
    TFSKeyStore::Key key;
    if (TFSKeyStore::ReadKnownHosts(text, key))
        fuzz::check(key.Fingerprint.startsWith(QLatin1String("SHA256:")) && key.Ready
                        && !key.Private,
                    "knownhosts", QStringLiteral("key read without its fingerprint"));
    return 0;
}
