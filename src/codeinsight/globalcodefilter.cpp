/*
 * Filters, ranks and sorts code declarations by kind flags, search text and file text.
 * TGlobalCodeFilter holds the rules as functions without state; TGlobalCodeFilterIndex applies
 * them to flat arrays that Reset fills once per list, so that a query builds no display names. An
 * order from SortOrder holds positions in the list it was made from, so it has to be made again
 * after each Reset. Upper-casing touches a to z alone, which keeps matching and sorting the same
 * in all locales.
 */
#include "codeinsight/globalcodefilter.h"

#include "codeinsight/codeitem.h"

#include <QFileInfo>
#include <QHash>

#include <algorithm>

TCodeItemKinds TGlobalCodeFilter::FilterFlagsToItemKinds(uint8_t flags)
{
    // One flag can open several kinds: flags 2 and 64 together let through classes, interfaces,
    // CSS ids and CSS classes.
    TCodeItemKinds kinds = 0;
    if (flags & ffFunctions)
        kinds |= CodeKindBit(cikFunction);
    if (flags & ffClasses)
        kinds |= CodeKindBit(cikClass) | CodeKindBit(cikInterface);
    if (flags & ffConstants)
        kinds |= CodeKindBit(cikConst);
    if (flags & ffVariables)
        kinds |= CodeKindBit(cikVariable);
    if (flags & ffNamespaces)
        kinds |= CodeKindBit(cikNamespace);
    if (flags & ffJavaScript)
        kinds |= CodeKindBit(cikJsFunction) | CodeKindBit(cikJsVariable) | CodeKindBit(cikJsConst) |
                 CodeKindBit(cikJsClass);
    if (flags & ffCss)
        kinds |= CodeKindBit(cikCssId) | CodeKindBit(cikCssClass);
    return kinds;
}

QString TGlobalCodeFilter::DisplayName(const TCodeDeclaration &item)
{
    // Other kinds show the bare name even when OwnerClass is set.
    const bool member =
        item.Kind == cikFunction || item.Kind == cikVariable || item.Kind == cikConst;
    if (member && !item.OwnerClass.isEmpty())
        return QStringLiteral("%1::%2").arg(item.OwnerClass, item.Name);
    return item.Name;
}

int TGlobalCodeFilter::ImageIndex(int kind)
{
    switch (kind) {
    case cikFunction:
        return 6;
    case cikVariable:
    case cikConst:
        return 8;
    case cikClass:
    case cikInterface:
        return 5;
    default:
        return -1;
    }
}

QString TGlobalCodeFilter::KindText(int kind)
{
    switch (kind) {
    case cikFunction:
        return QStringLiteral("PHP Function");
    case cikVariable:
        return QStringLiteral("PHP Variable");
    case cikConst:
        return QStringLiteral("PHP Constant");
    case cikClass:
        return QStringLiteral("PHP Class");
    case cikInterface:
        return QStringLiteral("PHP Interface");
    case cikNamespace:
        return QStringLiteral("PHP Namespace");
    case cikCssId:
        return QStringLiteral("Id Selector");
    case cikCssClass:
        return QStringLiteral("Class Selector");
    case cikJsFunction:
        return QStringLiteral("JS Function");
    case cikJsVariable:
        return QStringLiteral("JS Variable");
    case cikJsConst:
        return QStringLiteral("JS Constant");
    case cikJsClass:
        return QStringLiteral("JS Class");
    default:
        return {};
    }
}

QString TGlobalCodeFilter::LocationText(const TCodeDeclaration &item)
{
    QString text = QStringLiteral("%1 [Ln %2: Col %3]")
                       .arg(item.FileName)
                       .arg(item.Line + 1)
                       .arg(item.Column + 1);
    if (!item.Namespace.isEmpty())
        text = QStringLiteral("%1; Namespace: %2").arg(text, item.Namespace);
    return text;
}

QStringList TGlobalCodeFilter::FileNames(const QList<TCodeDeclaration> &items)
{
    QStringList names;
    for (const TCodeDeclaration &item : items)
        names << item.FileName;
    names.sort();
    names.removeDuplicates();
    return names;
}

