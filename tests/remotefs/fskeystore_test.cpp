#include "remotefs/fserror.h"
#include "remotefs/fskeystore.h"

#include "testsupport.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QString mode(const QString &path)
{
    return QString::fromUtf8(testsupport::run("stat", {"-c", "%a", path}).out.trimmed());
}

// Keys made here are the ones OpenSSH reads: ssh-keygen shows the same
// algorithm, size and SHA-256 fingerprint, and private files stay 0600.
TEST(KeyStore, GeneratedKeysMatchSshKeygen)
{
    QTemporaryDir dir;
    TFSKeyStore store(dir.path() + "/Keys");
    EXPECT_EQ(mode(store.Folder()), "700");
    struct Case
    {
        const char *algorithm;
        int bits;
        const char *keygenType;
    };
    const Case cases[] = {
        {"ED25519", 256, "(ED25519)"}, {"ECDSA", 384, "(ECDSA)"}, {"RSA", 2048, "(RSA)"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.algorithm);
        const QString name = QStringLiteral("k_%1").arg(c.algorithm);
        store.Generate(name, c.algorithm, c.bits);
        const QString file = store.FileOf(name, false);
        EXPECT_EQ(mode(file), "600");
        TFSKeyStore::Key found;
        for (const TFSKeyStore::Key &k : store.Keys())
            if (k.Name == name)
                found = k;
        ASSERT_TRUE(found.Ready);
        EXPECT_TRUE(found.Private);
        EXPECT_EQ(found.Algorithm, c.algorithm);
        EXPECT_EQ(found.Bits, c.bits);
        const QByteArray keygen = testsupport::run("ssh-keygen", {"-l", "-f", file}).out;
        EXPECT_TRUE(keygen.startsWith(QByteArray::number(c.bits) + ' ')) << keygen.data();
        EXPECT_TRUE(keygen.contains(found.Fingerprint.toUtf8())) << keygen.data();
        EXPECT_TRUE(keygen.trimmed().endsWith(c.keygenType)) << keygen.data();

        // The public export is what ssh-keygen derives from the private key.
        const QString pub = dir.path() + "/" + name + ".pub";
        store.ExportPublic(name, pub);
        const QByteArray derived = testsupport::run("ssh-keygen", {"-y", "-f", file}).out;
        EXPECT_EQ(testsupport::readFile(pub).split(' ').mid(0, 2),
                  derived.trimmed().split(' ').mid(0, 2));
        const QString priv = dir.path() + "/" + name + ".export";
        store.ExportPrivate(name, priv);
        EXPECT_EQ(mode(priv), "600");
    }
    // What OpenSSH refuses today is not offered.
    EXPECT_THROW(store.Generate("old", "DSA", 1024), EFSError);
    EXPECT_THROW(store.Generate("small", "RSA", 1024), EFSError);
    EXPECT_FALSE(TFSKeyStore::Algorithms().contains("DSA"));
}

// Server keys: a known-hosts line is read with its fingerprint, a public key
// file imports as one, and renames never overwrite another key.
TEST(KeyStore, ServerKeysImportRenameAndDelete)
{
    QTemporaryDir dir;
    TFSKeyStore store(dir.path() + "/Keys");
    const QString key = dir.path() + "/host";
    ASSERT_EQ(testsupport::run("ssh-keygen", {"-q", "-t", "ed25519", "-N", "", "-f", key}).exitCode,
              0);
    store.Import("example.org", key + ".pub");
    QList<TFSKeyStore::Key> keys = store.Keys();
    ASSERT_EQ(keys.size(), 1);
    EXPECT_TRUE(keys[0].Server);
    EXPECT_FALSE(keys[0].Private);
    EXPECT_EQ(keys[0].Name, "example.org");
    const QByteArray keygen = testsupport::run("ssh-keygen", {"-l", "-f", key + ".pub"}).out;
    EXPECT_TRUE(keygen.contains(keys[0].Fingerprint.toUtf8())) << keygen.data();

    TFSKeyStore::Key read;
    EXPECT_FALSE(TFSKeyStore::ReadKnownHosts("# none\n\nhost ssh-ed25519 !!!\n", read));
    // An RSA blob with empty numbers is taken by the library but has no fingerprint:
    // such a line is passed over, the next one is the key.
    const QByteArray emptyRsa = "host ssh-rsa AAAAB3NzaC1yc2EAAAAAAAAAAA==\n";
    EXPECT_FALSE(TFSKeyStore::ReadKnownHosts(emptyRsa, read));
    EXPECT_FALSE(read.Ready);
    EXPECT_TRUE(TFSKeyStore::ReadKnownHosts(
        emptyRsa + "host " + testsupport::readFile(key + ".pub"), read));
    EXPECT_EQ(read.Fingerprint, keys[0].Fingerprint);
    EXPECT_TRUE(
        TFSKeyStore::ReadKnownHosts("[127.0.0.1]:22 " + testsupport::readFile(key + ".pub"), read));
    EXPECT_EQ(read.Fingerprint, keys[0].Fingerprint);

    store.Import("mine", key);
    EXPECT_EQ(store.Keys().size(), 2);
    store.Generate("other", "ED25519", 256);
    EXPECT_THROW(store.Rename("mine", false, "other"), EFSError);
    store.Rename("mine", false, "renamed");
    store.Remove("example.org", true);
    QStringList names;
    for (const TFSKeyStore::Key &k : store.Keys())
        names << k.Name;
    EXPECT_EQ(names, QStringList({"other", "renamed"}));
}

} // namespace
