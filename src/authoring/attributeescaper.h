#pragma once

#include <QString>

// The one escaper of attribute values that the authoring dialogs write between
// double quotes: '"', '<' and '>' become references and an '&' that does not already
// start a character reference becomes "&amp;", whatever the value holds. A complete PHP
// tag ("<?" to "?>") passes unchanged, since the server replaces it before a browser
// reads the attribute; one left open is escaped like text. Complete Smarty tags ("{$x}",
// "{if ...}", "{/if}", "{* *}") pass only with smartyTags on, for a Smarty template.
QString EscapeAttributeValue(const QString &value, bool smartyTags = false);
