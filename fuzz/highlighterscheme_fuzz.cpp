// Highlighter schemes: any scheme file is read or refused; what is read is saved as a
// file that reads back as the same attributes.

#include "fuzzsupport.h"

#include "base/highlighterscheme.h"

namespace {

// The attributes that change anything: one whose parts are all unset (a section
// without a readable key) changes nothing and is not written.
QList<THighlighterScheme::TAttribute> effective(const THighlighterScheme &scheme)
{
    QList<THighlighterScheme::TAttribute> out;
    for (const THighlighterScheme::TAttribute &a : scheme.attributes())
        if (a.foreground || a.background || a.style)
            out.append(a);
    return out;
}

bool same(const THighlighterScheme &first, const THighlighterScheme &second)
{
    const QList<THighlighterScheme::TAttribute> a = effective(first);
    const QList<THighlighterScheme::TAttribute> b = effective(second);
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a[i].name != b[i].name || a[i].foreground != b[i].foreground ||
            a[i].background != b[i].background || a[i].style != b[i].style)
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path =
        fuzz::writeTemp(QStringLiteral("syntax_php2.dat"), fuzz::bytes(data, size));
    THighlighterScheme whole;
    // A scheme read whole is one that loads.
    const TFileRead read = whole.read(path);
    THighlighterScheme first;
    const bool loaded = first.load(path);
    fuzz::check(read != TFileRead::Whole || loaded, "highlighterscheme",
                QStringLiteral("read whole but not loaded"));
    if (!loaded)
        return 0;
    const QString saved = fuzz::tempFolder() + QStringLiteral("/saved.dat");
    QString error;
    fuzz::check(first.save(saved, &error), "highlighterscheme",
                QStringLiteral("not saved: ") + error);
    THighlighterScheme second;
    fuzz::check(second.load(saved), "highlighterscheme",
                QStringLiteral("the saved scheme is refused"));
    fuzz::check(same(first, second), "highlighterscheme",
                QStringLiteral("the saved scheme reads back differently"));
    return 0;
}
