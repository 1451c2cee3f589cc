/*
 * Reads what the engine says of itself and of the script when it connects, partly from attributes
 * and partly from child elements.
 */
#pragma once

#include "debugger/xmlxdebugnode.h"

// "engine" child of the init packet: its text is the engine name.
class TXMLEngineType : public TXMLNode
{
public:
    using TXMLNode::TXMLNode;
    QString version() const { return AttrText("version"); }
};

// First packet of a connection.
class TXMLInitType : public TXMLNode
{
public:
    using TXMLNode::TXMLNode;
    QString fileuri() const { return AttrText("fileuri"); }
    QString language() const { return AttrText("language"); }
    QString protocol_version() const { return AttrText("protocol_version"); }
    // Unlike the text getters, this one throws when the attribute is missing or not an integer.
    int appid() const { return AttrInt("appid"); }
    QString idekey() const { return AttrText("idekey"); }
    // Without an engine child the binding is null, and its version and text read empty.
    TXMLEngineType engine() const { return {m_doc, Child("engine")}; }
    QString author() const { return Child("author").text(); }
    QString url() const { return Child("url").text(); }
    QString copyright() const { return Child("copyright").text(); }
};

TXMLInitType GetXdebugInit(const QDomDocument &doc);
