/*
 * Drives an engine over this object's own scan record, which holds the range word, the line and
 * the current token. A caller sets the range, then SetLine loads a line and reads its first token,
 * and Next reads on until GetEol(). makeCurrent() points the engine at this record before
 * scanning, because the engine works on one current record at a time. The range queries decode bit
 * fields of the range word. Without an engine, scanning reports the end of line.
 */
#include "weblang/vmwebbase.h"

#include "weblang/vmwebengine.h"

TVmWebBase::TVmWebBase(uint8_t baseLanguage, uint32_t resetRange, TVmWebLanguages own,
                       OptionsFactory makeOptions)
    : m_own(own)
    , m_resetRange(resetRange)
{
    // The options work directly on the record's option fields and must exist before
    // UpdateOptions() below uses them.
    m_options = makeOptions(&m_inst.Options);
    m_inst.BaseLanguage = baseLanguage;
    m_inst.Owner = this;
    m_inst.CaseFold = TVmWebEngine::UpperFoldTable;
    // The adapter's own dialect options take effect at once, case folding included.
    m_options->OnChange = [this] {
        selectCaseFold();
        highlighterChanged();
    };
    ResetRange();
    UpdateOptions();
}

TVmWebBase::~TVmWebBase()
{
    // Unregisters the adapter and detaches its options while both still exist.
    SetEngine(nullptr);
}

void TVmWebBase::SetEngine(TVmWebEngine *engine)
{
    if (engine == m_engine)
        return;
    if (m_engine)
        m_engine->UnregisterHighlighter(this);
    m_engine = engine;
    if (m_engine) {
        m_engine->RegisterHighlighter(this);
        m_options->SetEngineOptions(&m_engine->optionRecord());
    } else {
        m_options->SetEngineOptions(nullptr);
    }
}

// Inline: it runs before every token the parser reads.
inline void TVmWebBase::makeCurrent() const
{
    m_engine->setCurrentInstance(const_cast<TVmWebInstance *>(&m_inst));
}

int TVmWebBase::GetAttribCount() const
{
    return m_engine ? m_engine->attributeCount() : 0;
}

TVmWebAttribute *TVmWebBase::GetAttribute(int index) const
{
    return m_engine ? m_engine->attribute(index) : nullptr;
}

TVmWebAttribute *TVmWebBase::GetDefaultAttribute(int index) const
{
    if (!m_engine)
        return nullptr;
    switch (index) {
    case 0:
        return m_inst.DefaultCommentAttri;
    case 3:
        return m_inst.DefaultStringAttri;
    case 4:
        // The record's own attribute applies only while enabled; otherwise the base language picks
        // one of the engine's.
        if (m_enabled && m_inst.DefaultWhitespaceAttri)
            return m_inst.DefaultWhitespaceAttri;
        switch (m_inst.BaseLanguage) {
        case 1:
            return m_engine->CssWhitespaceAttri;
        case 2:
            return m_engine->EsWhitespaceAttri;
        case 3:
            return m_engine->PhpCliInlineTextAttri;
        default:
            return m_engine->MLWhitespaceAttri;
        }
    default:
        return nullptr;
    }
}

void TVmWebBase::SetLine(std::string_view utf8Line, int lineNumber, bool passBlanks)
{
    // An empty end-of-line token makes a loop on GetEol() stop at once.
    if (!m_engine) {
        m_inst.TokenKind = VmWebEol;
        m_inst.Run = m_inst.TokenStart = 0;
        return;
    }
    makeCurrent();
    // Bytes of multi-byte characters scan as a letter; offsets stay UTF-8 byte offsets.
    m_engine->SetLine(utf8Line, lineNumber, true);
    if (passBlanks)
        m_engine->PhpPassBlanks();
    m_engine->Next();
}

void TVmWebBase::Next()
{
    if (!m_engine) {
        m_inst.TokenKind = VmWebEol;
        return;
    }
    makeCurrent();
    m_engine->Next();
}

std::string_view TVmWebBase::GetToken() const
{
    if (!m_inst.Line)
        return {};
    // The view points into the record's line and copies nothing, so use it before loading another
    // line.
    return std::string_view(m_inst.Line + m_inst.TokenStart,
                            size_t(m_inst.Run - m_inst.TokenStart));
}

TVmWebAttribute *TVmWebBase::GetTokenAttribute() const
{
    if (!m_engine)
        return nullptr;
    TVmWebEngineSpecialAttributes *sa = m_engine->SpecialAttri();
    const bool special = m_engine->hasSpecialAttri();
    const int which = m_engine->pendingSpecialAttri();
    // The token's language selects the option mask: Options() if it is active, InactiveOptions()
    // if not. A special attribute whose bit is clear falls back to the ordinary one.
    if (m_active & vmWebLanguageBit(m_inst.CurLanguage)) {
        if (special && (sa->Options() & (1u << which)))
            return sa->attribute(which);
        return m_engine->kindAttribute(m_inst.TokenKind);
    }
    if (special && (sa->InactiveOptions() & (1u << which)))
        return sa->attribute(which);
    return m_engine->InactiveAttri;
}

void TVmWebBase::SetEnabled(bool value)
{
    if (value == m_enabled)
        return;
    m_enabled = value;
    highlighterChanged();
}

