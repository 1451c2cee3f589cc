/*
 * Binds a context_get answer after XdebugRoot has checked its root name.
 */
#include "debugger/xmlxdebugcontextget.h"

TXMLResponseContextType GetXdebugContext(const QDomDocument &doc)
{
    return {doc, XdebugRoot(doc, "response")};
}
