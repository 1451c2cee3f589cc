// Find in files over one file of any bytes: plain text with the case switch on is
// looked for in the file's bytes, decoding only the lines it is on, and must find
// exactly what the search that decodes the whole file finds (the same text as an
// escaped pattern, or for whole words, which only plain text knows, the same
// digits without the case switch).

#include "fuzzsupport.h"

#include "searchhitrows.h"

#include <QRegularExpression>
#include <QStringList>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    struct Search
    {
        const char *text;
        bool wholeWords;
    };
    static const Search searches[] = {
        {"function", false}, {"f", false},  {"\xc3\xa9", false}, {"n 4", false},
        {"42", true},        {"42", false}, {"on", false},       {"\xe2\x80\xa8", false},
    };
    fuzz::Input in(data, size);
    const Search &s = searches[in.take() % (sizeof searches / sizeof *searches)];
    const QByteArray file = in.rest();
    const QString root = fuzz::freshFolder(QStringLiteral("tree"));
    fuzz::writeTemp(QStringLiteral("tree/file.php"), file);

    const QString text = QString::fromUtf8(s.text);
    const QStringList bytes = searchHitRows(root, text, 0, true, s.wholeWords);
    const QStringList decoded =
        s.wholeWords ? searchHitRows(root, text, 0, false, true)
                     : searchHitRows(root, QRegularExpression::escape(text), 2, true, false);
    fuzz::check(bytes == decoded, "searchfiles",
                QStringLiteral("the byte search found\n%1\nthe decoding search\n%2")
                    .arg(bytes.join(QLatin1Char('\n')), decoded.join(QLatin1Char('\n'))));
    return 0;
}
