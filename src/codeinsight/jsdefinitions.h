/*
 * Gives typed getters for the elements of a JavaScript definition file. LoadJavascript returns the
 * root; from there the path leads through modules to interfaces, and on to their attributes,
 * functions and constants, while the reserved words and the window interface hang directly on the
 * root. Single elements have a class each, and the lists between them are generated by one macro
 * that counts and fetches children by tag name. Apart from the root's Document, the classes add no
 * data to the base binding.
 */
#pragma once

#include "codeinsight/xmlbinding.h"

#include <QDomDocument>
#include <memory>

// Element bindings of the JavaScript definition files (read side; the program never writes
// these files).

#define VELMORA_JS_COLLECTION(Class, ItemClass, itemName)                                        \
    class Class : public TXmlBindingNode                                                         \
    {                                                                                            \
    public:                                                                                      \
        using TXmlBindingNode::TXmlBindingNode;                                                  \
        int Count() const { return ItemCount(QStringLiteral(itemName)); }                        \
        ItemClass Item(int i) const { return ItemClass(ItemAt(QStringLiteral(itemName), i)); }   \
    };

class TXML_JS_KeywordType : public TXmlBindingNode
{
public:
    using TXmlBindingNode::TXmlBindingNode;
    QString Name() const { return Attribute(QStringLiteral("name")); }
};
// Wraps the parent element, not a keyword: Count and Item look at its keyword children. The item
// class has to be complete before the macro is used, because Item returns it by value from an
// inline body.
VELMORA_JS_COLLECTION(TXML_JS_KeywordsType, TXML_JS_KeywordType, "keyword")

class TXML_JS_ReservedWordsType : public TXmlBindingNode
{
public:
    using TXmlBindingNode::TXmlBindingNode;
    // Both lists hold the same keyword elements; which group a word belongs to shows only in the
    // parent it was read from.
    TXML_JS_KeywordsType Current() const { return TXML_JS_KeywordsType(Child("current")); }
    TXML_JS_KeywordsType Future() const { return TXML_JS_KeywordsType(Child("future")); }
};

class TXML_JS_ExceptionType : public TXmlBindingNode
{
public:
    using TXmlBindingNode::TXmlBindingNode;
    QString Name() const { return Attribute(QStringLiteral("name")); }
};
// The exceptions a function lists under its raises element.
VELMORA_JS_COLLECTION(TXML_JS_RaisesType, TXML_JS_ExceptionType, "exception")

class TXML_JS_ParamType : public TXmlBindingNode
{
public:
    using TXmlBindingNode::TXmlBindingNode;
    QString Name() const { return Attribute(QStringLiteral("name")); }
    QString Type() const { return Attribute(QStringLiteral("type")); }
    bool Optional() const { return BoolAttribute(QStringLiteral("optional")); }
    // The description is read from a child element, the other properties from attributes of the
    // param element itself.
    QString Description() const { return ChildText(QStringLiteral("description")); }
};
VELMORA_JS_COLLECTION(TXML_JS_ParamsType, TXML_JS_ParamType, "param")

class TXML_JS_FunctionType : public TXmlBindingNode
{
public:
    using TXmlBindingNode::TXmlBindingNode;
    QString Name() const { return Attribute(QStringLiteral("name")); }
    // Plain attribute text, unlike the parameters and exceptions, which have list elements of
    // their own.
    QString Returns() const { return Attribute(QStringLiteral("returns")); }
    TXML_JS_ParamsType Params() const { return TXML_JS_ParamsType(Child("params")); }
    TXML_JS_RaisesType Raises() const { return TXML_JS_RaisesType(Child("raises")); }
    QString Description() const { return ChildText(QStringLiteral("description")); }
};
VELMORA_JS_COLLECTION(TXML_JS_FunctionsType, TXML_JS_FunctionType, "function")

