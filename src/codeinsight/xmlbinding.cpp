/*
 * Reads attributes, child elements and plain text from a QDom tree, where a missing element gives
 * empty strings, null elements and zero counts, so lookups can be chained without checks. Content
 * of the wrong form throws ECodeError instead.
 */
#include "codeinsight/xmlbinding.h"

#include <QFile>

QString TXmlBindingNode::Attribute(const QString &name) const
{
    return Element.isNull() ? QString() : Element.attribute(name);
}

bool TXmlBindingNode::BoolAttribute(const QString &name) const
{
    const QString text = Attribute(name).trimmed();
    if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    // Any nonzero number is true, so "2.5" is true and "0" is false. A missing attribute reads as
    // empty text, which is no number, so it throws rather than counting as false.
    bool isNumber = false;
    const double number = text.toDouble(&isNumber);
    if (isNumber)
        return number != 0;
    throw ECodeError(QStringLiteral("'%1' is not a valid boolean value (attribute \"%2\" of <%3>)")
                         .arg(text, name, Element.tagName()));
}

QDomElement TXmlBindingNode::Child(const QString &name) const
{
    return Element.isNull() ? QDomElement() : Element.firstChildElement(name);
}

QString TXmlBindingNode::ElementText(const QDomElement &element)
{
    if (element.isNull())
        return {};
    const QDomNodeList nodes = element.childNodes();
    if (nodes.count() == 0)
        return {};
    const QDomNode node = nodes.at(0);
    // A comment beside the text counts as a second node and makes the element fail too.
    if (nodes.count() > 1 || !(node.isText() || node.isCDATASection()))
        throw ECodeError(QStringLiteral("Element <%1> does not hold plain text")
                             .arg(element.tagName()));
    return node.nodeValue();
}

QString TXmlBindingNode::ChildText(const QString &name) const
{
    return ElementText(Child(name));
}

int TXmlBindingNode::ItemCount(const QString &itemName) const
{
    int n = 0;
    for (QDomElement e = Child(itemName); !e.isNull(); e = e.nextSiblingElement(itemName))
        ++n;
    return n;
}

QDomElement TXmlBindingNode::ItemAt(const QString &itemName, int index) const
{
    QDomElement e = Child(itemName);
    // Index 0 is the first item, and an index past the end gives a null element. Each call walks
    // from the first item again.
    for (; !e.isNull() && index > 0; --index)
        e = e.nextSiblingElement(itemName);
    return e;
}

QDomElement LoadXmlBindingRoot(const QString &path, const QString &rootName,
                               QDomDocument &document)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ECodeError(QStringLiteral("Cannot open \"%1\": %2").arg(path, file.errorString()));
    QString error;
    int line = 0;
    int column = 0;
    if (!document.setContent(&file, &error, &line, &column))
        throw ECodeError(QStringLiteral("%1 (line %2, column %3)").arg(error).arg(line).arg(column));
    QDomElement root = document.documentElement();
    // The name must match exactly, including case.
    if (root.tagName() != rootName)
        throw ECodeError(QStringLiteral("The root element is <%1>, not <%2>")
                             .arg(root.tagName(), rootName));
    return root;
}
