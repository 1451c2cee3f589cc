// Find in files over one file of any bytes: plain text with the case switch on is
// looked for in the file's bytes, decoding only the lines it is on, and must find
// exactly what the search that decodes the whole file finds (the same text as an
// escaped pattern, or for whole words, which only plain text knows, the same
// digits without the case switch).

#include "fuzzsupport.h"

#include "tools/searchengine.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringList>

namespace {

QStringList hitRows(const QString &root, const QString &text, int method, bool caseSensitive,
                    bool wholeWords)
{
    TVmWebSearchEngine engine;
    engine.Settings.searchScope = 5;
    engine.Settings.directoryPath = root;
    engine.Settings.searchText = text;
    engine.Settings.searchMethod = method;
    engine.Settings.caseSensitivy = caseSensitive;
    engine.Settings.wholeWordsOnly = wholeWords;
    engine.Execute(2); // find all
    QStringList rows;
    const TSearchEngineList &list = engine.Results();
    for (int f = 0; f < list.GetCount(); ++f) {
        const TSearchEngineFileItem *item = list.Items(f);
        for (int l = 0; l < item->LineCount(); ++l) {
            QString row =
                QStringLiteral("%1:%2").arg(item->LineItem(l).Line + 1).arg(item->LineText(l));
            for (const TSearchEngineLineItem &hit : item->LineItem(l).Items)
                row += QStringLiteral(" @%1+%2").arg(hit.Pos).arg(hit.Len);
            rows << row;
        }
    }
    return rows;
}

} // namespace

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
    // A UTF-16 file with a lone surrogate is left out: the pattern engine refuses such a
    // line, so the decoding search cannot stand as the reference there.
    if (file.startsWith("\xff\xfe") || file.startsWith("\xfe\xff")) {
        QStringDecoder utf16(QStringDecoder::Utf16, QStringDecoder::Flag::ConvertInitialBom);
        if (!QString(utf16.decode(file)).isValidUtf16())
            return 0;
    }
    const QString root = fuzz::freshFolder(QStringLiteral("tree"));
    fuzz::writeTemp(QStringLiteral("tree/file.php"), file);

    const QString text = QString::fromUtf8(s.text);
    const QStringList bytes = hitRows(root, text, 0, true, s.wholeWords);
    const QStringList decoded =
        s.wholeWords ? hitRows(root, text, 0, false, true)
                     : hitRows(root, QRegularExpression::escape(text), 2, true, false);
    fuzz::check(bytes == decoded, "searchfiles",
                QStringLiteral("the byte search found\n%1\nthe decoding search\n%2")
                    .arg(bytes.join(QLatin1Char('\n')), decoded.join(QLatin1Char('\n'))));
    return 0;
}
