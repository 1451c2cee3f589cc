#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// One row of the PHP error list.
struct TPhpErrorRow
{
    QString Kind;     // "Fatal error", "Parse error", "Warning", "Notice", "Deprecated"
    QString Line;     // the line number as found, empty when there is none
    QString Message;  // the cleaned output line
    QString FileName; // the document that was run
    bool operator==(const TPhpErrorRow &) const = default;
};

// Where a row jumps to.
struct TPhpErrorPlace
{
    QString File;
    int Line = 0; // 1-based; 0 when the row holds no number
};

// Reads the interpreter's error lines out of a run's output.
class TPhpErrorParser
{
public:
    // The kinds, in the order their rows are listed.
    static const QStringList &Kinds();

    // Rows of lines: one pass per kind, so all fatal errors come first. HTML of
    // the engine's error tables is cleaned away, the names of working copies
    // read as the files they were made from (copies: copy path -> document
    // path), and an error printed twice (displayed and logged) is listed once.
    static QList<TPhpErrorRow> Parse(const QStringList &lines, const QString &documentFile,
                                     const QHash<QString, QString> &copies = {});

    // Whether a row is an error that ends the script (a fatal or parse error), so that
    // what it wrote is not its page.
    static bool EndsTheScript(const QList<TPhpErrorRow> &rows);

    // The number after the last " on line " of text, else the last run of digits
    // after its first character; empty when there is none.
    static QString LineNumberOf(const QString &text);

    // The file and line a row names. The file is the text between an " in " and
    // the last " on line " that names an existing file, else the row's own file.
    static TPhpErrorPlace PlaceOf(const TPhpErrorRow &row);
};
