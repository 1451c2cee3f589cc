#pragma once

#include "codeinsight/codephpcontainer.h"

class QIODevice;
struct TVirtualXmlNode;

// Read access to the engine's PHP word table: names by index and their masks
// (bits 0-3 the word kind, 1 keyword; bit 16 PHP 4; bit 17 PHP 5).
struct TCodePhpWordTable
{
    int Count = 0;
    QByteArray (*Name)(int index) = nullptr;
    uint32_t (*Mask)(int index) = nullptr;
};

// The built-in PHP vocabulary: fixed items, the keywords of the word table and the
// definitions of the compact definition file.
class TCodePhpBuiltInContainer : public TCodePhpContainer
{
public:
    explicit TCodePhpBuiltInContainer(TCodeItemManager *manager);
    ~TCodePhpBuiltInContainer() override;

    // version: 0 PHP 4, 1 PHP 5. False when the stream is not a document the reader takes
    // or holds a definition the model refuses; the fixed items and keywords stay then, and
    // LastError says why.
    bool LoadFromStream(QIODevice *stream, int version);
    bool LoadFromBuffer(const QByteArray &data, int version);

    QString LastError;

    // The word table the keywords and the "i" references come from: the PHP lexer's.
    static TCodePhpWordTable WordTable;

private:
    void AddFixedItems();
    void AddKeywords(int version);
    void ReadDocument(const TVirtualXmlNode *root, int version);
    TCodeItem *ReadFunction(const TVirtualXmlNode *node, TCodePhpContainer *target,
                            TCodePhpObjectContainer *owner);
    void ReadClass(const TVirtualXmlNode *node);
};
