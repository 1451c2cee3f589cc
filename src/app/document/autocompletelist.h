#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The auto-completion templates: a short name typed in an editor and the text it
// expands into, "|" marking where the caret goes. They are stored in
// "autocomplete.xml" (root "autocomplete", one "item" element per template with the
// attributes "name" and "result") and handed to the editors as definition lines: a
// header "[name | ]" per template, its lines after it, an empty line between two
// templates.
class TAutoCompleteList
{
public:
    struct Item
    {
        QString Name;
        QString Result;
        bool operator==(const Item &) const = default;
    };

    // Nothing for a missing or unreadable file.
    static QList<Item> LoadXml(const QString &path);
    static QStringList BuildLines(const QList<Item> &items);
    // The lines of "autocomplete.xml" in a settings folder (none without a folder).
    static QStringList LoadLines(const QString &settingsFolder);
    // The templates of definition lines (the inverse of BuildLines).
    static QList<Item> ParseLines(const QStringList &lines);

    // The text a template puts into the editor and where its caret goes (an offset
    // into that text): the first "|" is the caret mark and is dropped; without one
    // the caret goes behind the text. Lines after the first get `indent` in front.
    static QString Expand(const QString &result, const QString &indent, qsizetype *caret);
};
