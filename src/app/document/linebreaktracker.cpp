/*
 * Shifts or drops the recorded breaks when lines come and go. Both methods find their place by
 * binary search, so the list must stay sorted by line.
 */
#include "app/document/linebreaktracker.h"

#include <algorithm>

namespace {
TLineBreaks::iterator firstAtOrAfter(TLineBreaks &breaks, qsizetype line)
{
    return std::lower_bound(breaks.begin(), breaks.end(), line,
                            [](const TLineBreakAt &b, qsizetype l) { return b.line < l; });
}
} // namespace

void TLineBreakTracker::LinesInserted(qsizetype line, qsizetype count)
{
    if (count <= 0 || m_breaks.isEmpty())
        return;
    for (auto it = firstAtOrAfter(m_breaks, line); it != m_breaks.end(); ++it)
        it->line += count;
}

void TLineBreakTracker::LinesRemoved(qsizetype line, qsizetype count)
{
    if (count <= 0 || m_breaks.isEmpty())
        return;
    auto first = firstAtOrAfter(m_breaks, line);
    auto rest = firstAtOrAfter(m_breaks, line + count);
    for (auto it = rest; it != m_breaks.end(); ++it)
        it->line -= count;
    m_breaks.erase(first, rest);
}
