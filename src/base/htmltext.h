#pragma once

#include <QString>

// HTML character entities for the 86 Windows Latin characters the insert
// commands know, and a crude markup-to-text conversion.
struct THtmlEntity
{
    char16_t Char;
    const char *Name; // without "&" and ";"
};
// The entity table in its order (86 rows).
const THtmlEntity *HtmlEntityTable(int *count);

// "&" becomes "&amp;", each listed character its entity; everything else stays.
QString TextToHtmlEntities(const QString &text);
// The reverse, one pass left to right, case-sensitive; "&ndash;", "&mdash;",
// "&ldquo;" and "&rdquo;" are left as they stand.
QString HtmlEntitiesToText(const QString &text);
// Text for an attribute value in either quote style: "&", "<", ">", the double
// and the single quote become references every HTML and XML version reads.
QString EscapeHtmlAttribute(const QString &text);
// Drops tags and a few entities: what a status line or tooltip can show.
QString HtmlToPlainText(const QString &text);
