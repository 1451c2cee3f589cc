#include "projects/xmlprojectnode.h"

#include "base/velmoraerror.h"

#include <QDomText>
#include <QLocale>
#include <QRegularExpression>

#include <cmath>

namespace {
// Day 0 of the older files' day counts.
const QDateTime &dayZero()
{
    static const QDateTime zero(QDate(1899, 12, 30), QTime(0, 0));
    return zero;
}

[[noreturn]] void badValue(const QDomElement &element, const QString &name, const QString &text)
{
    throw EVelmoraError(QStringLiteral("\"%1\" is not a valid value of \"%2\" in \"%3\"")
                            .arg(text, name, element.tagName()));
}

// Regional forms the older versions wrote, tried after the system's own.
QDateTime parseRegional(const QString &text)
{
    const QLocale system = QLocale::system();
    QDateTime value = system.toDateTime(text, QLocale::ShortFormat);
    if (value.isValid())
        return value;
    static const char *const dateForms[] = {"d/M/yyyy", "M/d/yyyy", "d.M.yyyy",
                                            "d-M-yyyy", "yyyy-M-d", "yyyy/M/d"};
    static const char *const timeForms[] = {" H:mm:ss", " h:mm:ss AP", " h:mm:ss ap",
                                            " H:mm",    " h:mm AP",    ""};
    const QLocale c = QLocale::c();
    for (const char *date : dateForms) {
        for (const char *time : timeForms) {
            value = c.toDateTime(text, QLatin1String(date) + QLatin1String(time));
            if (value.isValid())
                return value;
        }
    }
    // A time alone (a date part of day 0 left out).
    for (const char *time : {"H:mm:ss", "h:mm:ss AP", "H:mm"}) {
        const QTime t = c.toTime(text, QLatin1String(time));
        if (t.isValid())
            return QDateTime(dayZero().date(), t);
    }
    return {};
}
} // namespace

QDomElement TXMLProjectNode::ChildElement(const QString &name) const
{
    QDomElement child = m_element.firstChildElement(name);
    if (child.isNull()) {
        child = m_element.ownerDocument().createElement(name);
        QDomElement parent = m_element;
        parent.appendChild(child);
    }
    return child;
}

QString TXMLProjectNode::TextOf(const QDomElement &element)
{
    QString text;
    for (QDomNode n = element.firstChild(); !n.isNull(); n = n.nextSibling())
        if (n.isText() || n.isCDATASection())
            text += n.toCharacterData().data();
    return text;
}

void TXMLProjectNode::SetTextOf(const QDomElement &element, const QString &text)
{
    QDomElement e = element;
    while (!e.firstChild().isNull())
        e.removeChild(e.firstChild());
    if (!text.isEmpty())
        e.appendChild(e.ownerDocument().createTextNode(text));
}

QString TXMLProjectNode::ChildText(const QString &name) const
{
    return TextOf(ChildElement(name));
}

void TXMLProjectNode::SetChildText(const QString &name, const QString &text) const
{
    SetTextOf(ChildElement(name), text);
}

int TXMLProjectNode::ChildInt(const QString &name) const
{
    const QString text = ChildText(name);
    bool ok = false;
    const int value = ParseInt(text, &ok);
    if (!ok)
        badValue(m_element, name, text);
    return value;
}

void TXMLProjectNode::SetChildInt(const QString &name, int value) const
{
    SetChildText(name, QString::number(value));
}

bool TXMLProjectNode::ChildBool(const QString &name) const
{
    const QString text = ChildText(name);
    bool ok = false;
    const bool value = ParseBool(text, &ok);
    if (!ok)
        badValue(m_element, name, text);
    return value;
}

void TXMLProjectNode::SetChildBool(const QString &name, bool value) const
{
    SetChildText(name, value ? QStringLiteral("True") : QStringLiteral("False"));
}

QDateTime TXMLProjectNode::ChildDateTime(const QString &name) const
{
    const QString text = ChildText(name);
    bool ok = false;
    const QDateTime value = ParseDateTime(text, &ok);
    if (!ok)
        badValue(m_element, name, text);
    return value;
}

