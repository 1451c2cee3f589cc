#pragma once

#include "codeinsight/codeitem.h"

#include <QByteArray>

class QIODevice;

class EVirtualException : public ECodeError
{
public:
    using ECodeError::ECodeError;
};

struct TVirtualXmlAttrib
{
    QByteArray Name;
    QByteArray Value; // raw, as between the quotes
    TVirtualXmlAttrib *Next = nullptr;
};

struct TVirtualXmlNode
{
    QByteArray Name;
    TVirtualXmlAttrib *Attributes = nullptr;
    uint8_t NodeType = 1; // 0 empty element, 1 element with children, 2 element with text
    QByteArray Text;      // raw text of a type-2 element, entities not decoded
    int ChildCount = 0;
    TVirtualXmlNode *Parent = nullptr;
    TVirtualXmlNode *PrevSibling = nullptr;
    TVirtualXmlNode *NextSibling = nullptr;
    TVirtualXmlNode *FirstChild = nullptr;
    TVirtualXmlNode *LastChild = nullptr;
};

// A small strict reader of the compact definition file: elements, attributes and text, and
// nothing else of XML.
class TVirtualXML
{
public:
    TVirtualXML();
    ~TVirtualXML();
    TVirtualXML(const TVirtualXML &) = delete;
    TVirtualXML &operator=(const TVirtualXML &) = delete;

    void Clear();
    // Throws EVirtualException; the document is cleared on failure.
    void LoadFromStream(QIODevice *stream, const QByteArray &key = QByteArray());
    void LoadFromBuffer(QByteArray buffer, const QByteArray &key = QByteArray());
    static QByteArray GetAttribute(const TVirtualXmlNode *node, const QByteArray &name,
                                   const QByteArray &defaultValue = QByteArray());
    TVirtualXmlNode *AddChild(TVirtualXmlNode *parent, uint8_t nodeType, const QByteArray &text,
                              const QByteArray &name);
    static void SetNodeType(TVirtualXmlNode *node, uint8_t nodeType);

    TVirtualXmlNode *Root = nullptr;
    QByteArray Encoding;
    QByteArray Version;

private:
    static void FreeNode(TVirtualXmlNode *node);
    static void FreeChildren(TVirtualXmlNode *node);
};

QByteArray DecodeXmlText(const QByteArray &text);
