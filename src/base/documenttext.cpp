#include "base/documenttext.h"

#include "base/codepages.h"

#include <QLocale>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringEncoder>

#include <cstring>

namespace DocumentText {

namespace {

constexpr qsizetype kUtf8Window = 16384;
constexpr char16_t kLineSeparator = 0x2028;

bool inRange(uchar c, uchar lo, uchar hi)
{
    return c >= lo && c <= hi;
}

bool hasPrefix(const QByteArray &data, qsizetype from, const char *prefix, qsizetype len)
{
    return data.size() - from >= len && memcmp(data.constData() + from, prefix, len) == 0;
}

// Strict decoding: an invalid sequence makes the whole load fail, so that the
// caller can fall back to ANSI instead of losing bytes. The mark has been taken off
// by the caller already: a U+FEFF that follows it is text and must stay.
bool decodeStrict(const QByteArray &bytes, QStringConverter::Encoding enc, QString *out)
{
    QStringDecoder decoder(enc, QStringConverter::Flag::Stateless
                                    | QStringConverter::Flag::ConvertInitialBom);
    *out = decoder.decode(bytes);
    // The decoder turns an odd byte at the end into U+FFFD without an error.
    const bool utf16 = enc == QStringConverter::Utf16LE || enc == QStringConverter::Utf16BE;
    return !decoder.hasError() && !(utf16 && bytes.size() % 2 != 0);
}

quint16 unitAt(const uchar *b, qsizetype index, bool le)
{
    const uchar lo = b[2 * index + (le ? 0 : 1)];
    const uchar hi = b[2 * index + (le ? 1 : 0)];
    return quint16(hi << 8 | lo);
}

// UTF-16 without a mark, told by its first two units. Latin text has a zero high
// byte. A line separator (how a document with U+2028 breaks is written) may stand
// in either place, and when it stands first it may have taken the place of a CR LF,
// so that the unit after it can be any character. As "( " and " (" also begin plain
// 8-bit text, a zero byte further on must then show that this is not such text.
bool looksLikeUtf16(const QByteArray &data, bool le)
{
    if (data.size() < 4)
        return false;
    const auto *b = reinterpret_cast<const uchar *>(data.constData());
    const quint16 first = unitAt(b, 0, le);
    const quint16 second = unitAt(b, 1, le);
    if (first < 0x100 && second < 0x100)
        return true;
    const bool separator = first == kLineSeparator
                           || (first < 0x100 && second == kLineSeparator);
    const qsizetype window = std::min(data.size(), kUtf8Window);
    return separator && memchr(b, 0, size_t(window)) != nullptr;
}

bool isSevenBit(const QByteArray &data)
{
    for (const char ch : data)
        if (uchar(ch) >= 0x80)
            return false;
    return true;
}

} // namespace

bool IsUtf8(const QByteArray &data, qsizetype from, bool *withBom)
{
    if (withBom)
        *withBom = false;
    if (hasPrefix(data, from, "\xEF\xBB\xBF", 3)) {
        if (withBom)
            *withBom = true;
        return true;
    }
    const auto *p = reinterpret_cast<const uchar *>(data.constData());
    const qsizetype end = std::min(data.size(), from + kUtf8Window);
    qsizetype i = from;
    while (i < end) {
        const uchar c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        int trail = 0;
        uchar lo = 0x80, hi = 0xBF; // bounds of the second byte
        if (inRange(c, 0xC2, 0xDF)) {
            trail = 1;
        } else if (c == 0xE0) {
            trail = 2, lo = 0xA0;
        } else if (c == 0xED) {
            trail = 2, hi = 0x9F;
        } else if (inRange(c, 0xE1, 0xEC) || inRange(c, 0xEE, 0xEF)) {
            trail = 2;
        } else if (c == 0xF0) {
            trail = 3, lo = 0x90;
        } else if (inRange(c, 0xF1, 0xF3)) {
            trail = 3;
        } else if (c == 0xF4) {
            trail = 3, hi = 0x8F;
        } else {
            return false;
        }
        // A sequence that straddles the end of the window is judged by the bytes
        // that really follow; only the end of the data cuts it off.
        if (i + trail >= data.size())
            return false;
        if (!inRange(p[i + 1], lo, hi))
            return false;
        for (int k = 2; k <= trail; ++k) {
            if (!inRange(p[i + k], 0x80, 0xBF))
                return false;
        }
        return true;
    }
    return false;
}

int GuessEncoding(const QByteArray &data, qsizetype from, bool *withBom)
{
    bool bom = false;
    int encoding = encAnsi;
    if (IsUtf8(data, from, &bom)) {
        encoding = encUtf8;
    } else if (data.size() - from >= 2) {
        if (hasPrefix(data, from, "\xFF\xFE", 2)) {
            encoding = encUtf16LE;
            bom = true;
        } else if (hasPrefix(data, from, "\xFE\xFF", 2)) {
            encoding = encUtf16BE;
            bom = true;
        }
    }
    if (withBom)
        *withBom = bom;
    return encoding;
}

QString SplitLines(const QString &raw, int *style, TLineBreaks *others)
{
    QString text;
    text.reserve(raw.size());
    // The break of every line, to find the most frequent one and the exceptions.
    QList<uchar> breaks;
    qsizetype counts[4] = {0, 0, 0, 0};
    const qsizetype n = raw.size();
    const QChar *p = raw.constData();
    qsizetype runStart = 0;
    auto lineEnds = [&](qsizetype at, int kind) {
        text.append(p + runStart, at - runStart);
        text += u'\n';
        breaks.append(uchar(kind));
        ++counts[kind];
    };
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = p[i].unicode();
        if (c == u'\r') {
            if (i + 1 < n && p[i + 1] == u'\n') {
                lineEnds(i, lbWindows);
                ++i;
            } else {
                lineEnds(i, lbMac);
            }
            runStart = i + 1;
        } else if (c == u'\n') {
            lineEnds(i, lbUnix);
            runStart = i + 1;
        } else if (c == kLineSeparator) {
            lineEnds(i, lbUnicode);
            runStart = i + 1;
        }
    }
    text.append(p + runStart, n - runStart);
    if (others)
        others->clear();
    if (breaks.isEmpty())
        return text;
    int best = lbWindows;
    for (int k = lbWindows; k <= lbUnicode; ++k)
        if (counts[k] > counts[best])
            best = k;
    if (style)
        *style = best;
    if (others && counts[best] != breaks.size()) {
        for (qsizetype line = 0; line < breaks.size(); ++line)
            if (breaks.at(line) != best)
                others->append({line, int(breaks.at(line))});
    }
    return text;
}

