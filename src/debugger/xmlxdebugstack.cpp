/*
 * Binds a stack_get answer after XdebugRoot has checked its root name.
 */
#include "debugger/xmlxdebugstack.h"

TXMLResponseStackType GetXdebugStack(const QDomDocument &doc)
{
    return {doc, XdebugRoot(doc, "response")};
}
