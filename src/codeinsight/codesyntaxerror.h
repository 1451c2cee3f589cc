#pragma once

#include <QList>
#include <QString>

// One error of a syntax check. Positions count from 1; the column counts characters of
// the line (always 1 for PHP errors, whose interpreter names only the line).
struct TCodeSyntaxErrorItem
{
    int Column = 1;
    int Line = 0;
    // Web errors: the language ("HTML", "CSS", "JS", "PHP"); PHP errors: the
    // interpreter's error type ("Parse error", "Fatal error", ...).
    QString Kind;
    QString Message;

    bool operator==(const TCodeSyntaxErrorItem &) const = default;
};
using TCodeSyntaxErrorItems = QList<TCodeSyntaxErrorItem>;

// One to-do or bug comment of the checked text: the 1-based line, the 1-based character
// column where the comment's text starts, and that text.
struct TCodeUserItem
{
    int Column = 0;
    int Line = 0;
    QString Text;

    bool operator==(const TCodeUserItem &) const = default;
};
using TCodeUserItems = QList<TCodeUserItem>;
