#pragma once

#include <QDomDocument>
#include <QDomElement>
#include <QList>
#include <QString>

#include <memory>

// Read-only binding of one element of an engine packet. Getters of absent children
// give a null binding whose text getters read empty, so callers need not test first.
class TXMLNode
{
public:
    TXMLNode() = default;
    TXMLNode(const QDomDocument &doc, const QDomElement &element);

    bool IsNull() const { return m_element.isNull(); }
    QDomElement Element() const { return m_element; }
    QDomDocument Document() const { return m_doc; }
    // The element's own text (CDATA included).
    QString NodeText() const;
    // Local name of the element ("response", "init", ...).
    QString NodeName() const;

protected:
    QString AttrText(const char *name) const;
    // Throws EXdebugError when the attribute is absent or not a 32-bit integer.
    int AttrInt(const char *name) const;
    int AttrInt(const char *name, int fallback) const;
    QDomElement Child(const char *localName) const;
    // The child elements of a collection's item name, listed once per binding: a
    // loop over Count() and Item(i) stays linear in the number of items. A binding
    // is a collection of one item name.
    const QList<QDomElement> &Items(const char *localName) const;

    QDomDocument m_doc;
    QDomElement m_element;

private:
    mutable std::shared_ptr<const QList<QDomElement>> m_items;
};

// Root element of a packet after checking its local name; throws EXdebugError when
// the root has another name.
QDomElement XdebugRoot(const QDomDocument &doc, const char *localName);

// Text of a value that the engine may send in Base64 ("encoding" exactly "base64").
QString XdebugDecodeText(const QString &raw, const QString &encoding);
