#pragma once

#include "codeinsight/api/icodeinsightservices.h"
#include "projects/xmlprojects.h"

#include <QList>
#include <QRegularExpression>
#include <QString>

// The wildcard test: "*" any run, "?" one character, anything else itself,
// compared exactly (callers that ignore case pass both texts upper-cased). A
// pattern whose rest is exactly "*" matches whatever is left, even nothing; a
// trailing run of two or more stars needs at least one character ("a**" does
// not match "a"). Runs in time proportional to the product of the lengths.
bool MatchWildcard(QStringView name, QStringView pattern);

// The include and exclude filters of one project, for the two uses: 0 the
// parser (which files the code manager parses), 1 the project (which files
// and folders the project lists and the workspace shows). Used by one thread.
class TProjectFilterClass : public IProjectScanFilter
{
public:
    enum { UseParser = 0, UseProject = 1 };

    void Clear();
    void LoadFromXML(const TXMLFiltersType &filters);

    // A bare name (a path is cut to its last component).
    bool MatchFile(const QString &name, int use) const override;
    bool MatchDirectory(const QString &name, int use) const override;

    // Upper-cases the ASCII letters only, as the patterns are stored.
    static QString UpperAscii(QStringView text);

private:
    struct TWildcard
    {
        QString Pattern; // upper-cased
        int Uses;        // bit 0 parser, bit 1 project
    };
    struct TRegExpr
    {
        QRegularExpression Expression; // case-insensitive, unanchored
        int Uses;
    };
    struct TSide
    {
        QList<TWildcard> Wildcards;
        QList<TRegExpr> RegExprs;
        bool IsEmpty() const { return Wildcards.isEmpty() && RegExprs.isEmpty(); }
        bool Matches(const QString &name, int use) const;
    };
    struct TGroup
    {
        TSide Include;
        TSide Exclude;
        bool Passes(const QString &name, int use) const;
    };
    static void loadSide(const TXMLFilterItemsType &items, TSide &side);

    TGroup m_files;
    TGroup m_directories;
};
