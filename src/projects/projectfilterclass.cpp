/*
 * Decides whether a file or directory name passes a project's include and exclude filters. Loading
 * sorts the items of each side into upper-cased wildcards and compiled expressions, each tagged
 * with the uses it serves as bits. A query cuts the name to its last component, then has to match
 * the include side, unless that is empty, and must not match the exclude side.
 */
#include "projects/projectfilterclass.h"

#include "base/velmoraerror.h"

#include <vector>

bool MatchWildcard(QStringView name, QStringView pattern)
{
    // matches[j]: whether name[i..] matches pattern[j..], for the row i being
    // filled; next holds row i + 1. Filled from the end of both texts.
    const qsizetype n = name.size();
    const qsizetype m = pattern.size();
    // The rest of the pattern from j is exactly "*".
    auto loneStar = [&](qsizetype j) { return j == m - 1 && pattern[j] == QLatin1Char('*'); };
    std::vector<char> next(size_t(m) + 1);
    std::vector<char> row(size_t(m) + 1);
    // The row for a used-up name: only the pattern's end or a single last star matches nothing.
    // For "a**" next[1] is therefore false, and the "a" at 0, which needs it, fails on the name
    // "a".
    for (qsizetype j = m; j >= 0; --j)
        next[j] = j == m || loneStar(j);
    for (qsizetype i = n - 1; i >= 0; --i) {
        row[m] = false;
        for (qsizetype j = m - 1; j >= 0; --j) {
            // A star either takes nothing (row[j + 1]) or swallows name[i] and stays in force
            // (next[j]), so j must run downwards. Any other sign uses up one character on both
            // sides.
            const QChar p = pattern[j];
            if (loneStar(j))
                row[j] = true;
            else if (p == QLatin1Char('*'))
                row[j] = row[j + 1] || next[j];
            else
                row[j] = (p == QLatin1Char('?') || p == name[i]) && next[j + 1];
        }
        std::swap(row, next);
    }
    // The last swap left row 0 in next; for an empty name it is still the starting row.
    return next[0];
}

QString TProjectFilterClass::UpperAscii(QStringView text)
{
    QString out = text.toString();
    for (QChar &c : out)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 'a' + 'A');
    return out;
}

void TProjectFilterClass::Clear()
{
    m_files = {};
    m_directories = {};
}

void TProjectFilterClass::loadSide(const TXMLFilterItemsType &items, TSide &side)
{
    for (int i = 0; i < items.Count(); ++i) {
        const TXMLFilterItemType item = items.Item(i);
        const QString pattern = item.MatchPattern();
        if (pattern.isEmpty())
            continue;
        int uses = 0;
        bool regExpr = false;
        try {
            // Bit n stands for use n, as Matches tests 1 << use. An item with neither flag gets 0
            // and matches nothing.
            uses = (item.IsForParser() ? 1 : 0) | (item.IsForProject() ? 2 : 0);
            regExpr = item.RegExpr();
        } catch (const EVelmoraError &) {
            continue; // an unreadable flag: the item is left out
        }
        if (regExpr) {
            QRegularExpression expression(pattern, QRegularExpression::CaseInsensitiveOption);
            // An expression that does not compile is dropped silently; the
            // project editor shows why.
            if (!expression.isValid())
                continue;
            expression.optimize();
            side.RegExprs.append({expression, uses});
        } else {
            side.Wildcards.append({UpperAscii(pattern), uses});
        }
    }
}

void TProjectFilterClass::LoadFromXML(const TXMLFiltersType &filters)
{
    Clear();
    loadSide(filters.Files().Include(), m_files.Include);
    loadSide(filters.Files().Exclude(), m_files.Exclude);
    loadSide(filters.Directories().Include(), m_directories.Include);
    loadSide(filters.Directories().Exclude(), m_directories.Exclude);
}

bool TProjectFilterClass::TSide::Matches(const QString &name, int use) const
{
    const int bit = 1 << use;
    // Wildcards compare exactly, so the name is upper-cased like the patterns; expressions ignore
    // case themselves and get the name as it is.
    const QString upper = UpperAscii(name);
    for (const TWildcard &w : Wildcards)
        if ((w.Uses & bit) && MatchWildcard(upper, w.Pattern))
            return true;
    for (const TRegExpr &r : RegExprs)
        if ((r.Uses & bit) && r.Expression.match(name).hasMatch())
            return true;
    return false;
}

bool TProjectFilterClass::TGroup::Passes(const QString &name, int use) const
{
    // Emptiness counts items of both uses: with a single include item meant for the parser, every
    // name fails for the project.
    if (!Include.IsEmpty() && !Include.Matches(name, use))
        return false;
    return Exclude.IsEmpty() || !Exclude.Matches(name, use);
}

namespace {
QString bareName(const QString &name)
{
    const qsizetype slash = name.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? name : name.mid(slash + 1);
}
} // namespace

bool TProjectFilterClass::MatchFile(const QString &name, int use) const
{
    return m_files.Passes(bareName(name), use);
}

bool TProjectFilterClass::MatchDirectory(const QString &name, int use) const
{
    return m_directories.Passes(bareName(name), use);
}
