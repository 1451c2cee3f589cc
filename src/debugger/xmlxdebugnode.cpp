/*
 * Gives the packet classes their access to attributes and direct children. Missing text reads as
 * empty, while a missing or malformed required integer throws EXdebugError. XdebugRoot checks the
 * root's name before a binding is made.
 */
#include "debugger/xmlxdebugnode.h"

#include "debugger/xdebugtypes.h"

namespace {
QString localNameOf(const QDomNode &node)
{
    // QDom leaves localName empty for nodes made without namespace processing; the full node name
    // serves then.
    const QString local = node.localName();
    return local.isEmpty() ? node.nodeName() : local;
}
} // namespace

TXMLNode::TXMLNode(const QDomDocument &doc, const QDomElement &element)
    : m_doc(doc)
    , m_element(element)
{
}

QString TXMLNode::NodeText() const
{
    return m_element.text();
}

QString TXMLNode::NodeName() const
{
    return m_element.isNull() ? QString() : localNameOf(m_element);
}

QString TXMLNode::AttrText(const char *name) const
{
    return m_element.attribute(QLatin1String(name));
}

int TXMLNode::AttrInt(const char *name) const
{
    bool ok = false;
    // An absent attribute reads as empty text, which toInt rejects; surrounding blanks are
    // allowed, so " 12 " gives 12.
    const int value = m_element.attribute(QLatin1String(name)).trimmed().toInt(&ok);
    if (!ok) {
        throw EXdebugError(QStringLiteral("'%1' is not a valid integer value")
                               .arg(m_element.attribute(QLatin1String(name))));
    }
    return value;
}

int TXMLNode::AttrInt(const char *name, int fallback) const
{
    // The fallback covers absence only: an attribute that is present but empty still throws.
    if (!m_element.hasAttribute(QLatin1String(name)))
        return fallback;
    return AttrInt(name);
}

QDomElement TXMLNode::Child(const char *localName) const
{
    // Looks at direct children only and returns the first match.
    for (QDomElement e = m_element.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        if (localNameOf(e) == QLatin1String(localName))
            return e;
    }
    return {};
}

const QList<QDomElement> &TXMLNode::Items(const char *localName) const
{
    // The first call fixes the list: a later call on the same binding with another name gets the
    // same elements. Copies made afterwards share it.
    if (!m_items) {
        QList<QDomElement> list;
        for (QDomElement e = m_element.firstChildElement(); !e.isNull();
             e = e.nextSiblingElement()) {
            if (localNameOf(e) == QLatin1String(localName))
                list.append(e);
        }
        m_items = std::make_shared<const QList<QDomElement>>(std::move(list));
    }
    return *m_items;
}

QDomElement XdebugRoot(const QDomDocument &doc, const char *localName)
{
    const QDomElement root = doc.documentElement();
    // An empty document has a null root and is refused here too.
    if (root.isNull() || localNameOf(root) != QLatin1String(localName)) {
        throw EXdebugError(QStringLiteral("Expected packet element \"%1\", got \"%2\"")
                               .arg(QLatin1String(localName), localNameOf(root)));
    }
    return root;
}

QString XdebugDecodeText(const QString &raw, const QString &encoding)
{
    // The comparison is exact, so "BASE64" leaves the text undecoded. "YWJj" in base64 gives
    // "abc".
    if (encoding != QLatin1String("base64"))
        return raw;
    return QString::fromUtf8(QByteArray::fromBase64(raw.toLatin1()));
}
