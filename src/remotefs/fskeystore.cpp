/*
 * Keeps SSH keys as files in one folder and uses libssh to generate, read and convert them. A
 * private key lies under its cleaned-up name, a server's public key as a text line in a file with
 * ".known" added. Operations that cannot do without the library call Ssh() first and report
 * failures as EFSError, while listing goes on without it and shows bare names. Imported and
 * exported keys pass through a libssh key handle, whose owner frees it on every way out.
 */
#include "remotefs/fskeystore.h"

#include "base/safefile.h"
#include "remotefs/fserror.h"
#include "remotefs/sshapi.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

// Owns one libssh key, which the import and generate calls fill in through the address of key. The
// destructor also runs when an EFSError is thrown. It must not be copied, since both copies would
// free the same handle.
struct KeyHolder
{
    ssh_key key = nullptr;
    ~KeyHolder()
    {
        if (key)
            SshApi()->ssh_key_free(key);
    }
};

// Makes a file name from a key name: "web/host:22" becomes "web_host_22". Different names can
// therefore lead to the same file, and an empty name becomes "_".
QString safeName(const QString &name)
{
    QString out;
    for (QChar c : name)
        out += (c.isLetterOrNumber() || c == QLatin1Char('.') || c == QLatin1Char('-') ||
                c == QLatin1Char('_'))
                   ? c
                   : QLatin1Char('_');
    return out.isEmpty() ? QStringLiteral("_") : out;
}

QString algorithmOf(ssh_key key)
{
    // The three ECDSA curves share one name, the same that Algorithms() offers; the curve shows in
    // the bit count instead.
    switch (SshApi()->ssh_key_type(key)) {
    case SSH_KEYTYPE_RSA:
        return QStringLiteral("RSA");
    case SSH_KEYTYPE_ED25519:
        return QStringLiteral("ED25519");
    case SSH_KEYTYPE_ECDSA_P256:
    case SSH_KEYTYPE_ECDSA_P384:
    case SSH_KEYTYPE_ECDSA_P521:
        return QStringLiteral("ECDSA");
    default:
        return QString::fromLatin1(SshApi()->ssh_key_type_to_char(SshApi()->ssh_key_type(key)));
    }
}

// Gives an empty string when the key cannot be hashed, which ReadKnownHosts uses to turn a key
// down.
QString fingerprintOf(ssh_key key)
{
    unsigned char *hash = nullptr;
    size_t length = 0;
    if (SshApi()->ssh_get_publickey_hash(key, SSH_PUBLICKEY_HASH_SHA256, &hash, &length) != 0)
        return {};
    char *text = SshApi()->ssh_get_fingerprint_hash(SSH_PUBLICKEY_HASH_SHA256, hash, length);
    const QString result = QString::fromUtf8(text);
    // The text and the hash were allocated by libssh and each has its own release function. The
    // QString above is already a copy.
    SshApi()->ssh_string_free_char(text);
    SshApi()->ssh_clean_pubkey_hash(&hash);
    return result;
}

