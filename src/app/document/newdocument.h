#pragma once

#include <QDateTime>
#include <QString>

// Starting texts of new documents: the placeholders of the per-language templates and
// the built-in HTML, XHTML and HTML5 pages.

struct TTemplateValues
{
    QString userName;
    QString email;
    QString company;
    QString project;  // the loaded project's name, or "No project loaded"
    QString fileName; // the new document's short name ("Untitled 3")
    QDateTime now;
};

// How a template's text is read when placeholders are filled in: in markup a
// value that lands inside an attribute value is escaped for it, so a name like
// O'Brien & "Sons" cannot end the attribute or start markup of its own.
enum class TTemplateSyntax { Plain, Markup };

namespace NewDocument {

// Replaces the placeholders in their fixed order, every occurrence, case-sensitive.
// "[$cursor]" is left in place for TakeCursor.
QString ExpandPlaceholders(const QString &text, const TTemplateValues &values,
                           TTemplateSyntax syntax = TTemplateSyntax::Plain);

// Removes every "[$cursor]"; *caret receives the index where the first one stood
// (0 when there was none).
QString TakeCursor(const QString &text, qsizetype *caret);

// The document type declaration of an HTML version (0..2 HTML 4.01 strict,
// transitional, frameset; 3 HTML5; 4..6 XHTML 1.0 strict, transitional, frameset).
QString HtmlDoctype(int htmlVersion);
// The HTML version of the web engine for an entry of the HTML version list
// ("HTML 5", "HTML 4.01 Strict", ..., "XHTML 1.0 Frameset"); HTML5 when unknown.
int HtmlVersionOfListIndex(int index);

struct TBuiltInStart
{
    QString text;      // lines joined by "\n", no final break
    int caretLine = 0; // 0-based line for the caret (column 0)
};

// The built-in starting page of a new HTML document. The author and the title are
// escaped for where they stand.
TBuiltInStart BuiltInHtmlStart(int htmlVersion, const QString &userName,
                               const QString &documentName);

} // namespace NewDocument