namespace {
// Bytes a text file does not hold: NUL and the C0 controls other than tab, line
// breaks, form feed, escape and the DOS end-of-file mark.
bool hasBinaryBytes(const QByteArray &data, bool nulOnly)
{
    for (const char ch : data) {
        const auto b = uchar(ch);
        if (b == 0)
            return true;
        if (!nulOnly && b < 0x20 && b != '\t' && b != '\n' && b != '\r' && b != '\f'
            && b != 0x1B && b != 0x1A && b != '\v')
            return true;
    }
    return false;
}
} // namespace

TDecodedText Decode(const QByteArray &data, const TTextLoadOptions &options)
{
    TDecodedText result;
    result.encoding = options.defaultEncoding;
    result.withBom = options.defaultWithBom;
    result.lineBreak = options.defaultLineBreak;
    const int codePage = options.codePage;
    QString raw;

    if (!options.detectEncoding) {
        // The plain load still honours a byte-order mark; the text is written back
        // as ANSI.
        result.encoding = encAnsi;
        result.withBom = false;
        if (hasPrefix(data, 0, "\xEF\xBB\xBF", 3)
            && decodeStrict(data.mid(3), QStringConverter::Utf8, &raw)) {
            // decoded above
        } else if (hasPrefix(data, 0, "\xFF\xFE", 2)
                   && decodeStrict(data.mid(2), QStringConverter::Utf16LE, &raw)) {
        } else if (hasPrefix(data, 0, "\xFE\xFF", 2)
                   && decodeStrict(data.mid(2), QStringConverter::Utf16BE, &raw)) {
        } else {
            raw = DecodeAnsi(data, codePage);
            result.binary = hasBinaryBytes(data, false);
        }
        result.text = SplitLines(raw, &result.lineBreak, &result.otherBreaks);
        return result;
    }

    bool bom = false;
    int encoding = GuessEncoding(data, 0, &bom);
    const qsizetype n = std::min<qsizetype>(data.size(), 4);
    if (encoding != encAnsi)
        bom = n >= 2 && (hasPrefix(data, 0, "\xFF\xFE", 2) || hasPrefix(data, 0, "\xFE\xFF", 2));
    if (encoding == encAnsi && n == 4) {
        if (looksLikeUtf16(data, true))
            encoding = encUtf16LE;
        else if (looksLikeUtf16(data, false))
            encoding = encUtf16BE;
    }
    if (options.defaultEncoding == encUtf8 && options.forceUtf8 && encoding == encAnsi && !bom)
        encoding = encUtf8;
    // 7-bit text is both UTF-8 and ANSI: it keeps the default, so that a character
    // typed later is written as a new document's would be.
    if (options.defaultEncoding == encUtf8 && encoding == encAnsi && isSevenBit(data))
        encoding = encUtf8;

    switch (encoding) {
    case encUtf16LE:
    case encUtf16BE: {
        const bool le = encoding == encUtf16LE;
        const char *mark = le ? "\xFF\xFE" : "\xFE\xFF";
        const QByteArray body = hasPrefix(data, 0, mark, 2) ? data.mid(2) : data;
        if (!decodeStrict(body, le ? QStringConverter::Utf16LE : QStringConverter::Utf16BE,
                          &raw)) {
            // An odd byte at the end or a broken surrogate pair: every byte is kept
            // by loading the file as ANSI instead.
            bom = false;
            encoding = encAnsi;
            raw = DecodeAnsi(data, codePage);
        }
        break;
    }
    case encUtf8: {
        bom = hasPrefix(data, 0, "\xEF\xBB\xBF", 3);
        const QByteArray body = bom ? data.mid(3) : data;
        if (!decodeStrict(body, QStringConverter::Utf8, &raw)) {
            // Not UTF-8 after all (taken for it by "Load as UTF-8", or broken
            // further on): load as ANSI so that no byte is lost.
            bom = false;
            encoding = encAnsi;
            raw = DecodeAnsi(data, codePage);
        }
        break;
    }
    default:
        raw = DecodeAnsi(data, codePage);
        break;
    }
    result.encoding = encoding;
    result.withBom = bom;
    if (encoding == encAnsi)
        result.binary = hasBinaryBytes(data, false);
    else if (encoding == encUtf8)
        result.binary = hasBinaryBytes(data, true);
    result.text = SplitLines(raw, &result.lineBreak, &result.otherBreaks);
    return result;
}

