/*
 * Turns one line of an FTP folder listing into an entry, trying the Unix layout first and the DOS
 * layout second. The Unix reader splits the line into tokens that remember their offsets, finds
 * the date among them, and cuts the name from the original line behind it. Callers may use the
 * entry only when the result is true. Whether the name is acceptable is a separate question,
 * answered by IsListableEntryName.
 */
#include "remotefs/fsftplistparser.h"

#include <QList>
#include <QRegularExpression>

namespace {

// Byte offsets into the line; end is one past the last byte. In "ab  c" the tokens are 0 to 2 and
// 4 to 5.
struct Token
{
    int start;
    int end;
    QByteArray text;
};

QList<Token> tokenize(const QByteArray &line)
{
    QList<Token> tokens;
    int i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        if (i >= line.size())
            break;
        const int start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t')
            ++i;
        tokens.append({start, i, line.mid(start, i - start)});
    }
    return tokens;
}

// Gives 1 to 12 in any letter case, or 0 when the text is no month.
int monthOf(const QByteArray &text)
{
    static const char *const months[] = {"jan", "feb", "mar", "apr", "may", "jun",
                                         "jul", "aug", "sep", "oct", "nov", "dec"};
    const QByteArray lower = text.toLower();
    for (int m = 0; m < 12; ++m)
        if (lower == months[m])
            return m + 1;
    return 0;
}

bool allDigits(const QByteArray &text)
{
    if (text.isEmpty())
        return false;
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

bool parseUnix(const QByteArray &line, TFSFtpListEntry &entry, const QDate &today)
{
    static const QRegularExpression perms(QStringLiteral("^[bcdlps-][rwxsStT-]{9}[+.@]?$"));
    const QList<Token> t = tokenize(line);
    // Six tokens are the least that fit: permissions, size, month, day, time or year, and name.
    if (t.size() < 6 || !perms.match(QString::fromLatin1(t[0].text)).hasMatch())
        return false;
    // The date is a month, a day and a time or year; the size stands right before it.
    for (int i = 2; i + 3 < t.size(); ++i) {
        // An owner called "may" is passed over, because a month counts only between two numbers:
        // in "1 may staff 120 May 5" the second one matches.
        const int month = monthOf(t[i].text);
        if (!month || !allDigits(t[i - 1].text) || !allDigits(t[i + 1].text))
            continue;
        const int day = t[i + 1].text.toInt();
        const QByteArray &timeOrYear = t[i + 2].text;
        QDate date;
        QTime time(0, 0);
        if (allDigits(timeOrYear) && timeOrYear.size() == 4) {
            date = QDate(timeOrYear.toInt(), month, day);
        } else {
            const QList<QByteArray> hm = timeOrYear.split(':');
            if (hm.size() != 2 || !allDigits(hm[0]) || !allDigits(hm[1]))
                continue;
            time = QTime(hm[0].toInt(), hm[1].toInt());
            // If today is 10 January 2024, "Dec 28 09:15" first gives 28 December 2024 and is
            // moved to 2023. One day ahead is tolerated, as a server's clock may be in a later
            // time zone.
            date = QDate(today.year(), month, day);
            // Listings show the time only for the last months: a date ahead is last year's.
            if (date.isValid() && date > today.addDays(1))
                date = QDate(today.year() - 1, month, day);
        }
        // Cutting from the raw line keeps repeated spaces inside the name. Just one separating
        // space is removed, so further leading spaces belong to the name.
        QByteArray name = line.mid(t[i + 2].end);
        if (name.startsWith(' '))
            name.remove(0, 1);
        name = name.trimmed().isEmpty() ? QByteArray() : name;
        while (name.endsWith('\r') || name.endsWith('\n'))
            name.chop(1);
        if (name.isEmpty())
            return false;
        entry = TFSFtpListEntry();
        // Drops the optional eleventh mark, such as "+".
        entry.Permissions = t[0].text.left(10);
        const char type = entry.Permissions[0];
        entry.IsDirectory = type == 'd';
        entry.IsLink = type == 'l';
        if (entry.IsLink) {
            // "cur -> rel/7" gives the name "cur" and the target "rel/7"; 4 is the length of the
            // arrow with its spaces.
            const int arrow = name.indexOf(" -> ");
            if (arrow >= 0) {
                entry.LinkTarget = QString::fromUtf8(name.mid(arrow + 4));
                name = name.left(arrow);
            }
        }
        entry.Name = QString::fromUtf8(name);
        entry.Size = t[i - 1].text.toLongLong();
        // "perms links owner group size" or, without a group, "perms links owner size".
        if (i - 1 >= 3)
            entry.Owner = t[2].text;
        if (i - 1 >= 4)
            entry.Group = t[3].text;
        // An impossible date leaves Time unset but does not reject the line.
        if (date.isValid())
            entry.Time = QDateTime(date, time);
        return true;
    }
    return false;
}

bool parseDos(const QByteArray &line, TFSFtpListEntry &entry)
{
    static const QRegularExpression dos(QStringLiteral(
        "^(\\d{1,2})-(\\d{1,2})-(\\d{2}|\\d{4})\\s+(\\d{1,2}):(\\d{2})\\s*([AaPp][Mm])?\\s+"
        "(<DIR>|\\d+)\\s(.+)$"));
    QByteArray trimmed = line;
    while (trimmed.endsWith('\r') || trimmed.endsWith('\n'))
        trimmed.chop(1);
    const auto m = dos.match(QString::fromUtf8(trimmed));
    if (!m.hasMatch())
        return false;
    int year = m.captured(3).toInt();
    // Two-digit years turn at 70: 69 is 2069 and 70 is 1970.
    if (m.captured(3).size() == 2)
        year += year < 70 ? 2000 : 1900;
    int hour = m.captured(4).toInt();
    const QString ampm = m.captured(6).toUpper();
    // 01 PM becomes 13 and 12 AM becomes 0, while 12 PM stays 12. Without a suffix the hour is
    // taken as it is.
    if (ampm == QLatin1String("PM") && hour < 12)
        hour += 12;
    if (ampm == QLatin1String("AM") && hour == 12)
        hour = 0;
    entry = TFSFtpListEntry();
    entry.IsDirectory = m.captured(7) == QLatin1String("<DIR>");
    entry.Size = entry.IsDirectory ? 0 : m.captured(7).toLongLong();
    entry.Name = m.captured(8).trimmed();
    // The month comes first: "01-05-24" is 5 January 2024.
    const QDate date(year, m.captured(1).toInt(), m.captured(2).toInt());
    if (date.isValid())
        entry.Time = QDateTime(date, QTime(hour, m.captured(5).toInt()));
    return !entry.Name.isEmpty();
}

} // namespace

bool ParseFtpListLine(const QByteArray &line, TFSFtpListEntry &entry, const QDate &today)
{
    if (line.trimmed().isEmpty())
        return false;
    return parseUnix(line, entry, today) || parseDos(line, entry);
}

bool IsListableEntryName(const QString &name)
{
    // Only the exact dot names are refused, so ".htaccess" passes.
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
           && !name.contains(QLatin1Char('/')) && !name.contains(QChar(0));
}
