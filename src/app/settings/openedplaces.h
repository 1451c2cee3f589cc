#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Where each document open at the close was left: caret, the first line in view, and
// which document was in front. "LastOpenedFiles.txt" holds the names only, one a line,
// and keeps that form for every reader of it; the places go beside it, in
// "LastOpenedPlaces.txt": one line a document, in tab order, of tab-separated fields:
// the caret's line, its column and the first line in view (each counted from 1; the
// column counts the bytes of the line's UTF-8 text), "*" for the document in front or
// "-" for the others, and last the document's full name as "LastOpenedFiles.txt" has it.
// A line that does not read so is passed over; a name it lacks opens at its start.
struct TOpenedPlace
{
    QString Name;
    int Line = 0;    // from 0
    int Column = 0;  // from 0, in bytes
    int TopLine = 0; // from 0
    bool Active = false;

    bool operator==(const TOpenedPlace &) const = default;
};

class TOpenedPlaces
{
public:
    static QList<TOpenedPlace> Parse(const QStringList &lines);
    static QStringList Lines(const QList<TOpenedPlace> &places);
};
