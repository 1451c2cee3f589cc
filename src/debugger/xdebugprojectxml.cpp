/*
 * Finds, creates and fills child elements, building new nodes through the parent's owner document.
 */
#include "debugger/xdebugprojectxml.h"

#include <QDomDocument>

QDomElement XdebugProjectList(QDomElement &debug, const QString &name, bool clear)
{
    QDomElement e = debug.firstChildElement(name);
    if (e.isNull()) {
        e = debug.ownerDocument().createElement(name);
        debug.appendChild(e);
    }
    // Removing the first child until none is left avoids stepping through a list that shrinks.
    while (clear && !e.firstChild().isNull())
        e.removeChild(e.firstChild());
    return e;
}

void XdebugProjectAddText(QDomElement &parent, const QString &name, const QString &text)
{
    QDomElement e = parent.ownerDocument().createElement(name);
    e.appendChild(parent.ownerDocument().createTextNode(text));
    parent.appendChild(e);
}
