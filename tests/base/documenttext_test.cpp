#include "base/codepages.h"
#include "base/documenttext.h"

#include "testsupport.h"

#include <gtest/gtest.h>

using namespace DocumentText;

namespace {

struct FixtureCase
{
    const char *file;
    int encoding;
    bool bom;
    int style;
};

const QString kUnicodeText =
    QStringLiteral("<?php\necho 'Gr\u00fc\u00dfe, caf\u00e9 \u2013 na\u00efve';\n// "
                   "\u00fcn\u00efc\u00f6d\u00e9 \u2713\n");
const QString kAnsiText =
    QStringLiteral("<?php\necho 'Gr\u00fc\u00dfe, caf\u00e9 \u2013 na\u00efve';\n// \u20ac sign\n");

TTextLoadOptions ansiDefaults()
{
    TTextLoadOptions o;
    o.defaultEncoding = encAnsi;
    o.codePage = 1252;
    return o;
}

} // namespace

// Every encoding, with and without a mark, in every line-break style: the load
// detects what the file is, and saving what was loaded gives the same bytes.
TEST(DocumentText, FixturesRoundTripByteExact)
{
    const FixtureCase cases[] = {
        {"utf8-bom-crlf.txt", encUtf8, true, lbWindows},
        {"utf8-bom-lf.txt", encUtf8, true, lbUnix},
        {"utf8-bom-cr.txt", encUtf8, true, lbMac},
        {"utf8-bom-ls.txt", encUtf8, true, lbUnicode},
        {"utf8-nobom-crlf.txt", encUtf8, false, lbWindows},
        {"utf8-nobom-lf.txt", encUtf8, false, lbUnix},
        {"utf8-nobom-cr.txt", encUtf8, false, lbMac},
        {"utf8-nobom-ls.txt", encUtf8, false, lbUnicode},
        {"utf16le-bom-crlf.txt", encUtf16LE, true, lbWindows},
        {"utf16le-bom-lf.txt", encUtf16LE, true, lbUnix},
        {"utf16le-bom-cr.txt", encUtf16LE, true, lbMac},
        {"utf16le-nobom-crlf.txt", encUtf16LE, false, lbWindows},
        {"utf16le-nobom-lf.txt", encUtf16LE, false, lbUnix},
        {"utf16le-nobom-cr.txt", encUtf16LE, false, lbMac},
        {"utf16be-bom-crlf.txt", encUtf16BE, true, lbWindows},
        {"utf16be-bom-lf.txt", encUtf16BE, true, lbUnix},
        {"utf16be-bom-cr.txt", encUtf16BE, true, lbMac},
        {"utf16be-nobom-crlf.txt", encUtf16BE, false, lbWindows},
        {"utf16be-nobom-lf.txt", encUtf16BE, false, lbUnix},
        {"utf16be-nobom-cr.txt", encUtf16BE, false, lbMac},
        {"ansi1252-crlf.txt", encAnsi, false, lbWindows},
        {"ansi1252-lf.txt", encAnsi, false, lbUnix},
        {"ansi1252-cr.txt", encAnsi, false, lbMac},
    };
    for (const FixtureCase &c : cases) {
        SCOPED_TRACE(c.file);
        const QByteArray bytes =
            testsupport::readFile(testsupport::fixture(QStringLiteral("app/encodings/") + c.file));
        ASSERT_FALSE(bytes.isEmpty());
        const TDecodedText d = Decode(bytes, ansiDefaults());
        EXPECT_EQ(d.encoding, c.encoding);
        EXPECT_EQ(d.withBom, c.bom);
        EXPECT_EQ(d.lineBreak, c.style);
        EXPECT_EQ(d.text, c.encoding == encAnsi ? kAnsiText : kUnicodeText);
        const TEncodedText e = Encode(d.text, d.encoding, d.withBom, d.lineBreak, true, 1252);
        EXPECT_TRUE(e.lossless);
        EXPECT_EQ(e.bytes, bytes);
    }
}

