#pragma once

#include <QString>

// Change the letter case of markup tags only: everything from "<" to the first
// ">" (quotes are not special), except comments "<!--" ... "-->". Only ASCII
// letters change; an unclosed tag or comment keeps its case to the end.
QString UpperCaseHtmlTags(const QString &text);
QString LowerCaseHtmlTags(const QString &text);
