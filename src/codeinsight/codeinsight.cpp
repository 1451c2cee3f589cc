/*
 * Holds the behaviour shared by the completion providers: filtering the entries by the typed
 * prefix, picking the one to preselect and working out which part of the line an accepted entry
 * replaces. A request starts with Prepare, which empties the lists; a provider then fills Items
 * and Tags and calls SetFilter. FilteredIndexes stays empty while Filter is empty, so the lookups
 * take a position in the popup as a plain index into Items in that case.
 */
#include "codeinsight/codeinsight.h"

QString TCodeInsight::UpperAscii(const QString &text)
{
    QString upper = text;
    for (QChar &c : upper) {
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 32);
    }
    return upper;
}

int TCodeInsight::FilteredCount() const
{
    return Filter.isEmpty() ? Count() : int(FilteredIndexes.size());
}

void TCodeInsight::SetFilter(const QString &filter)
{
    FilteredIndexes.clear();
    SelectedIndex = -1;
    Filter = filter;
    if (!filter.isEmpty()) {
        const QString upper = UpperAscii(filter);
        for (int i = 0; i < Items.size(); ++i) {
            const QString text = ItemText(i);
            // Only the head of the entry is compared, without regard to the case of a to z; other
            // letters must match exactly.
            if (text.size() < upper.size() || UpperAscii(text.left(upper.size())) != upper)
                continue;
            // An entry as long as the filter is a complete match, and the first such one is
            // preselected. The list size is read before the append and is thus its position:
            // entries "ab" and "a" with the filter "a" give SelectedIndex 1.
            if (SelectedIndex < 0 && text.size() == filter.size())
                SelectedIndex = int(FilteredIndexes.size());
            FilteredIndexes << i;
        }
    }
    if (SelectedIndex < 0 && (filter.isEmpty() || !FilteredIndexes.isEmpty()))
        SelectedIndex = 0;
}

void TCodeInsight::Clear()
{
    Items.clear();
    Tags.clear();
    FilteredIndexes.clear();
    Filter.clear();
    SelectedIndex = -1;
}

bool TCodeInsight::Prepare(QChar typed)
{
    Clear();
    return typed.unicode() == 0 || typed.unicode() == 1;
}

bool TCodeInsight::IsWordBreakChar(QChar c)
{
    const ushort u = c.unicode();
    // The gaps between these ranges leave "$" (36), the digits, the letters and "_" (95) as word
    // characters.
    if (u <= 35 || (u >= 37 && u <= 47) || (u >= 58 && u <= 64) || (u >= 91 && u <= 94)
        || u == 96 || (u >= 123 && u <= 126))
        return true;
    return u == 167 || u == 176 || u == 180;
}

// With "col" as filter and the caret at 3 in "color: red", the extent is 0 to 3. Under
// ccoReplaceKeyword it runs on to the next word break and becomes 0 to 5, so the rest of the old
// word goes too.
void TCodeInsight::ReplaceExtent(const QString &line, int caret, int &start, int &end)
{
    caret = qBound(0, caret, int(line.size()));
    start = qMax(0, caret - int(Filter.size()));
    end = caret;
    if (HasOption(Options, ccoReplaceKeyword)) {
        end = start;
        while (end < line.size() && !IsWordBreakChar(line.at(end)))
            ++end;
        // A break character inside the filter would stop the walk before the caret; the typed text
        // must still be replaced up to there.
        end = qMax(end, caret);
    }
}

TCodeInsightEdit TCodeInsight::Accept(int filteredIndex, QChar &ch, const QString &line,
                                      int caret)
{
    Q_UNUSED(ch);
    TCodeInsightEdit edit;
    ReplaceExtent(line, caret, edit.Start, edit.End);
    edit.Text = FilteredItemText(filteredIndex);
    return edit;
}

QString TCodeInsight::ItemText(int index) const
{
    const QString &entry = Items.at(index);
    const qsizetype tilde = entry.indexOf(QLatin1Char('~'));
    return tilde < 0 ? entry : entry.left(tilde);
}

QString TCodeInsight::FilteredItemText(int filteredIndex) const
{
    const int index = Filter.isEmpty() ? filteredIndex : FilteredIndexes.value(filteredIndex, -1);
    return index >= 0 && index < Items.size() ? ItemText(index) : QString();
}

QString TCodeInsight::FilteredItemHint(int filteredIndex) const
{
    Q_UNUSED(filteredIndex);
    return {};
}

QString TCodeInsight::FilteredItemDisplay(int filteredIndex) const
{
    const int index = Filter.isEmpty() ? filteredIndex : FilteredIndexes.value(filteredIndex, -1);
    if (index < 0 || index >= Items.size())
        return {};
    const QString &entry = Items.at(index);
    const qsizetype tilde = entry.indexOf(QLatin1Char('~'));
    return tilde < 0 ? entry : entry.mid(tilde + 1);
}

TCodeCompletionImage TCodeInsight::FilteredItemImage(int filteredIndex) const
{
    Q_UNUSED(filteredIndex);
    return cciDefault;
}
