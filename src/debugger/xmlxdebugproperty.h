#pragma once

#include "debugger/xmlxdebugnode.h"

// One variable with its nested members; the element's text is its value (Base64
// when "encoding" is "base64").
class TXMLPropertyType : public TXMLNode
{
public:
    using TXMLNode::TXMLNode;
    QString name() const { return AttrText("name"); }
    QString fullname() const { return AttrText("fullname"); }
    int address() const { return AttrInt("address"); }
    QString type() const { return AttrText("type"); }
    QString classname() const { return AttrText("classname"); }
    bool children() const { return AttrText("children") == QLatin1String("1"); }
    int numchildren() const { return AttrInt("numchildren"); }
    int size() const { return AttrInt("size"); }
    QString encoding() const { return AttrText("encoding"); }
    int page() const { return AttrInt("page"); }
    int pagesize() const { return AttrInt("pagesize"); }
    int Count() const { return int(Items("property").size()); }
    TXMLPropertyType Property(int i) const { return {m_doc, Items("property").value(i)}; }
    // The value decoded from its transfer encoding.
    QString Value() const;
};
