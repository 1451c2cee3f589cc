/*
 * Reads, edits and writes the beautifier profiles as an XML tree. The profile and list objects are
 * handles that pair the document with one of its elements, so a change made through them goes
 * straight into the tree and reaches the disk only with SaveToFile. Parsing or creating a document
 * gives the root handle, from which the list and then single profiles are reached; options are
 * stored as the text of child elements. Missing elements are made on demand, and a lookup that
 * fails gives a null handle.
 */
#include "codeinsight/beautifier/codeformatprofiles.h"

#include "base/safefile.h"
#include "codeinsight/beautifier/codeformatoptions.h"
#include "codeinsight/codeitem.h"

#include <QFile>

#include <functional>

namespace {
const QString kCodeFormatRoot = QStringLiteral("codeFormat");
const QString kCodeFormatProfiles = QStringLiteral("codeFormatProfiles");
const QString kCodeFormatProfile = QStringLiteral("codeFormatProfile");

QDomElement firstChildNamed(const QDomElement &parent, const QString &name)
{
    return parent.isNull() ? QDomElement() : parent.firstChildElement(name);
}

// A missing element and an empty one read the same, as an empty string.
QString elementText(const QDomElement &element)
{
    return element.isNull() ? QString() : element.text();
}

// Replaces the children of element by one text node.
void setElementText(QDomElement element, const QString &text)
{
    // The element parameter is a copy of the handle but shares its node, so the caller's tree
    // changes. Each removal makes the next child the first one.
    while (!element.firstChild().isNull())
        element.removeChild(element.firstChild());
    if (!text.isEmpty())
        element.appendChild(element.ownerDocument().createTextNode(text));
}

// Adds the child at the end only when none has that name, so repeated writes of one option reuse
// the same element.
QDomElement childOrNew(QDomElement parent, const QString &name)
{
    QDomElement e = parent.firstChildElement(name);
    if (e.isNull()) {
        e = parent.ownerDocument().createElement(name);
        parent.appendChild(e);
    }
    return e;
}

TXMLCodeFormatType bindRoot(std::shared_ptr<QDomDocument> document)
{
    TXMLCodeFormatType root;
    // The root is taken before the move, which leaves the document parameter empty.
    root.Root = document->documentElement();
    root.Document = std::move(document);
    return root;
}
} // namespace

QString TXMLCodeFormatProfileType::ProfileName() const
{
    return elementText(firstChildNamed(Element, QStringLiteral("profileName")));
}

void TXMLCodeFormatProfileType::SetProfileName(const QString &name)
{
    setElementText(childOrNew(Element, QStringLiteral("profileName")), name);
}

QString TXMLCodeFormatProfileType::OptionText(const QString &elementName) const
{
    if (Element.isNull())
        return {};
    // Although the method is const, reading an absent option adds an empty element for it to the
    // tree. Its empty text is no number or truth value, so the typed readers return their
    // fallback.
    return elementText(childOrNew(Element, elementName));
}

void TXMLCodeFormatProfileType::SetOptionText(const QString &elementName, const QString &text)
{
    if (!Element.isNull())
        setElementText(childOrNew(Element, elementName), text);
}

// Spaces around the number are allowed: " 4 " gives 4, while an empty text, "4x" or a number too
// large for int gives the fallback.
int TXMLCodeFormatProfileType::IntOption(const QString &elementName, int fallback) const
{
    bool ok = false;
    const int value = OptionText(elementName).trimmed().toInt(&ok);
    return ok ? value : fallback;
}

// Takes the words in any case, then numbers: "TRUE" and "-1" give true, "0" gives false, and "yes"
// gives the fallback.
bool TXMLCodeFormatProfileType::BoolOption(const QString &elementName, bool fallback) const
{
    const QString text = OptionText(elementName).trimmed();
    if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? value != 0 : fallback;
}

void TXMLCodeFormatProfileType::SetIntOption(const QString &elementName, int value)
{
    SetOptionText(elementName, QString::number(value));
}

void TXMLCodeFormatProfileType::SetBoolOption(const QString &elementName, bool value)
{
    SetOptionText(elementName, value ? QStringLiteral("True") : QStringLiteral("False"));
}

