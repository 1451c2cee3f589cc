/*
 * Loads, builds and searches an XML document that lists the values of HTML attributes: an attribs
 * element holds attrib entries, and each of these holds its value elements. The bindings work on
 * the DOM elements themselves, so adding or inserting changes the document at once. Loading and
 * creating both return a root that shares ownership of its document.
 */
#include "codeinsight/htmlattributevalues.h"

namespace {
const QString RootName = QStringLiteral("htmlAttributeValues");

bool listHolds(const QString &list, const QString &name)
{
    // Entries are compared as written, blanks included. An empty list splits into one empty entry,
    // so it holds no name but the empty one.
    for (const QString &entry : list.split(QLatin1Char(','))) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QDomElement newElement(QDomElement parent, const QString &name)
{
    // The element belongs to the document but has no place in the tree until the caller appends or
    // inserts it.
    return parent.ownerDocument().createElement(name);
}
} // namespace

void TXMLAttribType::AddValue(const QString &text)
{
    QDomElement value = newElement(Element, QStringLiteral("value"));
    value.appendChild(Element.ownerDocument().createTextNode(text));
    Element.appendChild(value);
}

void TXMLAttribType::InsertValue(int index, const QString &text)
{
    QDomElement value = newElement(Element, QStringLiteral("value"));
    value.appendChild(Element.ownerDocument().createTextNode(text));
    // A null element means there is no value at that index to insert before, so the new one goes
    // last.
    const QDomElement before = ItemAt(QStringLiteral("value"), index);
    if (before.isNull())
        Element.appendChild(value);
    else
        Element.insertBefore(value, before);
}

TXMLAttribType TXMLAttribsType::Add()
{
    QDomElement e = newElement(Element, QStringLiteral("attrib"));
    Element.appendChild(e);
    return TXMLAttribType(e);
}

TXMLAttribType TXMLAttribsType::Insert(int index)
{
    QDomElement e = newElement(Element, QStringLiteral("attrib"));
    const QDomElement before = ItemAt(QStringLiteral("attrib"), index);
    if (before.isNull())
        Element.appendChild(e);
    else
        Element.insertBefore(e, before);
    return TXMLAttribType(e);
}

TXMLAttribsType TXMLHtmlAttributeValuesType::Attribs()
{
    QDomElement e = Child(QStringLiteral("attribs"));
    // With a null root nothing is created, and the binding returned is null too.
    if (e.isNull() && !Element.isNull()) {
        e = newElement(Element, QStringLiteral("attribs"));
        Element.appendChild(e);
    }
    return TXMLAttribsType(e);
}

TXMLHtmlAttributeValuesType LoadHtmlAttributeValues(const QString &path)
{
    auto document = std::make_shared<QDomDocument>();
    TXMLHtmlAttributeValuesType root(LoadXmlBindingRoot(path, RootName, *document));
    root.Document = document;
    return root;
}

TXMLHtmlAttributeValuesType NewHtmlAttributeValues()
{
    auto document = std::make_shared<QDomDocument>();
    document->appendChild(
        document->createProcessingInstruction(QStringLiteral("xml"),
                                              QStringLiteral("version=\"1.0\"")));
    QDomElement root = document->createElement(RootName);
    document->appendChild(root);
    TXMLHtmlAttributeValuesType binding(root);
    binding.Document = document;
    return binding;
}

void LookupHtmlAttributeValues(TXMLHtmlAttributeValuesType &root, const QString &tag,
                               const QString &attribute, QStringList &values)
{
    // Read through Child and not Attribs(), so that a lookup doesn't create a missing attribs
    // element.
    const TXMLAttribsType attribs(root.Child(QStringLiteral("attribs")));
    const int count = attribs.Count();
    for (int i = 0; i < count; ++i) {
        const TXMLAttribType entry = attribs.Item(i);
        if (!listHolds(entry.Name(), attribute))
            continue;
        const QString tags = entry.Tags();
        // An entry without tags fits any tag. The first fit ends the search, so an entry for
        // certain tags has to stand before a general one for the same attribute.
        if (!tags.isEmpty() && !listHolds(tags, tag))
            continue;
        for (int v = 0; v < entry.Count(); ++v)
            values.append(entry.Value(v));
        return;
    }
}
