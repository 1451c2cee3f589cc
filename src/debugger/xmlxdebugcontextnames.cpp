/*
 * Binds a context_names answer after XdebugRoot has checked its root name.
 */
#include "debugger/xmlxdebugcontextnames.h"

TXMLResponseContextNamesType GetXdebugContextNames(const QDomDocument &doc)
{
    return {doc, XdebugRoot(doc, "response")};
}
