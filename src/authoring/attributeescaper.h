#pragma once

#include <QString>

// The one escaper of attribute values that the authoring dialogs write between
// double quotes: '"', '<' and '>' become references and an '&' that does not already
// start a character reference becomes "&amp;". Embedded PHP tags ("<?" to "?>") and
// Smarty tags ("{$x}", "{if ...}", "{/if}", "{* *}") pass unchanged, since the server
// replaces them before a browser reads the attribute.
QString EscapeAttributeValue(const QString &value);
