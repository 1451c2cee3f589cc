#include "codeinsight/codeinsightjs.h"

#include "codeinsight/codeitem.h"

namespace {
const QChar JsEsc(27);

QString JsParameters(const TCodeItem *function)
{
    QStringList parts;
    for (const TCodeItem *p = function->Function.FirstParam; p; p = p->Next) {
        QString text = QString::fromUtf8(p->Name);
        const QByteArray def = p->defaultValue();
        if (!def.isEmpty())
            text = QString::fromUtf8(def) + QLatin1Char(' ') + text;
        if (p->Param.Optional)
            text = QLatin1Char('[') + text + QLatin1Char(']');
        parts << text;
    }
    return parts.join(QStringLiteral(", "));
}
} // namespace

void TCodeInsightJs::Clear()
{
    TCodeInsight::Clear();
    AllItems.clear();
    FilteredItems.clear();
}

bool TCodeInsightJs::PrepareTyped(QChar typed, const QString &before)
{
    if (TCodeInsight::Prepare(typed))
        return true;
    return typed == QLatin1Char('.') && before.endsWith(QLatin1Char('.'))
           && HasOption(Options, ccoAutoTrigger);
}

bool TCodeInsightJs::IsWordBreakChar(QChar c)
{
    const uchar low = uchar(c.unicode() & 0xFF);
    return !(low == '$' || low == '_' || (low >= 'A' && low <= 'Z') || (low >= 'a' && low <= 'z'));
}

void TCodeInsightJs::SetFilter(const QString &filter)
{
    Filter = filter;
    FilteredItems.clear();
    SelectedIndex = -1;
    if (filter.isEmpty()) {
        FilteredItems = AllItems;
    } else {
        const QByteArray prefix = filter.toUtf8();
        for (TCodeItem *item : std::as_const(AllItems)) {
            if (!item->Name.startsWith(prefix))
                continue;
            if (SelectedIndex < 0 && item->Name.size() == prefix.size())
                SelectedIndex = int(FilteredItems.size());
            FilteredItems << item;
        }
    }
    if (SelectedIndex < 0 && HasOption(Options, ccoSelectFirstIfNoMatch)
        && !FilteredItems.isEmpty())
        SelectedIndex = 0;
}

QString TCodeInsightJs::ItemText(int index) const
{
    return index >= 0 && index < AllItems.size() ? QString::fromUtf8(AllItems.at(index)->Name)
                                                 : QString();
}

QString TCodeInsightJs::FilteredItemText(int filteredIndex) const
{
    const TCodeItem *item = FilteredItems.value(filteredIndex, nullptr);
    return item ? QString::fromUtf8(item->Name) : QString();
}

TCodeInsightEdit TCodeInsightJs::Accept(int filteredIndex, QChar &ch, const QString &line,
                                        int caret)
{
    TCodeInsightEdit edit;
    const TCodeItem *item = FilteredItems.value(filteredIndex, nullptr);
    if (!item)
        return edit;
    ReplaceExtent(line, caret, edit.Start, edit.End);
    edit.Text = QString::fromUtf8(item->Name);
    if (item->Kind == cikJsFunction && HasOption(Options, ccoJSAddBraceAfterFunctionCompletion)
        && (edit.End >= line.size() || line.at(edit.End) != QLatin1Char('('))) {
        edit.Text += QStringLiteral("()");
        if (item->Function.FirstParam)
            edit.Caret = edit.Start + int(edit.Text.size()) - 1;
        edit.SwallowChar = ch == QLatin1Char('(');
    }
    if (ch == QLatin1Char('.') && HasOption(Options, ccoAutoTrigger)) {
        edit.Text += QLatin1Char('.');
        edit.Caret = -1;
        edit.SwallowChar = true;
        edit.Reopen = true;
    }
    return edit;
}

QString TCodeInsightJs::FilteredItemHint(int filteredIndex) const
{
    const TCodeItem *item = FilteredItems.value(filteredIndex, nullptr);
    return item ? GetCodeItemDescription(item) : QString();
}

QString TCodeInsightJs::FilteredItemDisplay(int filteredIndex) const
{
    const TCodeItem *item = FilteredItems.value(filteredIndex, nullptr);
    if (!item)
        return {};
    const QString name = QString::fromUtf8(item->Name);
    switch (item->Kind) {
    case cikKeyword: return QStringLiteral("keyword ") + JsEsc + name;
    case cikParam:
    case cikJsVariable: return QStringLiteral("var ") + JsEsc + name;
    case cikJsFunction:
        return QStringLiteral("function ") + JsEsc + name + QLatin1Char('(') + JsParameters(item)
               + QLatin1Char(')');
    case cikJsConst: return QStringLiteral("const ") + JsEsc + name;
    case cikJsClass: return QStringLiteral("class ") + JsEsc + name;
    default: return {};
    }
}

TCodeCompletionImage TCodeInsightJs::FilteredItemImage(int filteredIndex) const
{
    const TCodeItem *item = FilteredItems.value(filteredIndex, nullptr);
    switch (item ? int(item->Kind) : int(cikNone)) {
    case cikKeyword: return cciJsKeyword;
    case cikJsFunction: return cciJsFunction;
    case cikJsVariable: return cciJsVariable;
    case cikJsConst: return cciJsConst;
    case cikJsClass: return cciJsClass;
    default: return cciDefault;
    }
}
