#pragma once

#include "projects/xmlprojects.h"

#include <QList>
#include <QString>
#include <QStringList>

// The four filter lists of a project as the project editor shows them: per
// list its rows of pattern, match method and kind. A kind is the set of uses,
// bit 0 the parser and bit 1 the project list.
class TProjectFilterEdit
{
public:
    enum TGroup { IncludeFiles, ExcludeFiles, IncludeDirectories, ExcludeDirectories };
    enum TMethod { Wildcard = 0, RegExpr = 1 };
    enum TKind { KindNone = 0, KindParser = 1, KindProject = 2, KindBoth = 3 };
    static constexpr int kGroupCount = 4;

    struct TRow
    {
        QString Pattern;
        int Method = Wildcard;
        int Kind = KindBoth;
        bool operator==(const TRow &) const = default;
    };

    // "Include files", "Exclude files", "Include directories", "Exclude directories".
    static QStringList GroupNames();
    // "None", "Definitions Parser", "Project List", "Both".
    static QStringList KindNames();
    // "Pattern (*, ?)", "RegExpr".
    static QStringList MethodNames();
    // What the regular-expression compiler says of a pattern; empty when it
    // compiles or is no regular expression.
    static QString PatternError(const QString &pattern, int method);

    // Every item in document order, empty patterns included.
    void Load(const TXMLFiltersType &filters);
    // Empties the four lists and writes one item per row, in row order.
    void Store(const TXMLFiltersType &filters) const;
    // The default set: "*.php*", "*.inc", "*.css" for both uses and "*" for the
    // project list included; ".svn" and "CVS" excluded for both.
    void SetDefault();
    bool IsEmpty() const;

    QList<TRow> Rows[kGroupCount];
};
