#pragma once

#include "codeinsight/xmlbinding.h"

#include <QDomDocument>
#include <QStringList>
#include <memory>

class TXMLAttribType : public TXmlBindingNode
{
public:
    using TXmlBindingNode::TXmlBindingNode;
    QString Name() const { return Attribute(QStringLiteral("name")); }
    QString Tags() const { return Attribute(QStringLiteral("tags")); }
    void SetName(const QString &v) { Element.setAttribute(QStringLiteral("name"), v); }
    void SetTags(const QString &v) { Element.setAttribute(QStringLiteral("tags"), v); }
    int Count() const { return ItemCount(QStringLiteral("value")); }
    QString Value(int index) const { return ElementText(ItemAt(QStringLiteral("value"), index)); }
    void AddValue(const QString &text);
    void InsertValue(int index, const QString &text);
};

class TXMLAttribsType : public TXmlBindingNode
{
public:
    using TXmlBindingNode::TXmlBindingNode;
    int Count() const { return ItemCount(QStringLiteral("attrib")); }
    TXMLAttribType Item(int index) const
    {
        return TXMLAttribType(ItemAt(QStringLiteral("attrib"), index));
    }
    TXMLAttribType Add();
    TXMLAttribType Insert(int index);
};

class TXMLHtmlAttributeValuesType : public TXmlBindingNode
{
public:
    using TXmlBindingNode::TXmlBindingNode;
    // Creates the "attribs" element in memory on first access when it is absent.
    TXMLAttribsType Attribs();

    std::shared_ptr<QDomDocument> Document;
};

// Fails with ECodeError when the file cannot be read, is not well-formed or has another root.
TXMLHtmlAttributeValuesType LoadHtmlAttributeValues(const QString &path);
TXMLHtmlAttributeValuesType NewHtmlAttributeValues();

// Appends the values of the first entry that matches the tag and attribute (whole names
// from the comma lists, letter case ignored); appends nothing when none matches.
void LookupHtmlAttributeValues(TXMLHtmlAttributeValuesType &root, const QString &tag,
                               const QString &attribute, QStringList &values);