TEST(DocumentText, DetectionTable)
{
    struct Row
    {
        const char *name;
        QByteArray bytes;
        bool forceUtf8;
        int encoding;
        bool bom;
        QString text;
    };
    const Row rows[] = {
        // 7-bit text is UTF-8 as much as ANSI: it keeps the default.
        {"pure 7-bit takes the default", "abc\r\n", false, encUtf8, false, "abc\n"},
        {"pure 7-bit forced to UTF-8", "abc\r\n", true, encUtf8, false, "abc\n"},
        {"stray E9 is ANSI", "caf\xE9 ok", false, encAnsi, false, QStringLiteral("caf\u00e9 ok")},
        {"stray E9 forced stays ANSI", "caf\xE9 ok", true, encAnsi, false,
         QStringLiteral("caf\u00e9 ok")},
        {"short forced invalid is not lost", "a\xE9", true, encAnsi, false,
         QStringLiteral("a\u00e9")},
        {"UTF-8 after 7-bit", "ab\xC3\xA9", false, encUtf8, false, QStringLiteral("ab\u00e9")},
        {"overlong C0 is malformed", "x\xC0\xAFy", false, encAnsi, false,
         QStringLiteral("x\u00c0\u00afy")},
        {"surrogate ED A0 is malformed", "\xED\xA0\x80", false, encAnsi, false,
         QStringLiteral("\u00ed\u00a0\u20ac")},
        {"UTF-8 mark", "\xEF\xBB\xBFhi", false, encUtf8, true, "hi"},
        {"UTF-16 LE mark", QByteArray("\xFF\xFEh\0i\0", 6), false, encUtf16LE, true, "hi"},
        {"UTF-16 BE mark", QByteArray("\xFE\xFF\0h\0i", 6), false, encUtf16BE, true, "hi"},
        {"UTF-16 LE zero bytes", QByteArray("h\0i\0", 4), false, encUtf16LE, false, "hi"},
        {"UTF-16 BE zero bytes", QByteArray("\0h\0i", 4), false, encUtf16BE, false, "hi"},
        {"empty file", "", false, encUtf8, false, ""},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        TTextLoadOptions o;
        o.defaultEncoding = encUtf8;
        o.forceUtf8 = r.forceUtf8;
        o.codePage = 1252;
        const TDecodedText d = Decode(r.bytes, o);
        EXPECT_EQ(d.encoding, r.encoding);
        EXPECT_EQ(d.withBom, r.bom);
        EXPECT_EQ(d.text, r.text);
    }
}

// A U+FEFF right after the mark is a character of the text, not a second mark.
TEST(DocumentText, CharacterAfterTheMarkIsKept)
{
    struct Row
    {
        const char *name;
        QByteArray bytes;
        int encoding;
        QString text;
    };
    const Row rows[] = {
        {"UTF-16 BE", QByteArray("\xFE\xFF\xFE\xFF\xFE\xFF", 6), encUtf16BE,
         QStringLiteral("\uFEFF\uFEFF")},
        {"UTF-16 LE", QByteArray("\xFF\xFE\xFF\xFE" "a\0", 6), encUtf16LE,
         QStringLiteral("\uFEFFa")},
        {"UTF-8", "\xEF\xBB\xBF\xEF\xBB\xBF" "a", encUtf8, QStringLiteral("\uFEFFa")},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        const TDecodedText d = Decode(r.bytes, ansiDefaults());
        EXPECT_EQ(d.encoding, r.encoding);
        EXPECT_TRUE(d.withBom);
        EXPECT_EQ(d.text, r.text);
        EXPECT_EQ(Encode(d.text, d.encoding, d.withBom, d.lineBreak, true, 1252).bytes,
                  r.bytes);
    }
}

// UTF-16 written without a mark opens as UTF-16 again, also when its line separators
// stand among the first two characters.
TEST(DocumentText, Utf16WithoutMarkReopensAsWritten)
{
    const QString texts[] = {
        QStringLiteral("A\nB\nC"),
        QStringLiteral("\nA"),
        QStringLiteral("\n\nA"),
        QStringLiteral("\n\u4141\nA"), // a CR LF at the start became one separator
    };
    for (const QString &text : texts) {
        for (const int encoding : {encUtf16LE, encUtf16BE}) {
            SCOPED_TRACE(qPrintable(text + QString::number(encoding)));
            const TEncodedText e = Encode(text, encoding, false, lbUnicode, true, 1252);
            const TDecodedText d = Decode(e.bytes, ansiDefaults());
            EXPECT_EQ(d.encoding, encoding);
            EXPECT_FALSE(d.withBom);
            EXPECT_EQ(d.text, text);
            EXPECT_EQ(d.lineBreak, lbUnicode);
        }
    }
    // 8-bit text that merely starts like a separator stays 8-bit text.
    for (const QByteArray &ansi : {QByteArray("( AA"), QByteArray(" (c) 2026\r\n"),
                                   QByteArray("( ( ")}) {
        const TDecodedText d = Decode(ansi, ansiDefaults());
        EXPECT_EQ(d.encoding, encAnsi) << ansi.constData();
        EXPECT_EQ(d.text.toLatin1(), QByteArray(ansi).replace("\r\n", "\n"));
    }
}