namespace {
// The type of the field picks the overload, so a bool is written as a word and not as 0 or 1.
void writeOption(TXMLCodeFormatProfileType &p, const char *name, bool value)
{
    p.SetBoolOption(CodeFormatElementName(name), value);
}
void writeOption(TXMLCodeFormatProfileType &p, const char *name, int value)
{
    p.SetIntOption(CodeFormatElementName(name), value);
}
} // namespace

// Writes every option of the list, including those the profile editor hides, unlike its
// WriteControls.
void TXMLCodeFormatProfileType::WriteOptions(const TCodeFormatOptions &options)
{
#define X(name, type, value) writeOption(*this, #name, options.name);
#include "codeinsight/beautifier/codeformatoptionlist.inc"
#undef X
}

// Counts only elements with the profile's name, so comments or other elements between them don't
// shift the indexes that Item uses. Each call walks the list.
int TXMLCodeFormatProfilesType::Count() const
{
    int n = 0;
    for (QDomElement e = firstChildNamed(Element, kCodeFormatProfile); !e.isNull();
         e = e.nextSiblingElement(kCodeFormatProfile))
        ++n;
    return n;
}

TXMLCodeFormatProfileType TXMLCodeFormatProfilesType::Item(int index) const
{
    QDomElement e = firstChildNamed(Element, kCodeFormatProfile);
    for (int i = 0; i < index && !e.isNull(); ++i)
        e = e.nextSiblingElement(kCodeFormatProfile);
    // An index past the end has run e to null, so the result is a null handle, as for a negative
    // index.
    return index < 0 ? TXMLCodeFormatProfileType() : TXMLCodeFormatProfileType(Document, e);
}

// The new profile has no name or options yet; the caller sets them through the handle returned.
TXMLCodeFormatProfileType TXMLCodeFormatProfilesType::Add()
{
    QDomElement e = Document->createElement(kCodeFormatProfile);
    Element.appendChild(e);
    return TXMLCodeFormatProfileType(Document, e);
}

TXMLCodeFormatProfileType TXMLCodeFormatProfilesType::Insert(int index)
{
    const TXMLCodeFormatProfileType before = Item(index);
    // Any index without a profile, negative ones included, appends.
    if (before.IsNull())
        return Add();
    QDomElement e = Document->createElement(kCodeFormatProfile);
    Element.insertBefore(e, before.Element);
    return TXMLCodeFormatProfileType(Document, e);
}

void TXMLCodeFormatProfilesType::Delete(int index)
{
    const TXMLCodeFormatProfileType item = Item(index);
    if (!item.IsNull())
        Element.removeChild(item.Element);
}

void TXMLCodeFormatProfilesType::Move(int from, int to)
{
    const TXMLCodeFormatProfileType item = Item(from);
    if (item.IsNull() || from == to || to < 0 || to >= Count())
        return;
    Element.removeChild(item.Element);
    // The target is looked up after the removal, so to is the final index. With A, B, C, moving 0
    // to 2 leaves B, C; Item(2) is null and A goes to the end. Moving 0 to 1 puts A before C,
    // giving B, A, C.
    const TXMLCodeFormatProfileType before = Item(to);
    if (before.IsNull())
        Element.appendChild(item.Element);
    else
        Element.insertBefore(item.Element, before.Element);
}

QString TXMLCodeFormatType::LastProfileName() const
{
    return elementText(firstChildNamed(Root, QStringLiteral("lastProfileName")));
}

void TXMLCodeFormatType::SetLastProfileName(const QString &name)
{
    if (!Root.isNull())
        setElementText(childOrNew(Root, QStringLiteral("lastProfileName")), name);
}

TXMLCodeFormatProfilesType TXMLCodeFormatType::CodeFormatProfiles()
{
    // Creates the list element when the root has none, so even a lookup through FindProfile can
    // add it to the tree.
    return TXMLCodeFormatProfilesType(Document, childOrNew(Root, kCodeFormatProfiles));
}

