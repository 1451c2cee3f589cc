// PHP lexer. Placeholder until the real lexer lands: the openers, closers and the switch
// in and out of PHP are real; the code between them is one PhpIdentifier token per
// stretch.

#include "weblang/vmwebengine.h"

#include <cstring>

namespace {
inline bool blankOrEnd(char c)
{
    return static_cast<unsigned char>(c) <= ' ';
}
} // namespace

void TVmWebEngine::PhpInitTables() {}

bool TVmWebEngine::PhpOpenerAt(bool update)
{
    TVmWebInstance &I = *m_cur;
    const char *p = I.Line + I.Run;
    const TVmWebOptions &o = I.Options;
    int kind = -1;
    if (p[0] == '<') {
        if (!o.PhpEmbeded)
            return false;
        if (p[1] == '%') {
            if (!o.PhpAspTags)
                return false;
            kind = 3;
        } else if (p[1] == '?') {
            if ((p[2] | 0x20) == 'p' && (p[3] | 0x20) == 'h' && (p[4] | 0x20) == 'p'
                && blankOrEnd(p[5]))
                kind = 0;
            else if (o.PhpShortOpenTag)
                kind = 1;
            else
                return false;
        } else {
            return false;
        }
    } else if (p[0] == '{') {
        if (!I.SmartyMode || o.SmartyLDelim.empty()
            || std::strncmp(p, o.SmartyLDelim.c_str(), o.SmartyLDelim.size()) != 0)
            return false;
        kind = 1;
    } else {
        return false;
    }
    if (update)
        PhpOpen(kind);
    return true;
}

void TVmWebEngine::PhpOpen(int tagKind)
{
    TVmWebInstance &I = *m_cur;
    SetHighlighterType(TVmWebLanguage(I.CurLanguage + 3), false, true, tagKind == 2);
    WriteRangeField(12, 17, 0);
    if (tagKind == 2) {
        WritePhpRange(1);
        return;
    }
    if (tagKind == 0)
        WriteRangeBit(19, true);
    Next();
}

void TVmWebEngine::PhpClose(bool rescanInHost)
{
    TVmWebInstance &I = *m_cur;
    WriteRangeField(12, 17, 0);
    const TVmWebLanguage host = TVmWebLanguage(I.CurLanguage - 3);
    if (I.Line[I.Run] == '\0') {
        WriteRangeField(3, 29, host);
        return;
    }
    SetHighlighterType(host, rescanInHost, true, !rescanInHost);
    if (rescanInHost)
        Next();
}

void TVmWebEngine::PhpCliInlineNext()
{
    TVmWebInstance &I = *m_cur;
    I.TokenStart = I.Run;
    I.TokenKind = PhpCliInlineText;
    if (I.Line[I.Run] == '\0') {
        SetEolToken();
        return;
    }
    if (PhpOpenerAt(true))
        return;
    do
        ++I.Run;
    while (I.Line[I.Run] != '\0' && !(I.Line[I.Run] == '<' && PhpOpenerAt(false)));
}

void TVmWebEngine::PhpScanNext()
{
    TVmWebInstance &I = *m_cur;
    const char *L = I.Line;
    I.TokenStart = I.Run;
    I.TokenId = -1;
    if (L[I.Run] == '\0') {
        SetEolToken();
        return;
    }
    const TVmWebOptions &o = I.Options;
    if (ReadPhpRange() == 0) {
        const uint32_t step = ReadRangeField(3, 20);
        if (step == 0) {
            if (I.SmartyMode && L[I.Run] == '{') {
                I.Run += int(o.SmartyLDelim.size());
                WritePhpRange(1);
            } else {
                I.Run += 2;
                WriteRangeField(3, 20, 1);
            }
            I.TokenKind = MLTag;
            UseSpecialAttri(swsaPhpMarker);
            return;
        }
        WriteRangeField(3, 20, 0);
        const bool longForm = ReadRangeBit(19);
        WritePhpRange(1);
        if (longForm) {
            I.Run += 3;
            I.TokenKind = PhpKey;
            I.TokenId = -4;
            UseSpecialAttri(swsaPhpMarker);
            return;
        }
        if (L[I.Run] == '=' && o.PhpShortOpenTag) {
            ++I.Run;
            I.TokenKind = PhpKey;
            I.TokenId = -5;
            UseSpecialAttri(swsaPhpMarker);
            return;
        }
    }
    // Code: a closer ends the block, everything else runs up to the next closer.
    auto closerAt = [&](int pos) -> int {
        const char *p = L + pos;
        if (o.PhpEmbeded && p[0] == '?' && p[1] == '>')
            return 2;
        if (o.PhpEmbeded && o.PhpAspTags && p[0] == '%' && p[1] == '>')
            return 2;
        if (I.SmartyMode && p[0] == '}' && !o.SmartyRDelim.empty()
            && std::strncmp(p, o.SmartyRDelim.c_str(), o.SmartyRDelim.size()) == 0)
            return int(o.SmartyRDelim.size());
        if (p[0] == '<' && p[1] == '/') {
            static const char kScript[] = "script";
            for (int i = 0; i < 6; ++i) {
                if (I.CaseFold[static_cast<unsigned char>(p[2 + i])]
                    != I.CaseFold[static_cast<unsigned char>(kScript[i])])
                    return 0;
            }
            const unsigned char f = static_cast<unsigned char>(p[8]);
            if (f <= ' ' || f == '>')
                return -1;
        }
        return 0;
    };
    const int n = closerAt(I.Run);
    if (n == -1) {
        PhpClose(true);
        return;
    }
    if (n > 0) {
        I.Run += n;
        I.TokenKind = MLTag;
        UseSpecialAttri(swsaPhpMarker);
        PhpClose(false);
        return;
    }
    do
        ++I.Run;
    while (L[I.Run] != '\0' && closerAt(I.Run) == 0);
    I.TokenKind = PhpIdentifier;
}
