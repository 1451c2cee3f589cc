/*
 * Reads the search settings from XML and writes them back. Load first parses the whole file into a
 * TReadDocument and touches the fields only when the parse and the root's name are in order, so a
 * failed load changes nothing. ToXml alone decides the written form: Save writes its bytes, and
 * Load keeps its result with the file name for Save to compare with. Reading and writing must
 * therefore agree on element names and on how texts are escaped.
 */
#include "tools/searchsettings.h"

#include "base/safefile.h"

#include <QFile>
#include <QHash>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace {
// Entry i belongs to m_hasHistory[i] and to entry i of the pointer arrays in Load and ToXml, so a
// change of order has to be made in all of them.
const char *const kHistoryNames[4] = {"searchTextHistory", "replaceTextHistory",
                                      "directoryPathHistory", "directoryMasksHistory"};

// The root's children as read: a value element's text, or a history's items.
// Read with a stream reader because the document reader drops texts made of
// blanks only, and a blank is a fair thing to search for.
struct TReadDocument
{
    QString rootName;
    QHash<QString, QString> values;
    QHash<QString, QStringList> histories;
};

// Collects the root's name and its direct children. On failure doc may already be partly filled,
// so the caller must not use it; error has to point to a string.
bool readDocument(QIODevice *device, TReadDocument *doc, QString *error)
{
    QXmlStreamReader xml(device);
    if (!xml.readNextStartElement()) {
        *error = xml.hasError() ? xml.errorString() : QStringLiteral("no root element");
        return false;
    }
    doc->rootName = xml.name().toString();
    while (xml.readNextStartElement()) {
        const QString name = xml.name().toString();
        bool isHistory = false;
        for (const char *h : kHistoryNames)
            isHistory = isHistory || name == QLatin1String(h);
        if (!isHistory) {
            // Text inside nested elements is taken along. The reader's default would treat a
            // nested element as an error, and the whole file would be refused.
            const QString text = xml.readElementText(QXmlStreamReader::IncludeChildElements);
            // A repeated value element keeps its first text, whereas a repeated history element
            // adds its items to the same list.
            if (!doc->values.contains(name))
                doc->values.insert(name, text);
            continue;
        }
        // The lookup creates the entry even when the element holds no items, which lets Load tell
        // an empty history from an absent one.
        QStringList &items = doc->histories[name];
        while (xml.readNextStartElement()) {
            if (xml.name() == QLatin1String("item"))
                items << xml.readElementText(QXmlStreamReader::IncludeChildElements);
            else
                xml.skipCurrentElement();
        }
    }
    // The loops above stop at an end tag and at a parse error alike, so only this test tells a
    // broken file from a complete one.
    if (xml.hasError()) {
        *error = QStringLiteral("%1 (line %2, column %3)")
                     .arg(xml.errorString())
                     .arg(xml.lineNumber())
                     .arg(xml.columnNumber());
        return false;
    }
    return true;
}

// The file's Boolean forms: the words True and False, or a number (0 false).
bool readBool(const TReadDocument &doc, const char *name, bool fallback)
{
    const QString text = doc.values.value(QLatin1String(name)).trimmed();
    if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    // A missing element gives an empty text, which is no number and so ends in the fallback, as
    // "yes" does. "-1" reads as true.
    bool ok = false;
    const qlonglong n = text.toLongLong(&ok);
    return ok ? n != 0 : fallback;
}

// Values out of range are refused, not cut: "300", "-1" and an empty text all give the fallback,
// while "255" is still taken.
int readByte(const TReadDocument &doc, const char *name, int fallback)
{
    bool ok = false;
    const int n = doc.values.value(QLatin1String(name)).trimmed().toInt(&ok);
    return ok && n >= 0 && n <= 255 ? n : fallback;
}

QString boolText(bool b)
{
    return b ? QStringLiteral("True") : QStringLiteral("False");
}
} // namespace