// Reads one length-prefixed field of an SSH wire blob.
QByteArray wireField(const QByteArray &blob, int &at)
{
    // A cut-off length gives an empty field instead of a read past the end.
    if (at + 4 > blob.size())
        return {};
    const auto *p = reinterpret_cast<const unsigned char *>(blob.constData() + at);
    // The length is big-endian: bytes 0, 0, 0, 7 announce seven bytes. The first byte is widened
    // before the shift, so a value of 0x80 or more cannot turn the length negative.
    const qint64 length = (qint64(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
    at += 4;
    // The claimed length is checked against what is left before it is narrowed to int.
    if (length > blob.size() - at)
        return {};
    const QByteArray field = blob.mid(at, int(length));
    at += int(length);
    return field;
}

// The size follows from the type for all curves; only RSA has to be measured. 0 means that it is
// not known.
int bitsOf(ssh_key key)
{
    switch (SshApi()->ssh_key_type(key)) {
    case SSH_KEYTYPE_ED25519:
    case SSH_KEYTYPE_ECDSA_P256:
        return 256;
    case SSH_KEYTYPE_ECDSA_P384:
        return 384;
    case SSH_KEYTYPE_ECDSA_P521:
        return 521;
    case SSH_KEYTYPE_RSA:
        break;
    default:
        return 0;
    }
    // RSA: the modulus, the third field of the public blob.
    char *base64 = nullptr;
    if (SshApi()->ssh_pki_export_pubkey_base64(key, &base64) != SSH_OK)
        return 0;
    const QByteArray wire = QByteArray::fromBase64(base64);
    SshApi()->ssh_string_free_char(base64);
    int at = 0;
    // These two calls only move the position past the type name and the public exponent.
    wireField(wire, at);
    wireField(wire, at);
    QByteArray n = wireField(wire, at);
    // A number whose top bit is set carries a zero byte in front, which is not part of its size.
    int i = 0;
    while (i < n.size() && n[i] == 0)
        ++i;
    // An empty or all-zero modulus ends here. The loop below relies on that, as it needs a set bit
    // to stop.
    if (i == n.size())
        return 0;
    // Whole bytes are counted first, then the unused top bits are taken off. 256 bytes starting
    // with 0x80 give 2048; starting with 0x1F they give 2045, after three shifts.
    int bits = (n.size() - i) * 8;
    for (unsigned char top = uchar(n[i]); !(top & 0x80); top <<= 1)
        --bits;
    return bits;
}

// Fills only what the key itself tells; Name and Server stay as the caller set them. Ready is set
// even if the fingerprint came out empty.
void describe(ssh_key key, TFSKeyStore::Key &info)
{
    info.Algorithm = algorithmOf(key);
    info.Bits = bitsOf(key);
    info.Fingerprint = fingerprintOf(key);
    info.Private = SshApi()->ssh_key_is_private(key) == 1;
    info.Ready = true;
}

void makePrivate(const QString &file)
{
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
}

// Replaces the file as a whole: QSaveFile writes to a temporary file that takes the real name only
// in commit, so a failed write leaves the old content in place.
void writeText(const QString &file, const QByteArray &text, bool secret)
{
    QString linkError;
    if (!TSafeFile::keepLinkAside(file, &linkError))
        throw EFSError(linkError);
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        throw EFSError(QStringLiteral("Cannot write \"%1\": %2").arg(file, out.errorString()));
    // Permissions are narrowed before the text is written, so it does not lie in a file that
    // others may read.
    if (secret)
        out.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    // The result needs no check here, because commit fails after a write error.
    out.write(text);
    if (!out.commit())
        throw EFSError(QStringLiteral("Cannot write \"%1\": %2").arg(file, out.errorString()));
}

} // namespace

QStringList TFSKeyStore::Algorithms()
{
    return {QStringLiteral("ED25519"), QStringLiteral("ECDSA"), QStringLiteral("RSA")};
}

// Generate accepts only these sizes. Any name other than ECDSA and RSA gets 256, so Generate has
// to reject unknown names before it asks.
QList<int> TFSKeyStore::BitCounts(const QString &algorithm)
{
    if (algorithm == QLatin1String("ECDSA"))
        return {256, 384, 521};
    if (algorithm == QLatin1String("RSA"))
        return {2048, 3072, 4096};
    return {256};
}

TFSKeyStore::TFSKeyStore(const QString &folder)
    : m_folder(folder)
{
    // Only a folder created here has its permissions set to the owner alone; an existing one keeps
    // its own.
    if (!QDir(m_folder).exists()) {
        QDir().mkpath(m_folder);
        QFile::setPermissions(m_folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
}

// A private key "web" and a server key "web" can exist side by side, as "web" and "web.known".
QString TFSKeyStore::FileOf(const QString &name, bool server) const
{
    return m_folder + QLatin1Char('/') + safeName(name) +
           (server ? QStringLiteral(".known") : QString());
}

bool TFSKeyStore::ReadKnownHosts(const QByteArray &text, Key &key)
{
    // Without libssh no key is read (the reason is in the log).
    if (!SshApi())
        return false;
    // The first line that yields a usable key wins; unreadable ones are passed over.
    for (const QByteArray &raw : text.split('\n')) {
        const QByteArray line = raw.trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const QList<QByteArray> fields = line.simplified().split(' ');
        // A line needs host, key type and base64 data; further fields are ignored.
        if (fields.size() < 3)
            continue;
        // Made anew for each line, so a key that is turned down is freed before the next one is
        // tried.
        KeyHolder holder;
        const enum ssh_keytypes_e type = SshApi()->ssh_key_type_from_name(fields[1].constData());
        if (type == SSH_KEYTYPE_UNKNOWN || SshApi()->ssh_pki_import_pubkey_base64(
                                               fields[2].constData(), type, &holder.key) != SSH_OK)
            continue;
        // A blob the library takes but cannot hash (an RSA key of zero length, say)
        // is no key the user could check: the line is not read.
        Key read = key;
        // Working on a copy keeps the Name and Server that Keys() has set, and leaves the caller's
        // key untouched if the line is rejected.
        describe(holder.key, read);
        if (read.Fingerprint.isEmpty())
            continue;
        key = read;
        key.Private = false;
        return true;
    }
    return false;
}

// Files that hold no readable key are still listed, with little more than their name, so the user
// can see, rename or remove them. Names come from the files and so are the cleaned-up ones.
QList<TFSKeyStore::Key> TFSKeyStore::Keys() const
{
    QList<Key> keys;
    const QDir dir(m_folder);
    for (const QString &f : dir.entryList(QDir::Files, QDir::Name)) {
        Key key;
        const QString path = dir.filePath(f);
        if (f.endsWith(QLatin1String(".known"))) {
            // 6 is the length of ".known".
            key.Name = f.chopped(6);
            key.Server = true;
            QFile file(path);
            // At most 1 MiB is read, however large the file is.
            if (file.open(QIODevice::ReadOnly))
                ReadKnownHosts(file.read(1 << 20), key);
        } else if (f.endsWith(QLatin1String(".pub"))) {
            continue;
        } else {
            key.Name = f;
            KeyHolder holder;
            if (SshApi() &&
                SshApi()->ssh_pki_import_privkey_file(QFile::encodeName(path).constData(), nullptr,
                                                      nullptr, nullptr, &holder.key) == SSH_OK)
                describe(holder.key, key);
        }
        keys.append(key);
    }
    return keys;
}

// Makes a new private key and puts it in place of an existing one of that name. The work goes
// through a ".new" file, so a failed generation or export leaves the old key alone.
void TFSKeyStore::Generate(const QString &name, const QString &algorithm, int bits)
{
    Ssh();
    enum ssh_keytypes_e type = SSH_KEYTYPE_ED25519;
    if (algorithm == QLatin1String("RSA"))
        type = SSH_KEYTYPE_RSA;
    else if (algorithm == QLatin1String("ECDSA"))
        type = SSH_KEYTYPE_ECDSA;
    else if (algorithm != QLatin1String("ED25519"))
        throw EFSError(QStringLiteral("Unknown key algorithm \"%1\"").arg(algorithm));
    if (!BitCounts(algorithm).contains(bits))
        throw EFSError(
            QStringLiteral("%1 keys of %2 bits are not offered").arg(algorithm).arg(bits));
    KeyHolder holder;
    // ED25519 has one fixed size, so 0 is passed for it; for ECDSA the bit count selects the
    // curve.
    if (SshApi()->ssh_pki_generate(type, type == SSH_KEYTYPE_ED25519 ? 0 : bits, &holder.key) !=
        SSH_OK)
        throw EFSError(QStringLiteral("The key could not be generated"));
    const QString file = FileOf(name, false);
    const QString temp = file + QStringLiteral(".new");
    QFile::remove(temp);
    if (SshApi()->ssh_pki_export_privkey_file(holder.key, nullptr, nullptr, nullptr,
                                              QFile::encodeName(temp).constData()) != SSH_OK) {
        QFile::remove(temp);
        throw EFSError(QStringLiteral("Cannot write \"%1\"").arg(file));
    }
    // Done while the key still has its temporary name, so it is already private when it appears
    // under the real one.
    makePrivate(temp);
    // QFile::rename does not overwrite, so the old file has to go first.
    QFile::remove(file);
    if (!QFile::rename(temp, file))
        throw EFSError(QStringLiteral("Cannot write \"%1\"").arg(file));
}

// Tries the source as a private key first and as a public key only if that fails. The kind found
// decides which of the two files is written.
void TFSKeyStore::Import(const QString &name, const QString &source)
{
    Ssh();
    KeyHolder holder;
    const QByteArray path = QFile::encodeName(source);
    if (SshApi()->ssh_pki_import_privkey_file(path.constData(), nullptr, nullptr, nullptr,
                                              &holder.key) == SSH_OK) {
        const QString file = FileOf(name, false);
        // The source is already in memory at this point.
        QFile::remove(file);
        if (SshApi()->ssh_pki_export_privkey_file(holder.key, nullptr, nullptr, nullptr,
                                                  QFile::encodeName(file).constData()) != SSH_OK)
            throw EFSError(QStringLiteral("Cannot write \"%1\"").arg(file));
        makePrivate(file);
        return;
    }
    // A public key becomes a server key of that name.
    if (SshApi()->ssh_pki_import_pubkey_file(path.constData(), &holder.key) != SSH_OK)
        throw EFSError(QStringLiteral("\"%1\" holds no key this program can read").arg(source));
    char *base64 = nullptr;
    if (SshApi()->ssh_pki_export_pubkey_base64(holder.key, &base64) != SSH_OK)
        throw EFSError(QStringLiteral("The key of \"%1\" could not be read").arg(source));
    // Writes the three fields ReadKnownHosts expects. safeName leaves no space in the name, which
    // would shift the type and the data.
    const QByteArray line = safeName(name).toUtf8() + ' ' +
                            SshApi()->ssh_key_type_to_char(SshApi()->ssh_key_type(holder.key)) +
                            ' ' + base64 + '\n';
    SshApi()->ssh_string_free_char(base64);
    writeText(FileOf(name, true), line, true);
}

// Reads the key and writes it out again instead of copying the file, so a damaged one is reported
// before the target is removed.
void TFSKeyStore::ExportPrivate(const QString &name, const QString &file) const
{
    Ssh();
    KeyHolder holder;
    if (SshApi()->ssh_pki_import_privkey_file(QFile::encodeName(FileOf(name, false)).constData(),
                                              nullptr, nullptr, nullptr, &holder.key) != SSH_OK)
        throw EFSError(QStringLiteral("The private key \"%1\" cannot be read").arg(name));
    QFile::remove(file);
    if (SshApi()->ssh_pki_export_privkey_file(holder.key, nullptr, nullptr, nullptr,
                                              QFile::encodeName(file).constData()) != SSH_OK)
        throw EFSError(QStringLiteral("Cannot write \"%1\"").arg(file));
    // A private key leaves the store as private as it was in it.
    makePrivate(file);
}

// A private key of that name takes precedence, and its public half is exported; otherwise the
// server key is used.
void TFSKeyStore::ExportPublic(const QString &name, const QString &file) const
{
    Ssh();
    KeyHolder holder;
    const QString own = FileOf(name, false);
    if (QFile::exists(own)) {
        if (SshApi()->ssh_pki_import_privkey_file(QFile::encodeName(own).constData(), nullptr,
                                                  nullptr, nullptr, &holder.key) != SSH_OK)
            throw EFSError(QStringLiteral("The key \"%1\" cannot be read").arg(name));
    } else {
        QFile known(FileOf(name, true));
        if (!known.open(QIODevice::ReadOnly))
            throw EFSError(QStringLiteral("There is no key \"%1\"").arg(name));
        Key info;
        const QByteArray text = known.read(1 << 20);
        if (!ReadKnownHosts(text, info))
            throw EFSError(QStringLiteral("The key \"%1\" cannot be read").arg(name));
        for (const QByteArray &raw : text.split('\n')) {
            const QList<QByteArray> f = raw.simplified().split(' ');
            if (f.size() >= 3) {
                writeText(file, f[1] + ' ' + f[2] + '\n', false);
                return;
            }
        }
    }
    // Reached only with a key loaded from the private file. The other branch leaves by return or
    // exception, since text that ReadKnownHosts accepts has a line with three fields.
    char *base64 = nullptr;
    if (SshApi()->ssh_pki_export_pubkey_base64(holder.key, &base64) != SSH_OK)
        throw EFSError(QStringLiteral("The key \"%1\" cannot be read").arg(name));
    // Type, data and then the name as a comment: the usual one-line form of an OpenSSH public key.
    const QByteArray line =
        QByteArray(SshApi()->ssh_key_type_to_char(SshApi()->ssh_key_type(holder.key))) + ' ' +
        base64 + ' ' + safeName(name).toUtf8() + '\n';
    SshApi()->ssh_string_free_char(base64);
    writeText(file, line, false);
}

void TFSKeyStore::Rename(const QString &name, bool server, const QString &newName)
{
    const QString from = FileOf(name, server);
    const QString to = FileOf(newName, server);
    // Names that differ only in replaced characters, such as "a:b" and "a_b", mean the same file.
    // Without this return the check below would report the key as its own duplicate.
    if (from == to)
        return;
    if (QFile::exists(to))
        throw EFSError(QStringLiteral("A key \"%1\" exists already").arg(newName));
    if (!QFile::rename(from, to))
        throw EFSError(QStringLiteral("The key \"%1\" cannot be renamed").arg(name));
}

// A key that is already gone counts as removed; only a failed deletion is an error.
void TFSKeyStore::Remove(const QString &name, bool server)
{
    const QString file = FileOf(name, server);
    if (QFile::exists(file) && !QFile::remove(file))
        throw EFSError(QStringLiteral("The key \"%1\" cannot be deleted").arg(name));
}