TEncodedText Encode(const QString &text, int encoding, bool withBom, int lineBreak,
                    bool detectEncoding, int codePage, const TLineBreaks &others)
{
    static const char16_t *breaks[] = {u"\r\n", u"\n", u"\r", u"\u2028"};
    auto breakText = [](int style) {
        return QStringView(breaks[style >= lbWindows && style <= lbUnicode ? style : lbUnix]);
    };
    QString joined;
    if (others.isEmpty()) {
        joined = text;
        if (lineBreak != lbUnix && lineBreak >= lbWindows && lineBreak <= lbUnicode)
            joined.replace(QChar(u'\n'), breakText(lineBreak).toString());
    } else {
        joined.reserve(text.size() + text.size() / 16);
        qsizetype line = 0;
        qsizetype from = 0;
        auto other = others.cbegin();
        for (qsizetype i = text.indexOf(u'\n'); i >= 0; i = text.indexOf(u'\n', from)) {
            joined += QStringView(text).mid(from, i - from);
            while (other != others.cend() && other->line < line)
                ++other;
            const bool own = other != others.cend() && other->line == line;
            joined += breakText(own ? other->style : lineBreak);
            from = i + 1;
            ++line;
        }
        joined += QStringView(text).mid(from);
    }

    TEncodedText out;
    if (!detectEncoding)
        encoding = encAnsi;
    switch (encoding) {
    case encUtf8:
        if (withBom)
            out.bytes = "\xEF\xBB\xBF";
        out.bytes += joined.toUtf8();
        break;
    case encUtf16LE:
    case encUtf16BE: {
        const bool le = encoding == encUtf16LE;
        if (withBom)
            out.bytes = le ? QByteArray("\xFF\xFE", 2) : QByteArray("\xFE\xFF", 2);
        QStringEncoder enc(le ? QStringConverter::Utf16LE : QStringConverter::Utf16BE,
                           QStringConverter::Flag::Stateless);
        out.bytes += enc.encode(joined);
        break;
    }
    default:
        out.bytes = EncodeAnsi(joined, codePage, &out.lossless);
        if (!out.lossless) // locate it in the text the editor holds, for the message
            EncodeAnsi(text, codePage, nullptr, &out.firstBad);
        break;
    }
    return out;
}

QString RefreshTimestamps(const QString &line, const QString &now)
{
    static const QString pairOpen = QStringLiteral("<!-- Velmora :: Timestamp -->");
    static const QString pairClose = QStringLiteral("<!-- /Timestamp -->");
    static const QString bracketOpen = QStringLiteral("<!-- Velmora :: Timestamp [");
    static const QString bracketClose = QStringLiteral("] -->");
    static const QRegularExpression re(
        QStringLiteral("(%1.*?%2)|(%3.+?%4)")
            .arg(QRegularExpression::escape(pairOpen), QRegularExpression::escape(pairClose),
                 QRegularExpression::escape(bracketOpen),
                 QRegularExpression::escape(bracketClose)));
    auto it = re.globalMatch(line);
    if (!it.hasNext())
        return line;
    QString out;
    qsizetype last = 0;
    bool pairForm = false;
    bool first = true;
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        if (first) {
            pairForm = m.capturedStart(1) >= 0;
            first = false;
        }
        out += QStringView(line).mid(last, m.capturedStart() - last);
        out += pairForm ? pairOpen + now + pairClose : bracketOpen + now + bracketClose;
        last = m.capturedEnd();
    }
    out += QStringView(line).mid(last);
    return out;
}

QString TrimLine(const QString &line, int mode)
{
    qsizetype start = 0;
    qsizetype end = line.size();
    if (mode == trimBoth || mode == trimLeft) {
        while (start < end && line.at(start).unicode() <= 32)
            ++start;
    }
    if (mode == trimBoth || mode == trimRight) {
        while (end > start && line.at(end - 1).unicode() <= 32)
            --end;
    }
    return line.mid(start, end - start);
}

QString TimestampText(const QDateTime &moment)
{
    const QLocale locale = QLocale::system();
    return locale.toString(moment.date(), QLocale::ShortFormat) + u' '
           + locale.toString(moment.time(), QLocale::LongFormat);
}

} // namespace DocumentText
