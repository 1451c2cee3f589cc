#pragma once

#include <QByteArray>

#include <cstdint>

// One token of a token stream over a document's lines. Column is a 0-based byte
// offset in its 0-based Line.
struct TVmWebTokenizerInfo
{
    uint8_t Kind = 0;
    QByteArray Text; // taken from the line itself, so multi-byte characters stay whole
    int32_t Length = 0; // bytes; 32768 for the empty end-of-line token
    uint8_t CaretRelation = 0;
    uint32_t Range = 0;
    int32_t PhpKeywordId = 0;
    int32_t PhpSymbolId = 0;
    int32_t EsSymbolId = 0;
    int32_t TagId = 0;
    int32_t TagKind = 0;
    int32_t Column = 0;
    int32_t Line = 0;
};
