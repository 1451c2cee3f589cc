#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

// The date and time texts the date-and-time dialog lists, in its order. Each
// reads the clock unless given a moment; names and formats follow the locale.
QString DayMonthYearText(const QDateTime &at = QDateTime::currentDateTime(),
                         const QLocale &locale = QLocale());
QString LongDateText(const QDateTime &at = QDateTime::currentDateTime(),
                     const QLocale &locale = QLocale());
QString MonthYearText(const QDateTime &at = QDateTime::currentDateTime(),
                      const QLocale &locale = QLocale());
QString DateText(const QDateTime &at = QDateTime::currentDateTime(),
                 const QLocale &locale = QLocale());
// The long time, then " PM" from 12:00 on and " AM" before, whatever the format.
QString TimeText(const QDateTime &at = QDateTime::currentDateTime(),
                 const QLocale &locale = QLocale());
QString DateTimeText(const QDateTime &at = QDateTime::currentDateTime(),
                     const QLocale &locale = QLocale());

// The locale's long time format without a time-zone part.
QString LongTimeString(const QTime &time, const QLocale &locale = QLocale());

// Span in days: whole days, "d ", then the time of day in the long time format.
QString FormatTimeSpan(double span, const QLocale &locale = QLocale());
