#pragma once

#include <QDomElement>
#include <QString>

// Helpers for the "debug" element of a project file.

// The named child, created when missing; emptied when clear is set.
QDomElement XdebugProjectList(QDomElement &debug, const QString &name, bool clear);
void XdebugProjectAddText(QDomElement &parent, const QString &name, const QString &text);
