/*
 * Binds the init packet; a root other than "init" throws EXdebugError.
 */
#include "debugger/xmlxdebuginit.h"

TXMLInitType GetXdebugInit(const QDomDocument &doc)
{
    return {doc, XdebugRoot(doc, "init")};
}