// UTF-16 with an odd byte at the end loads as ANSI, so that saving writes every byte
// back.
TEST(DocumentText, BrokenUtf16LoadsAsAnsi)
{
    const QByteArray inputs[] = {
        QByteArray("\xFF\xFEh\0i\0j", 7),
        QByteArray("h\0i\0j", 5),
        QByteArray("\xFE\xFF\0a\0", 5),
    };
    for (const QByteArray &bytes : inputs) {
        SCOPED_TRACE(bytes.toHex().constData());
        const TDecodedText d = Decode(bytes, ansiDefaults());
        EXPECT_EQ(d.encoding, encAnsi);
        EXPECT_FALSE(d.withBom);
        const TEncodedText e = Encode(d.text, d.encoding, d.withBom, d.lineBreak, true, 1252);
        EXPECT_TRUE(e.lossless);
        EXPECT_EQ(e.bytes, bytes);
    }
}

TEST(DocumentText, Utf8TestLooksPastTheWindowForACutSequence)
{
    QByteArray data(16383, 'a');
    data += "\xC3\xA9";
    EXPECT_TRUE(IsUtf8(data));
    data.chop(1);
    EXPECT_FALSE(IsUtf8(data)); // cut off by the end of the data itself
}

TEST(DocumentText, LineBreakStyleRules)
{
    struct Row
    {
        QString raw;
        int style;
        QString text;
    };
    // style -1: no break, the caller's default stays.
    const Row rows[] = {
        {"no break", -1, "no break"},
        {"a\nb\n", lbUnix, "a\nb\n"},
        {"a\r\nb\r\n", lbWindows, "a\nb\n"},
        {"a\rb", lbMac, "a\nb"},
        {"a\r\nb\nc", lbWindows, "a\nb\nc"}, // a tie goes to the lower style
        {"a\r\nb\nc\nd", lbUnix, "a\nb\nc\nd"}, // mixed: the most frequent
        {QStringLiteral("a\u2028b\nc\u2028"), lbUnicode, "a\nb\nc\n"},
        {"a\r\n\r\n", lbWindows, "a\n\n"},
        {"a\r\r\n\n", lbWindows, "a\n\n\n"},
    };
    for (const Row &r : rows) {
        int style = -1;
        EXPECT_EQ(SplitLines(r.raw, &style), r.text) << qPrintable(r.raw);
        EXPECT_EQ(style, r.style) << qPrintable(r.raw);
    }
}

// A file with one CRLF among 203 LF lines is a Unix file; the odd line keeps its
// break through a save, and only a chosen style converts it.
TEST(DocumentText, MixedLineBreaksKeepTheOddLines)
{
    QByteArray file;
    for (int i = 0; i < 203; ++i)
        file += "line " + QByteArray::number(i) + (i == 100 ? "\r\n" : "\n");
    file += "tail\rend";
    const TDecodedText d = Decode(file, ansiDefaults());
    EXPECT_EQ(d.lineBreak, lbUnix);
    const TLineBreaks expected = {{100, lbWindows}, {203, lbMac}};
    EXPECT_EQ(d.otherBreaks, expected);
    EXPECT_EQ(Encode(d.text, d.encoding, d.withBom, d.lineBreak, true, 1252, d.otherBreaks).bytes,
              file);
    QByteArray unix = file;
    unix.replace("\r\n", "\n").replace('\r', '\n');
    EXPECT_EQ(Encode(d.text, d.encoding, d.withBom, lbUnix, true, 1252).bytes, unix);
    // In UTF-16 the odd breaks are written as they were too.
    const QString text = QStringLiteral("a\nb\nc");
    EXPECT_EQ(Encode(text, encUtf16LE, false, lbWindows, true, 0, {{1, lbUnix}}).bytes,
              QByteArray("a\0\r\0\n\0b\0\n\0c\0", 12));
}

