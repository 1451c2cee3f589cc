/*
 * Reads auto-completion templates from XML, converts them to and from flat definition lines, and
 * expands one template into text for an editor. LoadLines chains LoadXml and BuildLines, while
 * ParseLines finds the templates again by their header lines. Expand works on a single Result and
 * keeps no state.
 */
#include "app/document/autocompletelist.h"

#include <QDomDocument>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace {

QStringList splitLines(const QString &text)
{
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\n|\r"));
    return text.split(lineBreak);
}

} // namespace

QList<TAutoCompleteList::Item> TAutoCompleteList::LoadXml(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QDomDocument doc;
    if (!doc.setContent(&file))
        return {};
    QList<Item> items;
    // Direct children of the root are read whatever the root is called. An absent attribute gives
    // an empty string, and the item is still listed.
    for (QDomElement e = doc.documentElement().firstChildElement(QStringLiteral("item"));
         !e.isNull(); e = e.nextSiblingElement(QStringLiteral("item")))
        items.append({e.attribute(QStringLiteral("name")), e.attribute(QStringLiteral("result"))});
    return items;
}

QStringList TAutoCompleteList::BuildLines(const QList<Item> &items)
{
    QStringList lines;
    for (const Item &item : items) {
        if (!lines.isEmpty())
            lines << QString();
        lines << QLatin1Char('[') + item.Name + QStringLiteral(" | ]");
        lines << splitLines(item.Result);
    }
    return lines;
}

QStringList TAutoCompleteList::LoadLines(const QString &settingsFolder)
{
    if (settingsFolder.isEmpty())
        return {};
    return BuildLines(LoadXml(QDir(settingsFolder).filePath(QStringLiteral("autocomplete.xml"))));
}

QList<TAutoCompleteList::Item> TAutoCompleteList::ParseLines(const QStringList &lines)
{
    QList<Item> items;
    QStringList body;
    // Closes the template being collected. Only a following header shows that a trailing empty
    // line was the separator, so at the end of the input such a line stays in the text.
    auto finish = [&](bool beforeAnother) {
        if (items.isEmpty())
            return;
        // The empty line that separates two templates is not part of the first.
        if (beforeAnother && !body.isEmpty() && body.last().isEmpty())
            body.removeLast();
        items.last().Result = body.join(QLatin1Char('\n'));
        body.clear();
    };
    for (const QString &line : lines) {
        // The last " | " counts, so a name may contain one itself. In "[for | ]" bar is 4 and the
        // name is the 3 characters from offset 1.
        const qsizetype bar = line.lastIndexOf(QLatin1String(" | "));
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']')) && bar > 0) {
            finish(true);
            items.append({line.mid(1, bar - 1), QString()});
            continue;
        }
        if (!items.isEmpty())
            body << line;
    }
    finish(false);
    return items;
}

QString TAutoCompleteList::Expand(const QString &result, const QString &indent, qsizetype *caret)
{
    // Indenting comes before the search for the mark, so the caret offset already includes it:
    // "{\n|\n}" with a two-space indent puts the caret at 4.
    QString text = splitLines(result).join(QLatin1Char('\n') + indent);
    const qsizetype mark = text.indexOf(QLatin1Char('|'));
    if (mark >= 0)
        text.remove(mark, 1);
    if (caret)
        *caret = mark >= 0 ? mark : text.size();
    return text;
}
