#pragma once

#include <QDateTime>
#include <QDomElement>
#include <QString>

// One element of the projects file as the typed element classes see it. Reading
// a child element that does not exist creates it empty, so the next save writes
// it; a missing attribute reads as a null text. Integer, boolean and date-time
// values raise EVelmoraError when their element is empty or does not convert.
class TXMLProjectNode
{
public:
    TXMLProjectNode() = default;
    explicit TXMLProjectNode(const QDomElement &element)
        : m_element(element)
    {
    }

    QDomElement Element() const { return m_element; }
    bool IsNull() const { return m_element.isNull(); }

    // The child element of that name (the first of it), made when missing.
    QDomElement ChildElement(const QString &name) const;
    QString ChildText(const QString &name) const;
    void SetChildText(const QString &name, const QString &text) const;
    int ChildInt(const QString &name) const;
    void SetChildInt(const QString &name, int value) const;
    bool ChildBool(const QString &name) const;
    void SetChildBool(const QString &name, bool value) const;
    // Null for "never" (written as 0).
    QDateTime ChildDateTime(const QString &name) const;
    void SetChildDateTime(const QString &name, const QDateTime &value) const;
    // A length of time in seconds.
    qint64 ChildDuration(const QString &name) const;
    void SetChildDuration(const QString &name, qint64 seconds) const;

    // Attributes: null when absent.
    QString Attribute(const QString &name) const;
    bool HasAttribute(const QString &name) const;
    void SetAttribute(const QString &name, const QString &value) const;

    // The plain text of an element (its text and CDATA children).
    static QString TextOf(const QDomElement &element);
    static void SetTextOf(const QDomElement &element, const QString &text);

    // The value forms of the file. Booleans read "True"/"False" in any case and
    // the numbers -1, 1 and 0; integers signed decimal.
    static bool ParseBool(const QString &text, bool *ok);
    static int ParseInt(const QString &text, bool *ok);
    // Date-times are written as ISO 8601 ("2026-12-14T01:50:00"), "0" for never.
    // Files of older versions hold the regional short date and time
    // ("14/12/2026 01:50:00", "12/14/2026 1:50:00 AM", "14.12.2026 01:50"), or a day
    // count; those are still read.
    static QString FormatDateTime(const QDateTime &value);
    static QDateTime ParseDateTime(const QString &text, bool *ok);
    // Durations are written as ISO 8601 durations ("P1DT2H3M4S"); the older
    // form, a date-time counted from 30 December 1899, is still read.
    static QString FormatDuration(qint64 seconds);
    static qint64 ParseDuration(const QString &text, bool *ok);

protected:
    QDomElement m_element;
};
