/*
 * Turns tab-separated lines into records of where documents were left, and records into such lines
 * again; the text counts from 1, the records from 0.
 */
#include "app/settings/openedplaces.h"

QList<TOpenedPlace> TOpenedPlaces::Parse(const QStringList &lines)
{
    QList<TOpenedPlace> places;
    for (const QString &line : lines) {
        // The name is all that follows the fourth tab, tabs of its own included.
        const QStringList fields = line.split(QLatin1Char('\t'));
        if (fields.size() < 5)
            continue;
        bool ok[3] = {};
        TOpenedPlace place;
        // toInt gives 0 for text that is no number, hence -1 here; a stored 0 ends there too, and
        // both are refused below. The fields "12", "5" and "3" become 11, 4 and 2.
        place.Line = fields[0].toInt(&ok[0]) - 1;
        place.Column = fields[1].toInt(&ok[1]) - 1;
        place.TopLine = fields[2].toInt(&ok[2]) - 1;
        const QString flag = fields[3];
        place.Name = fields.mid(4).join(QLatin1Char('\t'));
        if (!ok[0] || !ok[1] || !ok[2] || place.Line < 0 || place.Column < 0 || place.TopLine < 0 ||
            (flag != QLatin1String("*") && flag != QLatin1String("-")) || place.Name.isEmpty())
            continue;
        place.Active = flag == QLatin1String("*");
        places.append(place);
    }
    return places;
}

QStringList TOpenedPlaces::Lines(const QList<TOpenedPlace> &places)
{
    QStringList lines;
    // The name goes in last: a later arg() would take a "%1" inside it for a place marker.
    for (const TOpenedPlace &p : places)
        lines << QStringLiteral("%1\t%2\t%3\t%4\t%5")
                     .arg(p.Line + 1)
                     .arg(p.Column + 1)
                     .arg(p.TopLine + 1)
                     .arg(p.Active ? QStringLiteral("*") : QStringLiteral("-"))
                     .arg(p.Name);
    return lines;
}