// Compares names exactly and returns the first match in document order; a later profile of the
// same name is reached only by index.
TXMLCodeFormatProfileType TXMLCodeFormatType::FindProfile(const QString &name)
{
    TXMLCodeFormatProfilesType profiles = CodeFormatProfiles();
    const int count = profiles.Count();
    for (int i = 0; i < count; ++i) {
        TXMLCodeFormatProfileType p = profiles.Item(i);
        if (p.ProfileName() == name)
            return p;
    }
    return {};
}

QByteArray TXMLCodeFormatType::ToXml() const
{
    if (!Document)
        return QByteArray();
    // The reader lets through processing instructions that it refuses once written out
    // ("<?~x?>", at the start or inside an element); none means anything in this file, so
    // only the declaration is kept and the file written always reads again.
    const std::function<void(QDomNode)> dropInstructions = [&](QDomNode parent) {
        QDomNode node = parent.firstChild();
        while (!node.isNull()) {
            // Taken before a removal, because a removed node no longer has siblings to go on from.
            const QDomNode next = node.nextSibling();
            if (node.isProcessingInstruction()) {
                if (node.nodeName() != QLatin1String("xml") || !parent.isDocument())
                    parent.removeChild(node);
            } else if (node.hasChildNodes()) {
                dropInstructions(node);
            }
            node = next;
        }
    };
    // Passes a handle to the shared tree, so the instructions are gone from the document in memory
    // too, not just from the bytes returned.
    dropInstructions(*Document);
    return Document->toByteArray(2);
}

bool TXMLCodeFormatType::SaveToFile(const QString &fileName, QString *error) const
{
    return TSafeFile::write(fileName, ToXml(), TSafeFile::Access::Normal, error);
}

TXMLCodeFormatType ParseCodeFormat(const QByteArray &xml)
{
    auto document = std::make_shared<QDomDocument>();
    QString message;
    int line = 0;
    int column = 0;
    if (!document->setContent(xml, &message, &line, &column))
        throw ECodeError(
            QStringLiteral("Line %1, column %2: %3").arg(line).arg(column).arg(message));
    // Well-formed XML of another kind stops here, before any handle is bound to it; the name is
    // compared with its case.
    if (document->documentElement().tagName() != kCodeFormatRoot)
        throw ECodeError(QStringLiteral("The root element is not \"%1\".").arg(kCodeFormatRoot));
    return bindRoot(std::move(document));
}

TXMLCodeFormatType LoadCodeFormat(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw ECodeError(
            QStringLiteral("Cannot open \"%1\": %2").arg(fileName, file.errorString()));
    try {
        return ParseCodeFormat(file.readAll());
    } catch (const ECodeError &e) {
        // The parser knows only the position, so the file's name is put in front of its message
        // before it goes on to the caller.
        throw ECodeError(QStringLiteral("\"%1\": %2").arg(fileName, e.Message()));
    }
}

TXMLCodeFormatType NewCodeFormat()
{
    auto document = std::make_shared<QDomDocument>();
    // The declaration has to come before the root element in the output. The list of profiles is
    // left out until CodeFormatProfiles is first called.
    document->appendChild(document->createProcessingInstruction(
        QStringLiteral("xml"), QStringLiteral("version=\"1.0\" encoding=\"UTF-8\"")));
    document->appendChild(document->createElement(kCodeFormatRoot));
    return bindRoot(std::move(document));
}

void WriteDefaultCodeFormatProfile(TXMLCodeFormatProfileType &profile)
{
    profile.WriteOptions(TCodeFormatOptions());
}

// Appends without looking for an existing "Default" and leaves the last profile name alone; a
// caller that wants the profile selected sets that itself.
TXMLCodeFormatProfileType AddDefaultCodeFormatProfile(TXMLCodeFormatType &document)
{
    TXMLCodeFormatProfileType profile = document.CodeFormatProfiles().Add();
    profile.SetProfileName(QStringLiteral("Default"));
    WriteDefaultCodeFormatProfile(profile);
    return profile;
}

// Lowers only the first letter, so MaxEmpytLines becomes maxEmpytLines. Readers and writers both
// go through here, which keeps their element names equal. The option name must not be empty, as
// its first character is replaced.
QString CodeFormatElementName(const char *optionName)
{
    QString name = QString::fromLatin1(optionName);
    name[0] = name[0].toLower();
    return name;
}
