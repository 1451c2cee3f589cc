/*
 * Builds date and time texts from a moment and a locale. The longer texts are put together from
 * the shorter ones, and LongTimeString supplies the time of day wherever one appears.
 */
#include "base/datetexts.h"

#include <cmath>

QString LongTimeString(const QTime &time, const QLocale &locale)
{
    QString format = locale.timeFormat(QLocale::LongFormat);
    // The zone name of Qt's long format is no part of a time of day.
    format.remove(QLatin1String(" tttt")).remove(QLatin1String(" t"));
    // Catches a zone mark with no space before it, such as one that leads the format; trimmed()
    // then drops the space left over.
    format.remove(QLatin1Char('t'));
    return locale.toString(time, format.trimmed());
}

QString DayMonthYearText(const QDateTime &at, const QLocale &locale)
{
    const QDate d = at.date();
    // Years are padded to four digits: 987 reads "0987".
    return QString::number(d.day()) + QLatin1Char(' ') + locale.monthName(d.month()) +
           QLatin1Char(' ') + QString::number(d.year()).rightJustified(4, QLatin1Char('0'));
}

QString LongDateText(const QDateTime &at, const QLocale &locale)
{
    return locale.dayName(at.date().dayOfWeek()) + QLatin1String(", ") +
           DayMonthYearText(at, locale);
}

QString MonthYearText(const QDateTime &at, const QLocale &locale)
{
    const QDate d = at.date();
    return locale.monthName(d.month()) + QLatin1Char(' ') +
           QString::number(d.year()).rightJustified(4, QLatin1Char('0'));
}

QString DateText(const QDateTime &at, const QLocale &locale)
{
    return locale.toString(at.date(), QLocale::ShortFormat);
}

QString TimeText(const QDateTime &at, const QLocale &locale)
{
    const QTime t = at.time();
    return LongTimeString(t, locale) +
           (t.hour() >= 12 ? QLatin1String(" PM") : QLatin1String(" AM"));
}

QString DateTimeText(const QDateTime &at, const QLocale &locale)
{
    return DateText(at, locale) + QLatin1Char(' ') + LongTimeString(at.time(), locale);
}

QString FormatTimeSpan(double span, const QLocale &locale)
{
    // 1.5 splits into 1 day and 0.5, which is 43200000 ms, so the text is "1d " and noon. The
    // modulo keeps the value below 86400000, the first one that is no longer a valid time of day.
    const double days = std::trunc(span);
    const double fraction = std::fabs(span - days);
    const int ms = int(std::lround(fraction * 86400000.0)) % 86400000;
    return QString::number(qint64(days)) + QLatin1String("d ") +
           LongTimeString(QTime::fromMSecsSinceStartOfDay(ms), locale);
}
