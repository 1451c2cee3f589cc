#pragma once

#include "weblang/vmwebtypes.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

class TVmWebAttribute;
class TVmWebBase;
class TVmWebEngine;
class TVmWebLines;

// The line a scan record scans: its bytes and a NUL after them, in a buffer that only
// grows, so that a line is copied in without the bytes being cleared first. Read as a
// string view.
class TVmWebLineText
{
public:
    // Bytes of the buffer after the NUL that may be read, never taken as the line's: a
    // scan may look at 16 bytes at once from any place up to the NUL. They hold what an
    // earlier line left there, or zeros.
    static constexpr size_t Padding = 16;

    TVmWebLineText() = default;
    TVmWebLineText(const TVmWebLineText &other) { *this = other; }
    TVmWebLineText &operator=(const TVmWebLineText &other)
    {
        if (this != &other) {
            const std::string_view text = other;
            std::memcpy(prepare(text.size()), text.data(), text.size());
        }
        return *this;
    }

    // Room for n bytes, the NUL after them, which is written, and the padding; the bytes
    // before the NUL are left as they were, for the caller to fill. The line's size is
    // then n.
    char *prepare(size_t n)
    {
        if (n + Padding >= m_capacity)
            grow(n);
        m_size = n;
        m_buffer[n] = '\0';
        return m_buffer.get();
    }

    size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    size_t capacity() const { return m_capacity; }
    const char *data() const { return m_buffer ? m_buffer.get() : ""; }
    char *data() { return m_buffer.get(); }
    const char *c_str() const { return data(); }
    const char *begin() const { return data(); }
    const char *end() const { return data() + m_size; }
    char *begin() { return m_buffer.get(); }
    char *end() { return m_buffer.get() + m_size; }
    operator std::string_view() const { return std::string_view(data(), m_size); }
    friend bool operator==(const TVmWebLineText &a, std::string_view b)
    {
        return std::string_view(a) == b;
    }

private:
    void grow(size_t n)
    {
        // The bytes kept are of no use: the caller writes the whole line. Cleared once, so
        // that the padding is never read unset.
        const size_t capacity = std::max(n + 1 + Padding, m_capacity * 2);
        m_buffer = std::make_unique<char[]>(capacity);
        m_capacity = capacity;
    }

    std::unique_ptr<char[]> m_buffer;
    size_t m_size = 0;
    size_t m_capacity = 0;
};

// A language or range procedure of the engine: a member function, so one table serves
// every scan record; procedures reach the state only through the current instance.
using TVmWebProc = void (TVmWebEngine::*)();

// The scan record of one adapter. The engine works on exactly one of these at a time
// (its current instance); all positions are 0-based byte offsets into the line.
struct TVmWebInstance
{
    int32_t Run = 0;          // next character to scan
    uint32_t Range = 0;       // the range word
    const char *Line = nullptr; // first character of LineText
    TVmWebLineText LineText;  // the line as scanned: NULs made blanks, NUL-terminated
    int32_t LineNumber = 0;   // 0-based
    int32_t TokenId = -1;     // keyword/tag/attribute/entity index, -1 none; PHP markers < -1
    int32_t TokenStart = 0;
    uint8_t TokenKind = VmWebEol;
    int32_t IdentLen = 0;     // length of the word being looked up
    int32_t UnescapedLen = 0; // CSS identifier length after escapes
    int32_t SymbolId = -1;    // last JavaScript or PHP symbol
    const char *IdentPtr = nullptr; // first character of the word being looked up
    const uint32_t *CaseFold = nullptr; // identity in XML mode, upper-case fold otherwise
    bool DeferredReset = false;
    bool DeferredAtEnd = false;
    bool AtEnd = false;       // the "boundary" flag of the last switch
    TVmWebLanguage CurLanguage = swlML;
    TVmWebLanguage PrevLanguage = swlML;
    TVmWebLanguage DeferredLanguage = swlML;
    bool Switched = false;
    uint8_t BaseLanguage = 0; // 0 markup/plain PHP, 1 CSS, 2 JavaScript, 3 PHP file
    uint32_t NumberMask = 0;  // CSS number classification
    TVmWebProc NextProc = nullptr;
    TVmWebAttribute *DefaultCommentAttri = nullptr;
    TVmWebAttribute *DefaultStringAttri = nullptr;
    TVmWebAttribute *DefaultWhitespaceAttri = nullptr;
    TVmWebOptions Options;
    TVmWebBase *Owner = nullptr;
    int32_t VendorPropId = -1;
    int32_t FullCssPropId = -1;
    bool SmartyMode = false;  // the owner is a Smarty template adapter
    // The text being scanned, when the caller has it: the engine reads the lines above
    // one that starts inside a heredoc to find the heredoc's label again.
    const TVmWebLines *Lines = nullptr;
    // The open heredoc's label as its opener wrote it, for the line HereDocLine; the
    // range word keeps only the label's CRC-8 (HereDocKey: range bits 17..25).
    std::string HereDocLabel;
    int32_t HereDocLine = -1;
    uint32_t HereDocKey = 0;
    const TVmWebLines *HereDocLines = nullptr; // the Lines it was learned with
};
