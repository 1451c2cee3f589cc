#include "debugger/xmlxdebugproperty.h"

QString TXMLPropertyType::Value() const
{
    // Nested properties are child elements; the value is the element's own text.
    QString raw;
    for (QDomNode n = m_element.firstChild(); !n.isNull(); n = n.nextSibling()) {
        if (n.isText() || n.isCDATASection())
            raw += n.nodeValue();
    }
    return XdebugDecodeText(raw, encoding());
}
