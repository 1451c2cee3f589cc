/*
 * Reads and writes the completion templates as XML and the corrections as lines of text, both as
 * lists of pairs. Each loader empties the caller's list first and appends only once the file has
 * proved readable, so a failed load leaves it empty. Both savers build the whole content in memory
 * and hand it to one shared write step, which replaces the file in one go.
 */
#include "panels/completionlists.h"

#include "base/listfiles.h"
#include "base/safefile.h"

#include <QDomDocument>
#include <QFile>
#include <QSaveFile>

namespace CompletionLists {

namespace {
bool write(const QString &path, const QByteArray &bytes, QString &error)
{
    if (!TSafeFile::keepLinkAside(path, &error))
        return false;
    QSaveFile file(path);
    // QSaveFile collects the bytes in a temporary file, and only commit puts it in place of the
    // old one. A failed open, a short write or a failed commit therefore leaves the previous file
    // as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        error = file.errorString();
        return false;
    }
    return true;
}
} // namespace

bool LoadAutoComplete(const QString &path, TPairs &items, QString *reason)
{
    items.clear();
    QFile file(path);
    if (!file.exists())
        return true;
    const auto damaged = [reason](const QString &why) {
        if (reason)
            *reason = why;
        return false;
    };
    if (!file.open(QIODevice::ReadOnly))
        return damaged(file.errorString());
    QDomDocument doc;
    QString message;
    int line = 0;
    if (!doc.setContent(&file, &message, &line))
        return damaged(QStringLiteral("Line %1: %2").arg(line).arg(message));
    if (doc.documentElement().tagName() != QLatin1String("autocomplete"))
        return damaged(QStringLiteral("The root element is not \"autocomplete\""));
    // Only direct children of the root named "item" are taken, and other elements are passed over.
    // A missing attribute gives an empty string, not an error.
    for (QDomElement e = doc.documentElement().firstChildElement(QStringLiteral("item"));
         !e.isNull(); e = e.nextSiblingElement(QStringLiteral("item")))
        items.append({e.attribute(QStringLiteral("name")), e.attribute(QStringLiteral("result"))});
    return true;
}

bool SaveAutoComplete(const QString &path, const TPairs &items, QString &error)
{
    QDomDocument doc;
    doc.appendChild(doc.createProcessingInstruction(QStringLiteral("xml"),
                                                    QStringLiteral("version=\"1.0\" "
                                                                   "encoding=\"UTF-8\"")));
    QDomElement root = doc.createElement(QStringLiteral("autocomplete"));
    doc.appendChild(root);
    for (const auto &[name, result] : items) {
        QDomElement item = doc.createElement(QStringLiteral("item"));
        item.setAttribute(QStringLiteral("name"), name);
        item.setAttribute(QStringLiteral("result"), result);
        root.appendChild(item);
    }
    // Attribute values keep their line breaks and tabs as character references
    // (QDom writes them so), so any XML reader gets the text back.
    return write(path, doc.toByteArray(1), error);
}

bool LoadAutoCorrect(const QString &path, TPairs &entries, QString *reason)
{
    entries.clear();
    QStringList lines;
    const TFileRead read = ReadAutoCorrectLines(path, &lines, reason);
    if (read == TFileRead::Damaged)
        return false;
    for (const QString &line : std::as_const(lines)) {
        const qsizetype tab = line.lastIndexOf(QLatin1Char('\t'));
        // Skips a line without a tab (-1) and one whose only tab comes first (0), which has no
        // original. "a", tab, "b", tab, "c" has its last tab at 3 and gives the original "a", tab,
        // "b" with the correction "c".
        if (tab <= 0)
            continue;
        entries.append({line.left(tab), line.mid(tab + 1)});
    }
    return true;
}

bool SaveAutoCorrect(const QString &path, const TPairs &entries, QString &error)
{
    QByteArray bytes;
    for (const auto &[original, correction] : entries) {
        // A line per entry, read back split at its last tab: a tab of the original
        // stays, one of the correction would move the split, and a line break would
        // split the entry.
        QString o = original;
        QString c = correction;
        c.replace(QLatin1Char('\t'), QLatin1Char(' '));
        // Each character is replaced by itself, so a "\r\n" pair becomes two spaces.
        for (QString *s : {&o, &c})
            for (QChar ch : {QChar('\r'), QChar('\n')})
                s->replace(ch, QLatin1Char(' '));
        // An empty original would put the tab at position 0, and LoadAutoCorrect would skip that
        // line anyway.
        if (o.isEmpty())
            continue;
        bytes += (o + QLatin1Char('\t') + c + QLatin1Char('\n')).toUtf8();
    }
    return write(path, bytes, error);
}

} // namespace CompletionLists
