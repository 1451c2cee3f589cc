#pragma once

#include "remotefs/fsftpsettings.h"

#include <QString>

// Passwords and key passphrases kept in the desktop's secret service (the freedesktop
// Secret Service on the session bus, through QtKeychain) instead of the settings files,
// which would otherwise hold the cipher key beside what it enciphers. Where no service
// answers, callers keep today's enciphered field in a file of mode 0600.
//
// The files mark a password that lives in the keyring with the attribute
// passwordStore="keyring" on its element and leave the password attribute itself empty:
// a reader that does not know the marker sees an account without a password and asks
// for it, instead of failing.
//
// The jobs are asynchronous; each call here waits for its job in a local event loop with
// a short time-out, so the window keeps painting while the service answers.
class TFSSecretStore
{
public:
    static const QString MarkerAttribute; // "passwordStore"
    static const QString MarkerValue;     // "keyring"

    // Whether a secret service answers on the session bus. Asked afresh when fresh is
    // true (before a save, when a dialog opens), otherwise the last answer is reused so
    // that reading many accounts costs one probe.
    static bool Available(bool fresh = false);

    // False with the reason when the service refused or did not answer in time.
    static bool Write(const QString &key, const QString &secret, QString *error = nullptr);
    // A missing entry reads as an empty secret and succeeds.
    static bool Read(const QString &key, QString &secret, QString *error = nullptr);
    // The secret a file's marker says the keyring holds: without the service, or with no
    // secret given (a locked keyring whose prompt was dismissed gives none, as does an
    // entry removed since), false with the reason in words.
    static bool ReadMarked(const QString &key, QString &secret, QString *error);
    static bool Remove(const QString &key);

    // Entries that a file names but that could not be read (no service, a refusal): a
    // writer that gets an empty password for one of them keeps the marker, so that a
    // session without the keyring does not cut the file's link to the password.
    static void NoteUnreadable(const QString &key, const QString &reason = {});
    static bool Unreadable(const QString &key);
    // Why an entry noted unreadable could not be read (the keyring stayed locked, its
    // prompt was dismissed, no service answered); empty when it was not noted.
    static QString UnreadableReason(const QString &key);
    // What a login that needed that entry is told: whose secret, where it is, and why
    // it could not be had.
    static QString UnreadableText(const TFSFtpSettings &settings);

    // The entry of an account's password: one per protocol, user, host and port, and one
    // per private key for a key's passphrase, so that accounts, workspace items and
    // addresses naming the same login share it.
    static QString KeyOf(const TFSFtpSettings &settings);
    static QString KeyOf(int connectionType, const QString &userName, const QString &host, int port,
                         const QString &privateKey);
};
