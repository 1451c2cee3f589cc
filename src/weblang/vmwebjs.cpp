// JavaScript lexer. Placeholder until the real lexer lands: each stretch of script up to
// the line end, "</script" or a PHP opener is one EsIdentifier token; the switches in and
// out are real.

#include "weblang/vmwebengine.h"

void TVmWebEngine::EsMakeMethodTables() {}

bool TVmWebEngine::EsCheckScriptEnd(bool act)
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
    static const char kScript[] = "script";
    for (int i = 0; i < 6; ++i) {
        if (I.CaseFold[static_cast<unsigned char>(p[2 + i])]
            != I.CaseFold[static_cast<unsigned char>(kScript[i])])
            return false;
    }
    const unsigned char f = static_cast<unsigned char>(p[8]);
    if (!(f <= ' ' || f == '>'))
        return false;
    if (act) {
        SetHighlighterType(swlML, true, false, false);
        Next();
    }
    return true;
}

void TVmWebEngine::EsNext()
{
    TVmWebInstance &I = *m_cur;
    I.TokenStart = I.Run;
    if (EsCheckScriptEnd(true) || PhpOpenerAt(true))
        return;
    do {
        ++I.Run;
    } while (I.Line[I.Run] != '\0'
             && !((I.Line[I.Run] == '<' || I.Line[I.Run] == '{')
                  && (EsCheckScriptEnd(false) || PhpOpenerAt(false))));
    I.TokenKind = EsIdentifier;
}
