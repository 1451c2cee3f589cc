/*
 * Grows one element as a string: the constructor opens the tag, later calls append attributes in
 * call order with a blank behind each, and the const finishers work on a trimmed copy, so one
 * builder can be finished more than once.
 */
#include "authoring/elementbuilder.h"

#include "authoring/attributeescaper.h"

TElementBuilder::TElementBuilder(const QString &name)
    : m_name(name)
    , m_text(u'<' + name + u' ')
{
}

TElementBuilder &TElementBuilder::Raw(const QString &text)
{
    m_text += text + u' ';
    return *this;
}

TElementBuilder &TElementBuilder::Attr(const QString &name, const QString &value)
{
    if (!value.isEmpty())
        m_text += name + QLatin1String("=\"") + EscapeAttributeValue(value) + QLatin1String("\" ");
    return *this;
}

TElementBuilder &TElementBuilder::Flag(const QString &name, bool on, const QString &value)
{
    // Attr skips an empty value, so the name steps in for it here; otherwise a flag that is on
    // would vanish.
    if (on)
        Attr(name, value.isEmpty() ? name : value);
    return *this;
}

QString TElementBuilder::trimmed() const
{
    // Only the blank after the last attribute can stand at the end.
    QString text = m_text;
    while (!text.isEmpty() && text.back() <= u' ')
        text.chop(1);
    return text;
}

QString TElementBuilder::Empty(bool xhtml) const
{
    return trimmed() + (xhtml ? QLatin1String(" />") : QLatin1String(">"));
}

QString TElementBuilder::StartTag() const
{
    return trimmed() + u'>';
}

QString TElementBuilder::WithContent(const QString &content) const
{
    return StartTag() + content + QLatin1String("</") + m_name + u'>';
}
