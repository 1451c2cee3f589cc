#include "codeinsight/globalcodefilter.h"

#include "codeinsight/codeitem.h"

#include <QFileInfo>

#include <algorithm>

TCodeItemKinds TGlobalCodeFilter::FilterFlagsToItemKinds(uint8_t flags)
{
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
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 32);
    }
    return upper;
}

QList<int> TGlobalCodeFilter::Rows(const QList<TCodeDeclaration> &items, uint8_t flags,
                                   const QString &search, const QString &file)
{
    QList<int> rows;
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
