/*
 * Binds a response for its general fields, whichever command it answers.
 */
#include "debugger/xmlxdebugresponse.h"

TXMLResponseType GetXdebugResponse(const QDomDocument &doc)
{
    return {doc, XdebugRoot(doc, "response")};
}
