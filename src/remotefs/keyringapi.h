#pragma once

#include <QString>

// What the secret store needs of QtKeychain. The module that links it
// (modules/keyringmodule.cpp) implements it, so that the program maps QtKeychain and
// the desktop's secret service libraries only once a password is read or kept.
class IKeyringApi
{
public:
    enum class TJob { Read, Write, Remove };

    // Runs one job on the entry key of service and waits for it in a local event loop
    // (so the window keeps painting) for at most timeoutMs; Read fills secret, Write
    // stores it. False with the reason in error: "not found" for a missing entry.
    virtual bool Run(TJob job, const QString &service, const QString &key, QString &secret,
                     int timeoutMs, QString *error) const = 0;

protected:
    ~IKeyringApi() = default;
};

#define VELMORA_KEYRING_MODULE_ENTRY "VelmoraKeyringModule"