class TXML_JS_AttributeType : public TXmlBindingNode
{
public:
    using TXmlBindingNode::TXmlBindingNode;
    QString Name() const { return Attribute(QStringLiteral("name")); }
    QString Type() const { return Attribute(QStringLiteral("type")); }
    // A flag on the entry: the list it comes from returns read-only and writable attributes alike.
    bool Readonly() const { return BoolAttribute(QStringLiteral("readonly")); }
    QString Description() const { return ChildText(QStringLiteral("description")); }
};
VELMORA_JS_COLLECTION(TXML_JS_AttributesType, TXML_JS_AttributeType, "attribute")

class TXML_JS_ConstType : public TXmlBindingNode
{
public:
    using TXmlBindingNode::TXmlBindingNode;
    QString Name() const { return Attribute(QStringLiteral("name")); }
    QString Type() const { return Attribute(QStringLiteral("type")); }
    // Handed out as the attribute's text, whatever Type says; converting it is left to the caller.
    QString Value() const { return Attribute(QStringLiteral("value")); }
    QString Description() const { return ChildText(QStringLiteral("description")); }
};
VELMORA_JS_COLLECTION(TXML_JS_ConstsType, TXML_JS_ConstType, "const")

class TXML_JS_InterfaceType : public TXmlBindingNode
{
public:
    using TXmlBindingNode::TXmlBindingNode;
    QString Name() const { return Attribute(QStringLiteral("name")); }
    // Gives the text of the attribute only. The lists below cover this element's own children, so
    // a caller who wants inherited members has to look up the named interface.
    QString Extends() const { return Attribute(QStringLiteral("extends")); }
    bool Private() const { return BoolAttribute(QStringLiteral("private")); }
    // Each member kind sits under a wrapper element: the first function is Functions().Item(0),
    // read from functions and then function.
    TXML_JS_AttributesType Attributes() const { return TXML_JS_AttributesType(Child("attributes")); }
    TXML_JS_FunctionsType Functions() const { return TXML_JS_FunctionsType(Child("functions")); }
    TXML_JS_ConstsType Consts() const { return TXML_JS_ConstsType(Child("consts")); }
    QString Description() const { return ChildText(QStringLiteral("description")); }
};
VELMORA_JS_COLLECTION(TXML_JS_InterfacesType, TXML_JS_InterfaceType, "interface")

class TXML_JS_ModuleType : public TXmlBindingNode
{
public:
    using TXmlBindingNode::TXmlBindingNode;
    QString Name() const { return Attribute(QStringLiteral("name")); }
    // Just reports the attribute; the module list counts and returns disabled modules like the
    // others, so callers have to test it.
    bool Disabled() const { return BoolAttribute(QStringLiteral("disabled")); }
    TXML_JS_InterfacesType Interfaces() const { return TXML_JS_InterfacesType(Child("interfaces")); }
    // A single element of the same shape as an interface. It stands beside the interfaces list, so
    // a loop over Interfaces() doesn't meet it.
    TXML_JS_InterfaceType Global() const { return TXML_JS_InterfaceType(Child("global")); }
};
VELMORA_JS_COLLECTION(TXML_JS_ModulesType, TXML_JS_ModuleType, "module")

#undef VELMORA_JS_COLLECTION

class TXML_JS_JavascriptType : public TXmlBindingNode
{
public:
    using TXmlBindingNode::TXmlBindingNode;
    TXML_JS_ModulesType Modules() const { return TXML_JS_ModulesType(Child("modules")); }
    TXML_JS_ReservedWordsType ReservedWords() const
    {
        return TXML_JS_ReservedWordsType(Child("reservedWords"));
    }
    // Also shaped like an interface, but placed at the root: a walk through Modules() doesn't
    // reach it.
    TXML_JS_InterfaceType Window() const { return TXML_JS_InterfaceType(Child("window")); }

    // Keeps the parsed document alive as long as the binding.
    std::shared_ptr<QDomDocument> Document;
};

// Loads a definition file; fails with ECodeError (unreadable, not well-formed, other root).
TXML_JS_JavascriptType LoadJavascript(const QString &path);