void TVmWebBase::SetActiveHighlighterSwitch(bool value)
{
    // There is no early return for an equal value: switching on again restores the own languages
    // after SetActiveLanguages() changed them.
    m_activeSwitch = value;
    if (value)
        SetupActiveLanguages();
    else
        m_active = swlAllLanguages;
    highlighterChanged();
}

void TVmWebBase::UpdateOptions()
{
    // Must precede selectCaseFold(), which reads XmlMode from the options.
    m_options->copyFromEngine();
    selectCaseFold();
    highlighterChanged();
}

TVmWebLanguages TVmWebBase::GetLanguagesAtPos(uint32_t range, std::string_view line,
                                              int lineNumber, int column)
{
    // This overwrites the record's range and line, so a caller in the middle of a scan must
    // restore them.
    SetRange(range);
    int lang = int(range >> vmweb::LanguageShift);
    SetLine(line, lineNumber);
    int start = 0;
    int len = 0;
    // Stops at the first token at or past the column. With tokens at 0, 3 and 5, column 5 (offset
    // 4) keeps the language of the token at 3; column 6 (offset 5) lies at that token's end, where
    // the checks below may change the language.
    while (!GetEol() && GetTokenPos() < column - 1) {
        lang = m_inst.CurLanguage;
        start = GetTokenPos();
        len = GetTokenLen();
        Next();
    }
    if (m_inst.AtEnd && column - 1 >= start + len)
        lang = m_inst.CurLanguage;
    else if (m_inst.Switched && column - 1 >= start + len)
        lang = m_inst.PrevLanguage;
    // PHP in any host language counts as all three PHP languages.
    if (lang >= swlPhpML)
        return vmWebLanguageBit(swlPhpML) | vmWebLanguageBit(swlPhpCss)
               | vmWebLanguageBit(swlPhpEs);
    return vmWebLanguageBit(TVmWebLanguage(lang));
}

char TVmWebBase::GetCharBeforeToken() const
{
    if (!m_inst.Line || m_inst.TokenStart <= 0)
        return '\0';
    return m_inst.Line[m_inst.TokenStart - 1];
}

char TVmWebBase::GetCharAfterToken() const
{
    if (!m_inst.Line || m_inst.Run >= int(m_inst.LineText.size()))
        return '\0';
    return m_inst.Line[m_inst.Run];
}

int TVmWebBase::GetPhpRange() const
{
    if (!m_engine)
        return 1;
    // Bit 26 overrides the three-bit field: 0x01800000 gives 3, 0x05800000 gives 7.
    return (m_inst.Range & (1u << 26)) ? 7 : int((m_inst.Range >> 23) & 7u);
}

int TVmWebBase::GetMLRange() const
{
    return m_engine ? int((m_inst.Range >> 13) & 0xFu) : 0;
}

int TVmWebBase::GetCssRange() const
{
    if (!m_engine)
        return 0;
    // Inside a comment bits 13 to 16 keep the range to return to, so bit 12 is tested first.
    return (m_inst.Range & (1u << 12)) ? 13 : int((m_inst.Range >> 13) & 0xFu);
}

int TVmWebBase::GetEsRange() const
{
    return m_engine ? int((m_inst.Range >> 14) & 7u) : 0;
}

int TVmWebBase::GetTagId() const
{
    if (!m_engine || m_inst.CurLanguage != swlML)
        return -1;
    const int r = GetMLRange();
    // Only these ranges yield a tag id. It is stored plus one, so a field of 0 gives -1 and 1
    // gives id 0.
    if (r == 3 || r == 4 || (r >= 7 && r <= 11))
        return int(m_inst.Range & 0xFFu) - 1;
    return -1;
}

int TVmWebBase::GetTagKind() const
{
    if (!m_engine || m_inst.CurLanguage != swlML)
        return 0;
    // Markup outside a tag also gives 1, so check GetTagId() first.
    return GetMLRange() == 4 ? -1 : 1;
}

int TVmWebBase::GetCssPropId() const
{
    if (!m_engine || m_inst.CurLanguage != swlCss)
        return -1;
    const int r = GetCssRange();
    // A comment (13) or the "(" after a function name (14) also gives -1, even within a value.
    if (r < 5 || r > 12)
        return -1;
    makeCurrent();
    return m_engine->CssQueryPropId();
}

void TVmWebBase::selectCaseFold()
{
    m_inst.CaseFold = m_inst.Options.XmlMode ? TVmWebEngine::IdentityFoldTable
                                             : TVmWebEngine::UpperFoldTable;
}

void TVmWebBase::addChangeListener(std::function<void()> listener)
{
    m_listeners.push_back(std::move(listener));
}

void TVmWebBase::highlighterChanged()
{
    // A listener must not add another one here, as growing the vector would invalidate this loop.
    for (const auto &l : m_listeners)
        l();
}

TVmWebLinesScope::TVmWebLinesScope(TVmWebBase &adapter, const TVmWebLines *lines)
    : m_adapter(adapter)
    , m_old(adapter.instance().Lines)
{
    // The old lines were saved in the initializer list, so nested scopes unwind correctly in
    // reverse order.
    m_adapter.SetLines(lines);
}

TVmWebLinesScope::~TVmWebLinesScope()
{
    m_adapter.SetLines(m_old);
}
