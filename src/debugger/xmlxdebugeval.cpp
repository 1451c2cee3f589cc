/*
 * Binds an answer holding a property or an error, once its root is checked.
 */
#include "debugger/xmlxdebugeval.h"

TXMLResponseEvalType GetXdebugEval(const QDomDocument &doc)
{
    return {doc, XdebugRoot(doc, "response")};
}