// A file holding NUL bytes loads whole and writes back byte for byte; it is marked
// as not text. So is 8-bit data with control bytes; UTF-16 and plain text are not.
TEST(DocumentText, BinaryFilesLoadWholeAndAreMarked)
{
    QByteArray big(20000, 'x');
    big[8] = '\0';
    big[9000] = '\0';
    struct Row
    {
        const char *name;
        QByteArray data;
        bool binary;
    };
    const Row rows[] = {
        {"NUL in 7-bit text", big, true},
        {"NUL in UTF-8", QByteArray("caf\xC3\xA9\0x", 7), true},
        {"control bytes in 8-bit", QByteArray("ab\x01\x02\xFF", 5), true},
        {"UTF-16 without a mark", QByteArray("a\0b\0c\0", 6), false},
        {"UTF-16 with a mark", QByteArray("\xFF\xFE" "a\0", 4), false},
        {"text with tab, form feed and escape", "a\tb\fc\x1B[0m\r\n", false},
    };
    for (const Row &r : rows) {
        for (bool detect : {true, false}) {
            TTextLoadOptions o = ansiDefaults();
            o.detectEncoding = detect;
            // Without detection UTF-16 is written back as 8-bit text.
            if (!detect && QByteArray(r.name).startsWith("UTF-16"))
                continue;
            const TDecodedText d = Decode(r.data, o);
            EXPECT_EQ(d.binary, r.binary) << r.name << " detect " << detect;
            const TEncodedText e = Encode(d.text, d.encoding, d.withBom, d.lineBreak, detect,
                                          1252, d.otherBreaks);
            EXPECT_EQ(e.bytes, r.data) << r.name << " detect " << detect;
        }
    }
}

// On this system new documents are UTF-8: 7-bit text keeps that default rather than
// becoming ANSI, so that a character typed later is written as UTF-8.
TEST(DocumentText, SevenBitTextTakesTheDefaultEncoding)
{
    TTextLoadOptions o;
    o.defaultEncoding = encUtf8;
    o.defaultLineBreak = lbUnix;
    o.codePage = 1252;
    const TDecodedText d = Decode("plain\n", o);
    EXPECT_EQ(d.encoding, encUtf8);
    EXPECT_FALSE(d.withBom);
    EXPECT_EQ(Decode("no break", o).lineBreak, lbUnix);
    EXPECT_EQ(Decode("caf\xE9", o).encoding, encAnsi);
    o.defaultEncoding = encAnsi;
    EXPECT_EQ(Decode("plain\n", o).encoding, encAnsi);
}

TEST(DocumentText, EncodingOffWritesAnsiWithoutMark)
{
    const QByteArray utf16 = QByteArray("\xFF\xFEh\0\xE9\0", 6);
    TTextLoadOptions o = ansiDefaults();
    o.detectEncoding = false;
    const TDecodedText d = Decode(utf16, o);
    EXPECT_EQ(d.encoding, encAnsi);
    EXPECT_EQ(d.text, QStringLiteral("h\u00e9"));
    EXPECT_EQ(Encode(d.text, encUtf16LE, true, lbUnix, false, 1252).bytes, "h\xE9");
    // A mark is never written for ANSI, whatever WithBOM says.
    EXPECT_EQ(Encode("x", encAnsi, true, lbUnix, true, 1252).bytes, "x");
}

TEST(DocumentText, AnsiSaveReportsCharactersTheCodePageLacks)
{
    const QString text = QStringLiteral("ok\nn\u20ac \u0180!");
    const TEncodedText e = Encode(text, encAnsi, false, lbWindows, true, 1252);
    EXPECT_FALSE(e.lossless);
    EXPECT_EQ(e.firstBad, text.indexOf(QChar(0x0180)));
    const TEncodedText fine = Encode(QStringLiteral("n\u20ac"), encAnsi, false, lbUnix, true, 1252);
    EXPECT_TRUE(fine.lossless);
    EXPECT_EQ(fine.bytes, "n\x80");
}

