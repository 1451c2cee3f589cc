/*
 * Converts a TSettingsStore to XML and back, and loads and saves that XML as a file. Both
 * directions walk the store by index and choose the text form by the setting's kind, so a change
 * to one side needs its match on the other. Reading has two stages: fromXml first collects the
 * elements by name, then applies them to the store once the XML has proved well-formed. load turns
 * a failure of either the file or the XML into Damaged, with the store left as it was.
 */
#include "base/settingsfile.h"

#include "base/safefile.h"
#include "base/userfiles.h"

#include <QHash>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <climits>

namespace {

const QLatin1String kRoot("Configuration");
const QLatin1String kSection("MainForm");

QString boolText(bool b)
{
    return b ? QStringLiteral("True") : QStringLiteral("False");
}

// -1 unknown, else 0/1.
int readBool(const QString &text)
{
    // Case and surrounding blanks do not matter. Any other text, "1" included, is unknown, and
    // fromXml then leaves the store's value alone.
    const QString t = text.trimmed().toUpper();
    if (t == QLatin1String("TRUE") || t == QLatin1String("YES") || t == QLatin1String("Y"))
        return 1;
    if (t == QLatin1String("FALSE") || t == QLatin1String("NO") || t == QLatin1String("N"))
        return 0;
    return -1;
}

// What one element held, collected before its kind is looked up: its own text, and the text of its
// children by name.
struct Stored
{
    QString text;
    QHash<QString, QString> parts; // font fields
};

// Writes a text element; CR goes out as a character reference, since a reader
// turns a literal CR into a line feed.
void writeText(QXmlStreamWriter &xml, const QString &name, const QString &text)
{
    xml.writeStartElement(name);
    qsizetype from = 0;
    // "a\r\nb" is written as "a", the reference, then a line feed and "b"; the line feed needs no
    // reference of its own.
    for (qsizetype cr = text.indexOf(QLatin1Char('\r')); cr >= 0;
         cr = text.indexOf(QLatin1Char('\r'), from)) {
        xml.writeCharacters(text.mid(from, cr - from));
        xml.writeEntityReference(QStringLiteral("#13"));
        from = cr + 1;
    }
    xml.writeCharacters(text.mid(from));
    xml.writeEndElement();
}

} // namespace

QByteArray TSettingsFile::toXml(const TSettingsStore &store)
{
    QByteArray data;
    QXmlStreamWriter xml(&data);
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(2);
    xml.writeStartDocument();
    xml.writeStartElement(kRoot);
    xml.writeStartElement(kSection);
    for (int i = 0; i < TSettingsStore::count(); ++i) {
        const QString name = TSettingsStore::name(i);
        const QVariant v = store.variant(i);
        switch (TSettingsStore::kind(i)) {
        case TSettingKind::Bool:
            xml.writeTextElement(name, boolText(v.toBool()));
            break;
        // An index of -1 is written as 0 and 4 as 5. The value is widened to 64 bits before the
        // addition, so the largest int does not overflow.
        case TSettingKind::Int:
            // The window's project index is kept one higher, 0 meaning none.
            xml.writeTextElement(name, QString::number(i == SettingIndex::LastProjectIdx
                                                           ? qint64(v.toInt()) + 1
                                                           : qint64(v.toInt())));
            break;
        case TSettingKind::Text:
            writeText(xml, name, v.toString());
            break;
        case TSettingKind::Color:
            xml.writeTextElement(name, QString::number(v.toUInt()));
            break;
        case TSettingKind::Font: {
            const auto f = v.value<TSettingsFont>();
            xml.writeStartElement(name);
            writeText(xml, QStringLiteral("Name"), f.Name);
            xml.writeTextElement(QStringLiteral("Size"), QString::number(f.Size));
            xml.writeTextElement(QStringLiteral("Color"), QString::number(f.Color));
            writeText(xml, QStringLiteral("Style"), f.Style);
            xml.writeEndElement();
            break;
        }
        }
    }
    // The window's place is not among the indexed settings, so its five numbers follow them as
    // plain elements of the same section.
    const TWindowPlacement p = store.placement();
    xml.writeTextElement(QStringLiteral("Left"), QString::number(p.Left));
    xml.writeTextElement(QStringLiteral("Top"), QString::number(p.Top));
    xml.writeTextElement(QStringLiteral("Width"), QString::number(p.Width));
    xml.writeTextElement(QStringLiteral("Height"), QString::number(p.Height));
    xml.writeTextElement(QStringLiteral("ShowCmd"), QString::number(p.ShowCmd));
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndDocument();
    return data;
}