QString TGlobalCodeFilter::UpperAscii(const QString &text)
{
    QString upper = text;
    for (QChar &c : upper) {
        // The small letters lie 32 above the capitals ('a' is 97, 'A' is 65). Each character is
        // replaced by one other, so the length stays the same; the index relies on that when it
        // uses offsets taken from the original name in the upper-case buffer.
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 32);
    }
    return upper;
}

QList<int> TGlobalCodeFilter::Rows(const QList<TCodeDeclaration> &items, uint8_t flags,
                                   const QString &search, const QString &file)
{
    QList<int> rows;
    // This way out skips the kind test as well: an item whose kind is covered by no flag is listed
    // here, but drops out as soon as a text is entered or a box is cleared.
    if (search.isEmpty() && file.isEmpty() && (flags & ffAll) == ffAll) {
        for (int i = 0; i < items.size(); ++i)
            rows << i;
        return rows;
    }
    const TCodeItemKinds kinds = FilterFlagsToItemKinds(flags);
    const QString searchUpper = UpperAscii(search);
    const QString fileUpper = UpperAscii(file);
    for (int i = 0; i < items.size(); ++i) {
        const TCodeDeclaration &item = items.at(i);
        // The range is tested first, so that CodeKindBit is not asked for a kind outside 0 to 31.
        if (item.Kind < 0 || item.Kind > 31 || !(kinds & CodeKindBit(item.Kind)))
            continue;
        if (!searchUpper.isEmpty() && !UpperAscii(DisplayName(item)).contains(searchUpper))
            continue;
        if (!fileUpper.isEmpty() && !UpperAscii(item.FileName).contains(fileUpper))
            continue;
        rows << i;
    }
    return rows;
}

int TGlobalCodeFilter::Compare(const TCodeDeclaration &a, const TCodeDeclaration &b, int column)
{
    QString x;
    QString y;
    if (column == 1) {
        x = LocationText(a);
        y = LocationText(b);
    } else if (column == 2) {
        x = KindText(a.Kind);
        y = KindText(b.Kind);
    } else {
        x = DisplayName(a);
        y = DisplayName(b);
    }
    // Character codes after upper-casing a to z: no locale.
    return UpperAscii(x).compare(UpperAscii(y), Qt::CaseSensitive);
}

void TGlobalCodeFilterIndex::Reset(const QList<TCodeDeclaration> &items)
{
    m_items = items;
    m_names.clear();
    m_start.clear();
    m_nameAt.clear();
    m_kind.clear();
    m_file.clear();
    m_fileUpper.clear();
    m_fileNames.clear();
    const size_t count = size_t(items.size());
    m_start.reserve(count + 1);
    m_nameAt.reserve(count);
    m_kind.reserve(count);
    m_file.reserve(count);
    // Upper bound for the name buffer: 2 is the length of "::", counted even for items that show
    // no class. The squeeze below gives back what was not used.
    qsizetype length = 0;
    for (const TCodeDeclaration &item : items)
        length += item.Name.size() + item.OwnerClass.size() + 2;
    m_names.reserve(length);
    QHash<QString, int> files;
    for (const TCodeDeclaration &item : items) {
        m_start.push_back(m_names.size());
        const QString display = TGlobalCodeFilter::DisplayName(item);
        m_names += TGlobalCodeFilter::UpperAscii(display);
        // The display name ends with the item's own name, so the difference in length is where
        // that name starts: "Foo::bar" gives 8 - 3 = 5. The cap keeps the value within 16 bits.
        m_nameAt.push_back(
            uint16_t(std::min<qsizetype>(display.size() - item.Name.size(), 0xffff)));
        // 255 marks a kind outside 0 to 31; Rows drops it by its test for kinds above 31.
        m_kind.push_back(item.Kind >= 0 && item.Kind <= 31 ? uint8_t(item.Kind) : uint8_t(255));
        // Files are numbered in the order they first appear, and the number is the position in
        // m_fileUpper. m_fileNames is sorted at the end, so these numbers must not be used on it.
        auto file = files.constFind(item.FileName);
        if (file == files.constEnd()) {
            file = files.insert(item.FileName, int(m_fileUpper.size()));
            m_fileUpper << TGlobalCodeFilter::UpperAscii(item.FileName);
            m_fileNames << item.FileName;
        }
        m_file.push_back(file.value());
    }
    // One entry more than there are items, so that UpperDisplay finds the end of the last name
    // too: names of 3 and 5 characters give 0, 3, 8.
    m_start.push_back(m_names.size());
    m_names.squeeze();
    m_fileNames.sort();
}

