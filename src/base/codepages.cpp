/*
 * Keeps the table of 8-bit code pages, the active choice among them, and the conversions that use
 * it. CodePageCharset turns a number into the converter name that the probing, decoding and
 * encoding here rely on. The active page is a shared atomic in which 0 means "not chosen";
 * ActiveCodePage resolves that to the start page taken from the locale. The conversions resolve a
 * code page of 0 the same way, so a change of the active page affects later calls that name no
 * page.
 */
#include "base/codepages.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <atomic>
#include <clocale>

namespace {

std::atomic<int> g_activeCodePage{0};

// Brings spellings of one charset to a common form: "ISO-8859-15" and "iso8859_15" both become
// "iso885915", and "CP1252" becomes "windows1252", as "windows-1252" does.
QByteArray normalisedCharset(QByteArray name)
{
    name = name.toLower();
    name.replace("-", "").replace("_", "");
    if (name.startsWith("cp"))
        name = "windows" + name.mid(2);
    return name;
}

int localeCodePage()
{
    // Only an 8-bit locale charset that the table knows is taken; UTF-8 locales
    // (the usual case on Linux) fall back to Western European.
    const char *lc = std::setlocale(LC_CTYPE, nullptr);
    const QByteArray locale = lc ? QByteArray(lc) : QByteArray();
    const qsizetype dot = locale.indexOf('.');
    if (dot < 0)
        return 1252;
    QByteArray charset = locale.mid(dot + 1);
    // A modifier may follow the charset: "de_DE.ISO-8859-15@euro" is cut to "ISO-8859-15", which
    // matches row 28605.
    const qsizetype at = charset.indexOf('@');
    if (at >= 0)
        charset.truncate(at);
    const QByteArray wanted = normalisedCharset(charset);
    for (const TEncodingRecord &r : CodePageTable()) {
        // Row 0 has an empty charset name and would match a locale that ends in its dot, so it is
        // skipped.
        if (r.number != 0 && normalisedCharset(CodePageCharset(r.number)) == wanted)
            return r.number;
    }
    return 1252;
}

} // namespace

const QList<TEncodingRecord> &CodePageTable()
{
    static const QList<TEncodingRecord> table = {
        {0, "(System default)"},
        {28591, "ISO 8859-1 Latin 1; Western European"},
        {28592, "ISO 8859-2 Central European"},
        {28593, "ISO 8859-3 Latin 3"},
        {28594, "ISO 8859-4 Baltic"},
        {28595, "ISO 8859-5 Cyrillic"},
        {28596, "ISO 8859-6 Arabic"},
        {28597, "ISO 8859-7 Greek"},
        {28598, "ISO 8859-8 Hebrew"},
        {28599, "ISO 8859-9 Turkish"},
        {28603, "ISO 8859-13 Estonian"},
        {28605, "ISO 8859-15 Latin 9"},
        {1250, "Windows-1250 Central European"},
        {1251, "Windows-1251 Cyrillic"},
        {1252, "Windows-1252 Western European"},
        {1253, "Windows-1253 Greek"},
        {1254, "Windows-1254 Turkish"},
        {1255, "Windows-1255 Hebrew"},
        {1256, "Windows-1256 Arabic"},
        {1257, "Windows-1257 Baltic)"},
        {1258, "Windows-1258 Vietnamese"},
    };
    return table;
}

// Both lists are emptied and filled in step, so one index serves for a name and its number.
void FillCodePageList(QStringList &names, QList<int> &numbers)
{
    names.clear();
    numbers.clear();
    for (const TEncodingRecord &r : CodePageTable()) {
        names << QString::fromLatin1(r.name);
        numbers << r.number;
    }
}

QByteArray CodePageCharset(int codePage)
{
    // The last digit carries the part number: 28592 - 28590 gives "ISO-8859-2". Parts 13 and 15
    // are named singly below because the numbers between them are not in the table.
    if (codePage >= 28591 && codePage <= 28599)
        return "ISO-8859-" + QByteArray::number(codePage - 28590);
    if (codePage == 28603)
        return "ISO-8859-13";
    if (codePage == 28605)
        return "ISO-8859-15";
    if (codePage >= 1250 && codePage <= 1258)
        return "windows-" + QByteArray::number(codePage);
    // 0 and unknown numbers have no charset; callers must resolve 0 through ActiveCodePage first.
    return {};
}

QString AnsiEncodingName(int codePage)
{
    if (codePage == 0)
        codePage = ActiveCodePage();
    if (codePage == 1252)
        return QStringLiteral("Latin-1/Windows-1252");
    if (codePage >= 1250 && codePage <= 1258)
        return QStringLiteral("Windows-%1").arg(codePage);
    return QString::fromLatin1(CodePageCharset(codePage));
}

const QList<int> &InstalledCodePages()
{
    static const QList<int> installed = [] {
        QList<int> list;
        for (const TEncodingRecord &r : CodePageTable()) {
            if (r.number == 0)
                continue;
            // The decoder is valid only if Qt finds a converter of that name, which can differ
            // from system to system.
            QStringDecoder probe(CodePageCharset(r.number).constData());
            if (probe.isValid())
                list << r.number;
        }
        return list;
    }();
    return installed;
}

int StartCodePage()
{
    // Worked out on the first call and then fixed, so a later change of locale does not move it.
    static const int start = localeCodePage();
    return start;
}

bool SetActiveCodePage(int codePage)
{
    if (codePage == 0) {
        // 0 is stored as it is and resolved on reading.
        g_activeCodePage = 0;
        return true;
    }
    if (!InstalledCodePages().contains(codePage))
        return false;
    g_activeCodePage = codePage;
    return true;
}

int ActiveCodePage()
{
    // One read into a local, so that the test and the result see the same value even if another
    // thread sets the page in between.
    const int cp = g_activeCodePage;
    return cp == 0 ? StartCodePage() : cp;
}

QString DecodeAnsi(const QByteArray &bytes, int codePage)
{
    QStringDecoder decoder(CodePageCharset(codePage ? codePage : ActiveCodePage()).constData(),
                           QStringConverter::Flag::Stateless);
    // Without a converter the bytes are taken as Latin-1, which has a character for every byte
    // value, so decoding still yields text.
    if (!decoder.isValid())
        return QString::fromLatin1(bytes);
    return decoder.decode(bytes);
}

QByteArray EncodeAnsi(const QString &text, int codePage, bool *lossless, qsizetype *firstBad)
{
    const QByteArray charset = CodePageCharset(codePage ? codePage : ActiveCodePage());
    if (lossless)
        *lossless = true;
    // Stateless makes half a surrogate pair at the end an error instead of something held back for
    // a next call.
    QStringEncoder whole(charset.constData(), QStringConverter::Flag::Stateless);
    QByteArray out = whole.encode(text);
    if (!whole.hasError())
        return out;
    if (lossless)
        *lossless = false;
    if (firstBad) {
        // Find the first character without a byte; only done on the failure path.
        *firstBad = -1;
        // Each character is tried with a fresh encoder, so an earlier error cannot colour the
        // result. For "aЖ" in Windows-1252, "a" passes and *firstBad becomes 1.
        for (qsizetype i = 0; i < text.size(); ++i) {
            const qsizetype len = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
            QStringEncoder one(charset.constData(), QStringConverter::Flag::Stateless);
            const QByteArray ignored = one.encode(QStringView(text).mid(i, len));
            Q_UNUSED(ignored);
            if (one.hasError()) {
                *firstBad = i;
                break;
            }
            // A surrogate pair is tested as one character and takes two steps; the loop's own ++i
            // makes the other one.
            i += len - 1;
        }
    }
    return out;
}