bool TSearchSettings::Load(const QString &fileName, QString *error)
{
    QFile file(fileName);
    if (!file.exists())
        return true;
    // The fields below are reached only while why is still empty.
    QString why;
    TReadDocument doc;
    if (!file.open(QIODevice::ReadOnly))
        why = file.errorString();
    else if (!readDocument(&file, &doc, &why))
        ;
    else if (doc.rootName != QLatin1String("searchEngine"))
        why = QStringLiteral("the root element is \"%1\", not \"searchEngine\"").arg(doc.rootName);
    if (!why.isEmpty()) {
        if (error)
            *error = why;
        return false;
    }
    // A fresh object supplies the fallbacks, so a missing number or switch does not keep the value
    // held before the load.
    const TSearchSettings defaults;
    searchMethod = readByte(doc, "searchMethod", defaults.searchMethod);
    searchScope = readByte(doc, "searchScope", defaults.searchScope);
    // Texts have no fallback: an absent element empties the field, directoryMasks included.
    searchText = doc.values.value(QStringLiteral("searchText"));
    replaceText = doc.values.value(QStringLiteral("replaceText"));
    caseSensitivy = readBool(doc, "caseSensitivy", defaults.caseSensitivy);
    wholeWordsOnly = readBool(doc, "wholeWordsOnly", defaults.wholeWordsOnly);
    searchBackward = readBool(doc, "searchBackward", defaults.searchBackward);
    // An older file without these two means both on.
    markResults = readBool(doc, "markResults", true);
    includeSubDir = readBool(doc, "includeSubDir", true);
    directoryPath = doc.values.value(QStringLiteral("directoryPath"));
    directoryMasks = doc.values.value(QStringLiteral("directoryMasks"));
    QStringList *histories[4] = {&searchTextHistory, &replaceTextHistory, &directoryPathHistory,
                                 &directoryMasksHistory};
    // Presence is recorded apart from the items, so that ToXml can write an empty history back and
    // leave an absent one out. Of a longer history the first HistoryLimit items are kept.
    for (int i = 0; i < 4; ++i) {
        const QString name = QLatin1String(kHistoryNames[i]);
        m_hasHistory[i] = doc.histories.contains(name);
        *histories[i] = doc.histories.value(name).mid(0, HistoryLimit);
    }
    // What the file holds in our own form: saving that back to the same file
    // would only rewrite its layout.
    m_loadedFrom = fileName;
    // This has to follow all the assignments above, since ToXml reads the fields and m_hasHistory.
    // A switch the file spells "1" is held here as "True", so the file's own spelling plays no
    // part in the comparison.
    m_loadedXml = ToXml();
    return true;
}

QByteArray TSearchSettings::ToXml() const
{
    QByteArray out;
    QXmlStreamWriter xml(&out);
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(2);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("searchEngine"));
    // Writes one element, for the plain fields and the history items alike.
    const auto value = [&xml](const char *name, const QString &text) {
        if (text.isEmpty()) {
            xml.writeEmptyElement(QLatin1String(name));
            return;
        }
        // A carriage return is written as a reference, or reading would turn
        // it into a line feed; characters XML cannot hold are left out.
        xml.writeStartElement(QLatin1String(name));
        // Gathers characters until something has to be written on its own: "a", a carriage return
        // and "b" go out as "a", the reference, and then "b".
        QString run;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text.at(i);
            const char16_t u = c.unicode();
            if (u == u'\r') {
                xml.writeCharacters(run);
                run.clear();
                xml.writeEntityReference(QStringLiteral("#13"));
            } else if ((u < 0x20 && u != u'\t' && u != u'\n') || u == 0xFFFE || u == 0xFFFF) {
                continue;
            } else if (c.isSurrogate()) {
                // A surrogate pair is copied whole, and the extra step of i passes over its second
                // half. A half without its partner is dropped, as XML cannot hold it.
                if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
                    run += c;
                    run += text.at(++i);
                }
            } else {
                run += c;
            }
        }
        xml.writeCharacters(run);
        xml.writeEndElement();
    };
    value("searchMethod", QString::number(searchMethod));
    value("searchScope", QString::number(searchScope));
    value("searchText", searchText);
    value("replaceText", replaceText);
    value("caseSensitivy", boolText(caseSensitivy));
    value("wholeWordsOnly", boolText(wholeWordsOnly));
    value("searchBackward", boolText(searchBackward));
    value("markResults", boolText(markResults));
    value("includeSubDir", boolText(includeSubDir));
    value("directoryPath", directoryPath);
    value("directoryMasks", directoryMasks);
    const QStringList *histories[4] = {&searchTextHistory, &replaceTextHistory,
                                       &directoryPathHistory, &directoryMasksHistory};
    for (int i = 0; i < 4; ++i) {
        if (!m_hasHistory[i] && histories[i]->isEmpty())
            continue;
        xml.writeStartElement(QLatin1String(kHistoryNames[i]));
        // The limit is applied again because the lists are public and can be filled without
        // PushHistory.
        for (const QString &text : histories[i]->mid(0, HistoryLimit))
            value("item", text);
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndDocument();
    return out;
}

bool TSearchSettings::Save(const QString &fileName, QString *error) const
{
    // The test for existence makes sure that a file deleted since Load is written again, even with
    // equal settings.
    if (fileName == m_loadedFrom && QFile::exists(fileName) && ToXml() == m_loadedXml)
        return true; // unchanged: the file keeps its bytes
    return TSafeFile::write(fileName, ToXml(), TSafeFile::Access::Normal, error);
}

void TSearchSettings::PushHistory(QStringList &history, const QString &text)
{
    if (text.isEmpty())
        return;
    // Removing before prepending is what moves a known text: pushing "b" onto a, b, c gives b, a,
    // c. The comparison respects case, so "Foo" and "foo" are separate entries.
    history.removeAll(text);
    history.prepend(text);
    while (history.size() > HistoryLimit)
        history.removeLast();
}