bool TSettingsFile::fromXml(const QByteArray &data, TSettingsStore &store, QString *error,
                            QSet<QString> *present)
{
    QHash<QString, Stored> values;
    QXmlStreamReader xml(data);
    // False comes back both for broken XML and for input without an element; hasError tells which
    // message fits.
    if (!xml.readNextStartElement() || xml.name() != kRoot) {
        if (error)
            *error = xml.hasError() ? xml.errorString()
                                    : QStringLiteral("The root element is not \"Configuration\"");
        return false;
    }
    while (xml.readNextStartElement()) {
        if (xml.name() != kSection) {
            // Passes over the whole foreign section; otherwise the loop would go down into it and
            // look at its children as if they were sections.
            xml.skipCurrentElement();
            continue;
        }
        while (xml.readNextStartElement()) {
            const QString name = xml.name().toString();
            Stored stored;
            // Text and nested elements alike: a font keeps its fields as children.
            while (!xml.atEnd()) {
                const auto token = xml.readNext();
                if (token == QXmlStreamReader::Characters) {
                    // Appended, since the reader may deliver one text in several pieces.
                    stored.text += xml.text();
                } else if (token == QXmlStreamReader::StartElement) {
                    const QString part = xml.name().toString();
                    // readElementText also consumes the child's end tag, so the next end tag this
                    // loop meets is the setting's own.
                    stored.parts.insert(
                        part, xml.readElementText(QXmlStreamReader::IncludeChildElements));
                } else if (token == QXmlStreamReader::EndElement) {
                    break;
                }
            }
            // When a name occurs twice, the later element replaces the earlier one.
            values.insert(name, stored);
        }
    }
    // A parse error ends the loops above just as the regular end does, so this test is what tells
    // broken or cut-off XML from a complete file.
    if (xml.hasError()) {
        if (error)
            *error = xml.errorString();
        return false;
    }
    // Nothing is applied before the whole file has been read.
    if (present)
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            present->insert(it.key());
    // In the store's order, so that exclusive options settle as they were saved.
    for (int index = 0; index < TSettingsStore::count(); ++index) {
        // A setting the file does not name keeps the value the store already has, so files with
        // fewer settings load as well.
        const auto it = values.constFind(TSettingsStore::name(index));
        if (it == values.cend())
            continue;
        const QString &text = it.value().text;
        switch (TSettingsStore::kind(index)) {
        case TSettingKind::Bool:
            if (const int b = readBool(text); b >= 0)
                store.setVariant(index, b == 1);
            break;
        case TSettingKind::Int: {
            bool ok = false;
            if (index != SettingIndex::LastProjectIdx) {
                const int n = text.trimmed().toInt(&ok);
                if (ok)
                    store.setVariant(index, n);
                break;
            }
            // Stored one higher, 0 meaning none; a number whose index would not fit
            // means no project either.
            const qint64 n = text.trimmed().toLongLong(&ok) - 1;
            // "5" gives index 4 and "0" gives -1. "3000000000" is a valid number but its index
            // does not fit an int, so it becomes -1 too. Text that is no number changes nothing.
            if (ok)
                store.setVariant(index, n >= INT_MIN && n <= INT_MAX ? int(n) : -1);
            break;
        }
        case TSettingKind::Text:
            store.setVariant(index, text);
            break;
        case TSettingKind::Color: {
            bool ok = false;
            const qlonglong n = text.trimmed().toLongLong(&ok);
            // Read as a signed 64-bit number and cut to its low 32 bits, so negative forms are
            // accepted: "-1" becomes 4294967295, the unsigned form toXml writes.
            if (ok)
                store.setVariant(index, quint32(n));
            break;
        }
        case TSettingKind::Font: {
            const auto &parts = it.value().parts;
            // Starts from the font in the store, so a field that is missing or is not a number
            // keeps its present value while the others are replaced.
            TSettingsFont f = store.variant(index).value<TSettingsFont>();
            f.Name = parts.value(QStringLiteral("Name"), f.Name);
            bool ok = false;
            if (const int size = parts.value(QStringLiteral("Size")).toInt(&ok); ok)
                f.Size = size;
            if (const qlonglong c = parts.value(QStringLiteral("Color")).toLongLong(&ok); ok)
                f.Color = quint32(c);
            f.Style = parts.value(QStringLiteral("Style"), f.Style);
            store.setVariant(index, QVariant::fromValue(f));
            break;
        }
        }
    }
    TWindowPlacement p = store.placement();
    const auto number = [&](const char *name, int &field) {
        bool ok = false;
        // A missing element yields an empty text, which does not convert, so the field keeps the
        // store's number just as with unreadable text.
        const int n = values.value(QLatin1String(name)).text.trimmed().toInt(&ok);
        if (ok)
            field = n;
    };
    number("Left", p.Left);
    number("Top", p.Top);
    number("Width", p.Width);
    number("Height", p.Height);
    number("ShowCmd", p.ShowCmd);
    // The window never comes back minimised.
    if (p.ShowCmd == 2)
        p.ShowCmd = 3;
    store.setPlacement(p);
    return true;
}

TSettingsFile::Result TSettingsFile::load(const QString &path, TSettingsStore &store,
                                          TDamagedFiles *damaged, QSet<QString> *present)
{
    QByteArray data;
    QString error;
    const TFileRead found = TUserFiles::Read(path, data, &error);
    if (found == TFileRead::Missing)
        return Result::Missing;
    // The file's own state is tested first, so fromXml sees only data that was read properly.
    // error carries the reason from whichever step failed.
    if (found == TFileRead::Damaged || !fromXml(data, store, &error, present)) {
        if (damaged)
            damaged->keep(path, error);
        return Result::Damaged;
    }
    return Result::Loaded;
}

bool TSettingsFile::save(const QString &path, const TSettingsStore &store, QString *error)
{
    // Private: it holds the key of the password cipher.
    return TSafeFile::write(path, toXml(store), TSafeFile::Access::Private, error);
}
