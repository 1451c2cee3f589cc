#pragma once

#include "weblang/vmwebinstance.h"
#include "weblang/vmweboptions.h"
#include "weblang/vmwebtypes.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TVmWebAttribute;
class TVmWebEngine;

class TVmWebBase;

// Gives an adapter the lines a caller scans for as long as the scope lives.
class TVmWebLinesScope
{
public:
    TVmWebLinesScope(TVmWebBase &adapter, const TVmWebLines *lines);
    ~TVmWebLinesScope();
    TVmWebLinesScope(const TVmWebLinesScope &) = delete;
    TVmWebLinesScope &operator=(const TVmWebLinesScope &) = delete;

private:
    TVmWebBase &m_adapter;
    const TVmWebLines *m_old;
};

// A highlighter adapter: owns one scan record and one options object and forwards every
// operation to the engine after making its record the engine's current instance. It does
// no lexing itself. Toolkit-neutral: the editor binding drives it line by line with
// SetRange/SetLine/Next and stores GetRange per line. Lines are UTF-8; every byte above
// 0x7F is scanned as "a", so token positions are byte offsets into the UTF-8 line.
class TVmWebBase
{
public:
    virtual ~TVmWebBase();
    TVmWebBase(const TVmWebBase &) = delete;
    TVmWebBase &operator=(const TVmWebBase &) = delete;

    TVmWebEngine *Engine() const { return m_engine; }
    void SetEngine(TVmWebEngine *engine);

    TVmWebOptionsBase *Options() const { return m_options.get(); }
    TVmWebInstance &instance() { return m_inst; }
    const TVmWebInstance &instance() const { return m_inst; }

    // Editor-facing operations.
    int GetAttribCount() const;
    TVmWebAttribute *GetAttribute(int index) const;
    // 0 comment, 3 string, 4 whitespace; nullptr otherwise or without engine.
    TVmWebAttribute *GetDefaultAttribute(int index) const;
    // With passBlanks, for a reader that skips whitespace tokens: the blanks that start a
    // line of PHP code make no token.
    void SetLine(std::string_view utf8Line, int lineNumber, bool passBlanks = false);
    void Next();
    bool GetEol() const { return m_inst.TokenKind == VmWebEol; }
    uint32_t GetRange() const { return m_inst.Range; }
    void SetRange(uint32_t value) { m_inst.Range = value; }
    void ResetRange() { m_inst.Range = resetRange(); }
    // The lines the caller scans (nullptr: none), so a line inside a heredoc finds its
    // opener. With forget, what was learned from earlier lines is dropped (another text).
    void SetLines(const TVmWebLines *lines, bool forget = false)
    {
        m_inst.Lines = lines;
        if (forget)
            m_inst.HereDocLine = -1;
    }
    TVmWebAttribute *GetTokenAttribute() const;
    int GetTokenKind() const { return m_inst.TokenKind; }
    int GetTokenID() const { return m_inst.TokenKind; }
    int GetTokenPos() const { return m_inst.TokenStart; }
    int GetTokenLen() const { return m_inst.Run - m_inst.TokenStart; }
    std::string_view GetToken() const;
    virtual std::string GetLanguageName() const = 0;
    virtual std::string GetWebSampleSource() const { return {}; }

    // A disabled highlighter reports its base language's whitespace as default.
    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool value);

    bool ActiveHighlighterSwitch() const { return m_activeSwitch; }
    void SetActiveHighlighterSwitch(bool value);
    TVmWebLanguages activeLanguages() const { return m_active; }
    void SetActiveLanguages(TVmWebLanguages set) { m_active = set; }
    void SetupActiveLanguages() { m_active = ownLanguages(); }

    // Re-reads the engine options, picks the case-fold table, notifies the editors.
    void UpdateOptions();

    // The languages at a 1-based column of a line scanned from `range`.
    TVmWebLanguages GetLanguagesAtPos(uint32_t range, std::string_view line, int lineNumber,
                                      int column);

    // Token queries; none scans.
    TVmWebLanguage GetActiveLanguage() const { return m_inst.CurLanguage; }
    char GetCharBeforeToken() const;
    char GetCharAfterToken() const;
    int GetPhpKeywordId() const { return m_inst.TokenKind == PhpKey ? m_inst.TokenId : -1; }
    int GetPhpFunctionId() const
    {
        return m_inst.TokenKind == PhpFunction ? m_inst.TokenId : -1;
    }
    int GetPhpSymbolId() const { return m_inst.TokenKind == PhpSymbol ? m_inst.SymbolId : -1; }
    int GetEsSymbolId() const { return m_inst.TokenKind == EsSymbol ? m_inst.SymbolId : -1; }
    int GetPhpRange() const;
    int GetMLRange() const;
    int GetCssRange() const;
    int GetEsRange() const;
    // GetEsRange() inside the body of a regular expression.
    static constexpr int EsRegExpRange = 5;
    int GetTagId() const;
    int GetTagKind() const;
    int GetCssPropId() const;

    // The highlighter-changed notification: editors repaint on it.
    void addChangeListener(std::function<void()> listener);

    uint32_t resetRange() const { return m_resetRange; }

protected:
    using OptionsFactory = std::unique_ptr<TVmWebOptionsBase> (*)(TVmWebOptions *);
    // `makeOptions` creates the class's options over the scan record's option record.
    TVmWebBase(uint8_t baseLanguage, uint32_t resetRange, TVmWebLanguages own,
               OptionsFactory makeOptions);
    TVmWebLanguages ownLanguages() const { return m_own; }
    void highlighterChanged();

    TVmWebInstance m_inst;

private:
    void makeCurrent() const;
    void selectCaseFold();

    TVmWebEngine *m_engine = nullptr;
    bool m_enabled = true;
    bool m_activeSwitch = false;
    TVmWebLanguages m_active = swlAllLanguages;
    TVmWebLanguages m_own;
    uint32_t m_resetRange;
    std::unique_ptr<TVmWebOptionsBase> m_options;
    std::vector<std::function<void()>> m_listeners;
};
