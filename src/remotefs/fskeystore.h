#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// The SFTP key folder: server host keys ("<name>.known", in known-hosts form, kept by
// the connections) and the user's private keys (one OpenSSH key file each, mode
// 0600). Fingerprints are SHA-256 in the form "SHA256:<base64>", as ssh-keygen -l
// and the host-key question show them.
class TFSKeyStore
{
public:
    struct Key
    {
        QString Name;
        bool Server = false;
        bool Private = false;
        QString Algorithm; // "ED25519", "ECDSA", "RSA", ...
        int Bits = 0;
        QString Fingerprint;
        bool Ready = false; // the key material was read
    };

    // The algorithms and sizes offered for new keys: those OpenSSH accepts today.
    static QStringList Algorithms();
    static QList<int> BitCounts(const QString &algorithm);

    explicit TFSKeyStore(const QString &folder);
    QString Folder() const { return m_folder; }

    QList<Key> Keys() const;
    // The file of a key name; names are kept to letters, digits, ".", "-" and "_".
    QString FileOf(const QString &name, bool server) const;

    // Each raises EFSError with the reason on failure.
    void Generate(const QString &name, const QString &algorithm, int bits);
    void Import(const QString &name, const QString &file);
    void ExportPrivate(const QString &name, const QString &file) const;
    void ExportPublic(const QString &name, const QString &file) const;
    void Rename(const QString &name, bool server, const QString &newName);
    void Remove(const QString &name, bool server);

    // The first key of a known-hosts text: its algorithm, bits and fingerprint; false
    // when no line holds a key.
    static bool ReadKnownHosts(const QByteArray &text, Key &key);

private:
    QString m_folder;
};
