#pragma once

#include "codeinsight/codeitem.h"

#include <QDomElement>

// Read side of the element bindings of our definition files: children by name (the first of
// a name counts), collections as the children of the item name in document order, absent
// parts read as empty.
class TXmlBindingNode
{
public:
    TXmlBindingNode() = default;
    explicit TXmlBindingNode(const QDomElement &element) : Element(element) {}

    bool IsPresent() const { return !Element.isNull(); }
    QString Attribute(const QString &name) const;
    // "true"/"false" in any case or a number; anything else fails with ECodeError.
    bool BoolAttribute(const QString &name) const;
    QDomElement Child(const QString &name) const;
    // Plain text of a child: at most one text or CDATA node; anything else fails.
    QString ChildText(const QString &name) const;
    int ItemCount(const QString &itemName) const;
    QDomElement ItemAt(const QString &itemName, int index) const;

    static QString ElementText(const QDomElement &element);

    QDomElement Element;
};

// Parses a file and returns its root element; fails with ECodeError when the file cannot be
// read, is not well-formed or its root is not rootName.
QDomElement LoadXmlBindingRoot(const QString &path, const QString &rootName,
                               QDomDocument &document);
