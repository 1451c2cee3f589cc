/*
 * Turns a grid's column layout into an ini file and back. Both readers first set the caller's list
 * to defaults, then let fillColumns overwrite them from the parsed file. Load falls back to a
 * default where a position or width is no number, while Read reports that as damage. Save writes
 * the same sections and keys, so their names and the spelling of the values must change on both
 * sides together.
 */
#include "panels/todobuglayoutfile.h"

#include "base/inifile.h"

#include <QFileInfo>

namespace {
const QString kLayoutCommon = QStringLiteral("Common");
const QString kLayoutSortKind = QStringLiteral("Columns Sort Kind");
const QString kLayoutVisible = QStringLiteral("Visible Columns");
const QString kLayoutSorted = QStringLiteral("Sorted");
const QString kLayoutPositions = QStringLiteral("Positions");
const QString kLayoutSizes = QStringLiteral("Columns Sizes");

QString LayoutKey(int column)
{
    return QStringLiteral("Column") + QString::number(column);
}

// def applies only to a missing key. A key that is present gives false for any text but "1" or
// "True" in whatever case, even where def is true.
bool LayoutBool(const TIniFile &ini, const QString &section, const QString &key, bool def)
{
    if (!ini.contains(section, key))
        return def;
    const QString v = ini.value(section, key).trimmed();
    return v.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 || v == QLatin1String("1");
}

// Text that is empty, not a number or too large for an int gives def.
int LayoutInt(const TIniFile &ini, const QString &section, const QString &key, int def)
{
    bool ok = false;
    const int v = ini.value(section, key).trimmed().toInt(&ok);
    return ok ? v : def;
}

QString LayoutBoolText(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}
} // namespace

QList<TTodoBugLayoutFile::Column> TTodoBugLayoutFile::Defaults(int count)
{
    QList<Column> columns(count);
    for (int i = 0; i < count; ++i)
        columns[i].Position = i;
    return columns;
}

namespace {
// columns must already hold count entries, which both callers ensure through Defaults(count).
void fillColumns(const TIniFile &ini, int count, QList<TTodoBugLayoutFile::Column> &columns)
{
    for (int i = 0; i < count; ++i) {
        const QString key = LayoutKey(i);
        TTodoBugLayoutFile::Column &c = columns[i];
        // Unlike the switches, this match is case-sensitive, and anything but "Ascending" means
        // descending.
        c.Ascending = ini.value(kLayoutSortKind, key).trimmed() == QLatin1String("Ascending");
        c.Visible = LayoutBool(ini, kLayoutVisible, key, true);
        c.Sorted = LayoutBool(ini, kLayoutSorted, key, false);
        c.Position = LayoutInt(ini, kLayoutPositions, key, i);
        c.Width = LayoutInt(ini, kLayoutSizes, key, 80);
        // A width no one could grab again is taken as not stored.
        if (c.Width < 8)
            c.Width = 80;
    }
}
} // namespace

bool TTodoBugLayoutFile::Load(const QString &path, int count, QList<Column> &columns)
{
    columns = Defaults(count);
    TIniFile ini;
    // A directory at path fails here as well.
    if (!QFileInfo(path).isFile() || !ini.load(path))
        return false;
    fillColumns(ini, count, columns);
    return true;
}

TFileRead TTodoBugLayoutFile::Read(const QString &path, int count, QList<Column> &columns,
                                   QString *reason)
{
    columns = Defaults(count);
    const auto damaged = [reason](const QString &why) { return FileDamaged(reason, why); };
    TIniFile ini;
    QString why;
    const TFileRead found = ini.read(path, nullptr, &why);
    if (found == TFileRead::Missing)
        return found;
    if (found == TFileRead::Damaged)
        return damaged(why);
    // Checks each key of the two sections, also those of columns beyond count, before any value is
    // copied. A width of "wide" therefore ends the read with columns still holding pure defaults.
    for (const QString &section : {kLayoutPositions, kLayoutSizes})
        for (const QString &key : ini.keys(section)) {
            bool number = false;
            ini.value(section, key).trimmed().toInt(&number);
            if (!number)
                return damaged(QStringLiteral("Line %1 is not a number")
                                   .arg(ini.lineOf(section, key)));
        }
    fillColumns(ini, count, columns);
    return TFileRead::Whole;
}

bool TTodoBugLayoutFile::Save(const QString &path, const QList<Column> &columns, QString *error)
{
    TIniFile ini;
    // The readers take the number of columns from their caller and do not consult this entry.
    ini.setValue(kLayoutCommon, QStringLiteral("ColumnsCount"), QString::number(columns.size()));
    for (int i = 0; i < columns.size(); ++i)
        ini.setValue(kLayoutSortKind, LayoutKey(i),
                     columns[i].Ascending ? QStringLiteral("Ascending")
                                          : QStringLiteral("Descending"));
    for (int i = 0; i < columns.size(); ++i)
        ini.setValue(kLayoutVisible, LayoutKey(i), LayoutBoolText(columns[i].Visible));
    for (int i = 0; i < columns.size(); ++i)
        ini.setValue(kLayoutSorted, LayoutKey(i), LayoutBoolText(columns[i].Sorted));
    for (int i = 0; i < columns.size(); ++i)
        ini.setValue(kLayoutPositions, LayoutKey(i), QString::number(columns[i].Position));
    for (int i = 0; i < columns.size(); ++i)
        ini.setValue(kLayoutSizes, LayoutKey(i), QString::number(columns[i].Width));
    return ini.save(path, error);
}
