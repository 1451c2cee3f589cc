/*
 * Decodes the first child node of a stream packet; a packet without children gives empty text.
 */
#include "debugger/xmlxdebugstream.h"

QString TXMLStreamType::content() const
{
    const QDomNode first = m_element.firstChild();
    if (first.isNull())
        return {};
    return XdebugDecodeText(first.nodeValue(), encoding());
}

TXMLStreamType GetXdebugStream(const QDomDocument &doc)
{
    return {doc, XdebugRoot(doc, "stream")};
}
