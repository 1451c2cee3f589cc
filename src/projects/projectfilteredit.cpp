/*
 * Holds a project's filter lists as editable rows between the XML and the editor. Load fills the
 * rows from the XML and Store writes them back, so edits to the rows leave the XML alone until
 * Store runs. Both walk the groups by index through one mapping, which keeps each list tied to its
 * group.
 */
#include "projects/projectfilteredit.h"

#include "base/velmoraerror.h"

#include <QRegularExpression>

namespace {
// Any index without its own case, ExcludeDirectories included, gets the excluded directories.
TXMLFilterItemsType filterList(const TXMLFiltersType &filters, int group)
{
    switch (group) {
    case TProjectFilterEdit::IncludeFiles:
        return filters.Files().Include();
    case TProjectFilterEdit::ExcludeFiles:
        return filters.Files().Exclude();
    case TProjectFilterEdit::IncludeDirectories:
        return filters.Directories().Include();
    default:
        return filters.Directories().Exclude();
    }
}

// A flag that is empty or does not read counts as off, so one bad item does
// not keep the editor from opening.
bool readFlag(const TXMLFilterItemType &item, bool (TXMLFilterItemType::*get)() const)
{
    // The getter comes in as a member pointer, so this one handler serves all three flags.
    try {
        return (item.*get)();
    } catch (const EVelmoraError &) {
        return false;
    }
}
} // namespace

QStringList TProjectFilterEdit::GroupNames()
{
    // A text's position is its TGroup value; the two orders must change together.
    return {QStringLiteral("Include files"), QStringLiteral("Exclude files"),
            QStringLiteral("Include directories"), QStringLiteral("Exclude directories")};
}

QStringList TProjectFilterEdit::KindNames()
{
    // Indexed by the kind's bits: parser 1 and project 2 give 3, "Both".
    return {QStringLiteral("None"), QStringLiteral("Definitions Parser"),
            QStringLiteral("Project List"), QStringLiteral("Both")};
}

QStringList TProjectFilterEdit::MethodNames()
{
    return {QStringLiteral("Pattern (*, ?)"), QStringLiteral("RegExpr")};
}

QString TProjectFilterEdit::PatternError(const QString &pattern, int method)
{
    if (method != RegExpr)
        return {};
    // Compiled with the same option as in TProjectFilterClass, which drops the patterns that fail
    // here.
    const QRegularExpression expression(pattern, QRegularExpression::CaseInsensitiveOption);
    return expression.isValid() ? QString() : expression.errorString();
}

void TProjectFilterEdit::Load(const TXMLFiltersType &filters)
{
    for (int group = 0; group < kGroupCount; ++group) {
        // Without this a second Load would append to the rows of the first.
        Rows[group].clear();
        const TXMLFilterItemsType items = filterList(filters, group);
        for (int i = 0; i < items.Count(); ++i) {
            const TXMLFilterItemType item = items.Item(i);
            TRow row;
            row.Pattern = item.MatchPattern();
            row.Method = readFlag(item, &TXMLFilterItemType::RegExpr) ? RegExpr : Wildcard;
            // A flag that is off adds no bit: parser off and project on give 0 | 2, KindProject.
            row.Kind = (readFlag(item, &TXMLFilterItemType::IsForParser) ? KindParser : 0) |
                       (readFlag(item, &TXMLFilterItemType::IsForProject) ? KindProject : 0);
            Rows[group].append(row);
        }
    }
}

void TProjectFilterEdit::Store(const TXMLFiltersType &filters) const
{
    for (int group = 0; group < kGroupCount; ++group) {
        const TXMLFilterItemsType items = filterList(filters, group);
        items.Clear();
        for (const TRow &row : Rows[group]) {
            const TXMLFilterItemType item = items.Add();
            item.SetMatchPattern(row.Pattern);
            // A flag Load could not read became off in the row, so it is written back as false.
            item.SetRegExpr(row.Method == RegExpr);
            item.SetIsForParser((row.Kind & KindParser) != 0);
            item.SetIsForProject((row.Kind & KindProject) != 0);
        }
    }
}

void TProjectFilterEdit::SetDefault()
{
    for (QList<TRow> &rows : Rows)
        rows.clear();
    for (const char *mask : {"*.php*", "*.inc", "*.css"})
        Rows[IncludeFiles].append({QString::fromLatin1(mask), Wildcard, KindBoth});
    // Lacks the parser bit, so "readme.txt" passes for the project list, while the parser takes
    // only names that match the three masks above.
    Rows[IncludeFiles].append({QStringLiteral("*"), Wildcard, KindProject});
    for (const char *folder : {".svn", "CVS"})
        Rows[ExcludeDirectories].append({QString::fromLatin1(folder), Wildcard, KindBoth});
}

bool TProjectFilterEdit::IsEmpty() const
{
    for (const QList<TRow> &rows : Rows)
        if (!rows.isEmpty())
            return false;
    return true;
}