void TXMLProjectNode::SetChildDateTime(const QString &name, const QDateTime &value) const
{
    SetChildText(name, FormatDateTime(value));
}

qint64 TXMLProjectNode::ChildDuration(const QString &name) const
{
    const QString text = ChildText(name);
    bool ok = false;
    const qint64 value = ParseDuration(text, &ok);
    if (!ok)
        badValue(m_element, name, text);
    return value;
}

void TXMLProjectNode::SetChildDuration(const QString &name, qint64 seconds) const
{
    SetChildText(name, FormatDuration(seconds));
}

QString TXMLProjectNode::Attribute(const QString &name) const
{
    if (!m_element.hasAttribute(name))
        return QString();
    const QString value = m_element.attribute(name);
    // Present but empty stays distinct from absent.
    return value.isNull() ? QStringLiteral("") : value;
}

bool TXMLProjectNode::HasAttribute(const QString &name) const
{
    return m_element.hasAttribute(name);
}

void TXMLProjectNode::SetAttribute(const QString &name, const QString &value) const
{
    QDomElement e = m_element;
    e.setAttribute(name, value);
}

bool TXMLProjectNode::ParseBool(const QString &text, bool *ok)
{
    const QString t = text.trimmed();
    *ok = true;
    if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || t == QLatin1String("-1") ||
        t == QLatin1String("1"))
        return true;
    if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0 || t == QLatin1String("0"))
        return false;
    *ok = false;
    return false;
}

int TXMLProjectNode::ParseInt(const QString &text, bool *ok)
{
    return text.trimmed().toInt(ok, 10);
}

QString TXMLProjectNode::FormatDateTime(const QDateTime &value)
{
    if (!value.isValid())
        return QStringLiteral("0");
    return value.toString(Qt::ISODate);
}

QDateTime TXMLProjectNode::ParseDateTime(const QString &text, bool *ok)
{
    const QString t = text.trimmed();
    *ok = !t.isEmpty();
    if (!*ok)
        return {};
    bool number = false;
    const double days = t.toDouble(&number);
    if (number) {
        *ok = std::isfinite(days) && std::fabs(days) < 3e6;
        if (!*ok || days == 0)
            return {};
        return dayZero().addMSecs(qint64(std::llround(days * 86400000.0)));
    }
    QDateTime value = QDateTime::fromString(t, Qt::ISODate);
    if (!value.isValid())
        value = parseRegional(t);
    *ok = value.isValid();
    return value;
}

QString TXMLProjectNode::FormatDuration(qint64 seconds)
{
    if (seconds < 0)
        seconds = 0;
    const qint64 days = seconds / 86400;
    const qint64 rest = seconds % 86400;
    return QStringLiteral("P%1DT%2H%3M%4S")
        .arg(days)
        .arg(rest / 3600)
        .arg(rest / 60 % 60)
        .arg(rest % 60);
}

qint64 TXMLProjectNode::ParseDuration(const QString &text, bool *ok)
{
    const QString t = text.trimmed();
    static const QRegularExpression iso(QStringLiteral(
        "^P(?:(\\d{1,7})D)?(?:T(?:(\\d{1,9})H)?(?:(\\d{1,9})M)?(?:(\\d{1,9})(?:\\.\\d*)?S)?)?$"));
    const QRegularExpressionMatch m = iso.match(t);
    if (m.hasMatch() && t.size() > 1 && t != QLatin1String("PT")) {
        *ok = true;
        return m.captured(1).toLongLong() * 86400 + m.captured(2).toLongLong() * 3600 +
               m.captured(3).toLongLong() * 60 + m.captured(4).toLongLong();
    }
    // The older form: a date-time whose distance from day 0 is the length.
    const QDateTime value = ParseDateTime(t, ok);
    if (!*ok)
        return 0;
    if (!value.isValid())
        return 0;
    const qint64 seconds = dayZero().secsTo(value);
    *ok = seconds >= 0;
    return *ok ? seconds : 0;
}
