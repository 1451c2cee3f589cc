// CSS lexer. Placeholder until the real lexer lands: each stretch of CSS up to the line
// end, "</style" or a PHP opener is one CssVal token; the switches in and out are real.

#include "weblang/vmwebengine.h"

#include <cstring>

void TVmWebEngine::CssMakeMethodTables() {}

bool TVmWebEngine::CssCheckStyleEnd(bool act)
{
    TVmWebInstance &I = *m_cur;
    const char *p = I.Line + I.Run;
    if (*p == '\0') {
        if (act)
            SetEolToken();
        return true;
    }
    if (I.BaseLanguage != 0 || p[0] != '<' || p[1] != '/')
        return false;
    static const char kStyle[] = "style";
    for (int i = 0; i < 5; ++i) {
        if (I.CaseFold[static_cast<unsigned char>(p[2 + i])]
            != I.CaseFold[static_cast<unsigned char>(kStyle[i])])
            return false;
    }
    const unsigned char f = static_cast<unsigned char>(p[7]);
    if (!(f <= ' ' || f == '>'))
        return false;
    if (act) {
        SetHighlighterType(swlML, true, false, false);
        Next();
    }
    return true;
}

void TVmWebEngine::CssNext()
{
    TVmWebInstance &I = *m_cur;
    I.TokenStart = I.Run;
    if (CssCheckStyleEnd(true) || PhpOpenerAt(true))
        return;
    do {
        ++I.Run;
    } while (I.Line[I.Run] != '\0'
             && !((I.Line[I.Run] == '<' || I.Line[I.Run] == '{')
                  && (CssCheckStyleEnd(false) || PhpOpenerAt(false))));
    I.TokenKind = CssVal;
}

int TVmWebEngine::CssQueryPropId()
{
    const uint32_t v = ReadRangeField(8, 0);
    if (v == 254)
        return m_cur->FullCssPropId;
    if (v == 0 || v == 255)
        return -1;
    return int(v) - 1;
}