TEST(DocumentText, TimestampsAndTrimming)
{
    const QString now = QStringLiteral("13/12/2026 10:00:00");
    struct Row
    {
        QString line;
        QString expected;
    };
    const Row rows[] = {
        {"<!-- Velmora :: Timestamp -->old<!-- /Timestamp -->",
         "<!-- Velmora :: Timestamp -->" + now + "<!-- /Timestamp -->"},
        {"a<!-- Velmora :: Timestamp --><!-- /Timestamp -->b<!-- Velmora :: Timestamp -->x<!-- "
         "/Timestamp -->",
         "a<!-- Velmora :: Timestamp -->" + now +
             "<!-- /Timestamp -->b<!-- Velmora :: Timestamp -->" + now + "<!-- /Timestamp -->"},
        {"<!-- Velmora :: Timestamp [1.1.2000] --> and <!-- Velmora :: Timestamp [x] -->",
         "<!-- Velmora :: Timestamp [" + now + "] --> and <!-- Velmora :: Timestamp [" + now +
             "] -->"},
        // The bracket form needs at least one character between its parts.
        {"<!-- Velmora :: Timestamp [] -->", "<!-- Velmora :: Timestamp [] -->"},
        {"no stamp here", "no stamp here"},
    };
    for (const Row &r : rows)
        EXPECT_EQ(RefreshTimestamps(r.line, "13/12/2026 10:00:00"), r.expected);
    // "$1" in the date is taken literally.
    EXPECT_EQ(RefreshTimestamps("<!-- Velmora :: Timestamp [x] -->", "$1\\0"),
              "<!-- Velmora :: Timestamp [$1\\0] -->");

    EXPECT_EQ(TrimLine(" \t a b \x01", trimBoth), "a b");
    EXPECT_EQ(TrimLine(" \t a b \x01", trimLeft), "a b \x01");
    EXPECT_EQ(TrimLine(" \t a b \x01", trimRight), " \t a b");
    EXPECT_EQ(TrimLine("   ", trimBoth), "");
}

TEST(CodePages, TableAndActiveCodePage)
{
    QStringList names;
    QList<int> numbers;
    FillCodePageList(names, numbers);
    ASSERT_EQ(names.size(), 21);
    EXPECT_EQ(names.first(), "(System default)");
    EXPECT_EQ(numbers.at(14), 1252);
    EXPECT_EQ(names.at(19), "Windows-1257 Baltic)");
    EXPECT_EQ(InstalledCodePages().size(), 20);

    EXPECT_TRUE(SetActiveCodePage(1251));
    EXPECT_EQ(ActiveCodePage(), 1251);
    EXPECT_FALSE(SetActiveCodePage(437)); // not in the table
    EXPECT_EQ(ActiveCodePage(), 1251);
    EXPECT_TRUE(SetActiveCodePage(0));
    EXPECT_EQ(ActiveCodePage(), StartCodePage());
}

// Every code page of the table converts each byte as the system's iconv does.
TEST(CodePages, AgreeWithIconvOnEveryByte)
{
    const QString fixture = testsupport::fixture("app/encodings/bytes256.bin");
    const QByteArray all = testsupport::readFile(fixture);
    ASSERT_EQ(all.size(), 256);
    // One byte a line (0x0A itself is left out): iconv -c leaves the line empty for a
    // byte the code page does not define.
    QByteArray input;
    QList<uchar> order;
    for (int b = 0; b < 256; ++b) {
        if (all.at(b) == '\n')
            continue;
        input += all.at(b);
        input += '\n';
        order << uchar(all.at(b));
    }
    for (int cp : InstalledCodePages()) {
        SCOPED_TRACE(cp);
        const auto r = testsupport::run(
            "iconv", {"-c", "-f", QString::fromLatin1(CodePageCharset(cp)), "-t", "UTF-8"}, 30000,
            input);
        ASSERT_TRUE(r.finished);
        const QList<QByteArray> lines = r.out.split('\n');
        ASSERT_GE(lines.size(), order.size());
        int compared = 0;
        for (int i = 0; i < order.size(); ++i) {
            if (lines.at(i).isEmpty())
                continue; // undefined in this code page
            const QString expected = QString::fromUtf8(lines.at(i));
            const QByteArray byte(1, char(order.at(i)));
            EXPECT_EQ(DecodeAnsi(byte, cp), expected) << "byte " << int(order.at(i));
            bool lossless = false;
            EXPECT_EQ(EncodeAnsi(expected, cp, &lossless), byte) << "byte " << int(order.at(i));
            EXPECT_TRUE(lossless);
            ++compared;
        }
        EXPECT_GT(compared, 200);
    }
}
