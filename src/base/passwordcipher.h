#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

// The cipher every stored password goes through: each byte of the password's
// UTF-8 text plus the code of the matching key character, modulo 256, the key
// repeated from its start. It only keeps passwords from showing as clear text.
class TPasswordCipher
{
public:
    // The key the program has always used; files written with it stay readable.
    static QString defaultKey();

    explicit TPasswordCipher(const QString &key = defaultKey());
    void setKey(const QString &key);
    QString key() const { return m_key; }

    QByteArray encode(const QByteArray &plain) const;
    QByteArray decode(const QByteArray &cipher) const;

    // Accounts file and workspace items: cipher bytes as upper-case hex digits.
    QString encodePassword(const QString &plain) const;
    QString decodePassword(const QString &stored) const;

    // Database connections: cipher bytes stored as the characters of the same
    // codes. Output XML cannot carry (control characters, from non-ASCII
    // passwords) is written as kHexMarker followed by the hex form instead.
    QString encodeRaw(const QString &plain) const;
    QString decodeRaw(const QString &stored) const;
    static constexpr QLatin1StringView kHexMarker{"\x7F"
                                                  "hex:"};

private:
    QByteArray m_keyBytes;
    QString m_key;
};

QString HexEncode(const QByteArray &data);
// 0..15 for a hex digit of either case, else -1.
int HexDigitValue(QChar c);
// Pairs of hex digits (either case); an odd final digit is ignored. When any pair
// is not hex the input's own bytes come back unchanged.
QByteArray HexDecode(const QString &text);

// The callbacks other units use; empty (plain hexadecimal then) while no main
// window has installed them.
using TPasswordCallback = std::function<QString(const QString &)>;
extern TPasswordCallback PasswordEncoder;
extern TPasswordCallback PasswordDecoder;
// Installs the callbacks over a cipher that outlives them; nullptr clears them.
void InstallPasswordCallbacks(const TPasswordCipher *cipher);