QList<int> TGlobalCodeFilterIndex::Rows(uint8_t flags, const QString &search, const QString &file,
                                        const std::vector<int> *order) const
{
    const int count = Count();
    // Turns a row position into an item index. A given order needs at least Count() entries, each
    // a valid item index.
    auto itemAt = [order](int i) { return order ? (*order)[size_t(i)] : i; };
    QList<int> rows;
    if (search.isEmpty() && file.isEmpty() &&
        (flags & TGlobalCodeFilter::ffAll) == TGlobalCodeFilter::ffAll) {
        rows.reserve(count);
        for (int i = 0; i < count; ++i)
            rows << itemAt(i);
        return rows;
    }
    const TCodeItemKinds kinds = TGlobalCodeFilter::FilterFlagsToItemKinds(flags);
    // Each file is tested once, not once per item.
    std::vector<char> fileShown(size_t(m_fileUpper.size()), 1);
    if (!file.isEmpty()) {
        const QString fileUpper = TGlobalCodeFilter::UpperAscii(file);
        for (qsizetype f = 0; f < m_fileUpper.size(); ++f)
            fileShown[size_t(f)] = m_fileUpper.at(f).contains(fileUpper);
    }
    const QString searchUpper = TGlobalCodeFilter::UpperAscii(search);
    const QStringView wanted(searchUpper);
    // Buckets by match (equal, prefix, inside), classes first in each.
    QList<int> buckets[6];
    // Ranking would break up a column order, and without a search text there is nothing to rank
    // by.
    const bool ranked = !order && !wanted.isEmpty();
    for (int n = 0; n < count; ++n) {
        const int i = itemAt(n);
        const uint8_t kind = m_kind[size_t(i)];
        if (kind > 31 || !(kinds & CodeKindBit(kind)) || !fileShown[size_t(m_file[size_t(i)])])
            continue;
        if (wanted.isEmpty()) {
            rows << i;
            continue;
        }
        const QStringView display = UpperDisplay(i);
        const qsizetype at = display.indexOf(wanted);
        if (at < 0)
            continue;
        if (!ranked) {
            rows << i;
            continue;
        }
        // The name without its class. For the search "bar", "Foo::bar" is an equal match (0),
        // "Foo::barge" a prefix (1) and "Foo::rebar" lies inside (2). For "foo", "Foo::bar" counts
        // as a prefix because the display name starts with it.
        const QStringView name = display.mid(m_nameAt[size_t(i)]);
        int match = 2;
        if (name == wanted || display == wanted)
            match = 0;
        else if (at == 0 || name.startsWith(wanted))
            match = 1;
        const bool classLike = kind == cikClass || kind == cikInterface || kind == cikJsClass;
        // Even buckets take the class-like kinds, odd ones the rest: a function matched by prefix
        // goes to 1 * 2 + 1 = 3. Reading buckets 0 to 5 in turn yields the ranking, with list
        // order kept inside each.
        buckets[match * 2 + (classLike ? 0 : 1)] << i;
    }
    if (ranked) {
        for (const QList<int> &bucket : buckets)
            rows << bucket;
    }
    return rows;
}

std::vector<int> TGlobalCodeFilterIndex::SortOrder(int column, bool descending) const
{
    const int count = Count();
    std::vector<int> order(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        order[size_t(i)] = i;
    QStringList keys;
    // Column 0 needs no keys of its own, since the upper-case display names already lie in
    // m_names.
    if (column != 0) {
        keys.reserve(count);
        for (const TCodeDeclaration &item : m_items)
            keys << TGlobalCodeFilter::UpperAscii(column == 1
                                                      ? TGlobalCodeFilter::LocationText(item)
                                                      : TGlobalCodeFilter::KindText(item.Kind));
    }
    auto key = [&](int i) { return column == 0 ? UpperDisplay(i) : QStringView(keys.at(i)); };
    // Descending swaps the test instead of reversing the result, so items with equal keys stay in
    // list order both ways. Both tests are strict, as std::stable_sort requires.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const int c = key(a).compare(key(b), Qt::CaseSensitive);
        return descending ? c > 0 : c < 0;
    });
    return order;
}
