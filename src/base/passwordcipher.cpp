/*
 * Turns passwords into stored text and back by adding key bytes to their UTF-8 bytes, and offers
 * the hex form through two global callbacks. A password goes from text to UTF-8, through encode,
 * then to hex digits or Latin-1 characters; reading runs the same steps backwards. Both directions
 * must use the same key, as nothing in the stored text tells which key wrote it.
 */
#include "base/passwordcipher.h"

TPasswordCallback PasswordEncoder;
TPasswordCallback PasswordDecoder;

QString TPasswordCipher::defaultKey()
{
    return QStringLiteral("v8m3lq");
}

TPasswordCipher::TPasswordCipher(const QString &key)
{
    setKey(key);
}

void TPasswordCipher::setKey(const QString &key)
{
    // An empty key would leave passwords in clear: fall back to the built-in one.
    m_key = key.isEmpty() ? defaultKey() : key;
    m_keyBytes = m_key.toUtf8();
}

QByteArray TPasswordCipher::encode(const QByteArray &plain) const
{
    // The sum wraps at 256 and decode undoes it: 200 with key byte 100 gives 300, kept as 44, and
    // 44 - 100 = -56 masks back to 200. The modulo needs at least one key byte, which setKey
    // ensures.
    QByteArray out(plain.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < plain.size(); ++i)
        out[i] = char((uchar(plain[i]) + uchar(m_keyBytes[i % m_keyBytes.size()])) & 0xFF);
    return out;
}

QByteArray TPasswordCipher::decode(const QByteArray &cipher) const
{
    QByteArray out(cipher.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < cipher.size(); ++i)
        out[i] = char((uchar(cipher[i]) - uchar(m_keyBytes[i % m_keyBytes.size()])) & 0xFF);
    return out;
}

QString TPasswordCipher::encodePassword(const QString &plain) const
{
    return HexEncode(encode(plain.toUtf8()));
}

QString TPasswordCipher::decodePassword(const QString &stored) const
{
    return QString::fromUtf8(decode(HexDecode(stored)));
}

QString TPasswordCipher::encodeRaw(const QString &plain) const
{
    const QByteArray bytes = encode(plain.toUtf8());
    // One such byte sends the whole password to hex. As 0x7F is among them, raw output never
    // begins with kHexMarker, so decodeRaw can tell the two forms apart.
    for (char c : bytes)
        if (uchar(c) < 0x20 || uchar(c) == 0x7F)
            return kHexMarker + HexEncode(bytes);
    return QString::fromLatin1(bytes);
}

QString TPasswordCipher::decodeRaw(const QString &stored) const
{
    if (stored.startsWith(kHexMarker))
        return QString::fromUtf8(decode(HexDecode(stored.mid(kHexMarker.size()))));
    return QString::fromUtf8(decode(stored.toLatin1()));
}

QString HexEncode(const QByteArray &data)
{
    return QString::fromLatin1(data.toHex().toUpper());
}

int HexDigitValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return int(u - '0');
    if (u >= 'a' && u <= 'f')
        return int(u - 'a' + 10);
    if (u >= 'A' && u <= 'F')
        return int(u - 'A' + 10);
    return -1;
}

QByteArray HexDecode(const QString &text)
{
    QByteArray out;
    out.reserve(text.size() / 2);
    for (qsizetype i = 0; i + 1 < text.size(); i += 2) {
        const int hi = HexDigitValue(text[i]);
        const int lo = HexDigitValue(text[i + 1]);
        if (hi < 0 || lo < 0)
            return text.toUtf8();
        // The pair "4a" gives 4 * 16 + 10 = 74.
        out.append(char(hi * 16 + lo));
    }
    return out;
}

void InstallPasswordCallbacks(const TPasswordCipher *cipher)
{
    if (!cipher) {
        PasswordEncoder = nullptr;
        PasswordDecoder = nullptr;
        return;
    }
    // The callbacks hold the pointer, so a later setKey on that cipher takes effect without
    // installing them again.
    PasswordEncoder = [cipher](const QString &plain) { return cipher->encodePassword(plain); };
    PasswordDecoder = [cipher](const QString &stored) { return cipher->decodePassword(stored); };
}
