/*
 * Decides whether a source answer succeeded and decodes its text. An error child outweighs the
 * success attribute; with neither present, the answer counts as successful.
 */
#include "debugger/xmlxdebugsource.h"

bool TXMLResponseSourceType::success() const
{
    if (!Child("error").isNull())
        return false;
    if (!m_element.hasAttribute(QStringLiteral("success")))
        return true;
    return AttrText("success") == QLatin1String("1");
}

QString TXMLResponseSourceType::content() const
{
    const QDomNode first = m_element.firstChild();
    // Only a leading text or CDATA node counts, so an error element yields empty content.
    if (first.isNull() || !(first.isText() || first.isCDATASection()))
        return {};
    return XdebugDecodeText(first.nodeValue(), encoding());
}

TXMLResponseSourceType GetXdebugSource(const QDomDocument &doc)
{
    return {doc, XdebugRoot(doc, "response")};
}
