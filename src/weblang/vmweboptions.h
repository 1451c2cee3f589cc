#pragma once

#include "weblang/vmwebtypes.h"

#include <functional>
#include <string>

// Options of one adapter (or of the engine), working on a TVmWebOptions record. While
// UseEngineOptions is on and an engine record is attached, the dialect, CSS and PHP
// options follow the engine's record and their setters do nothing.
class TVmWebOptionsBase
{
public:
    explicit TVmWebOptionsBase(TVmWebOptions *record);
    virtual ~TVmWebOptionsBase() = default;

    const TVmWebOptions &record() const { return *m_opt; }

    // Attaches the engine's option record (nullptr detaches).
    void SetEngineOptions(TVmWebOptions *engineRecord);
    bool UseEngineOptions() const { return m_useEngine; }
    void SetUseEngineOptions(bool value);
    bool engineRules() const { return m_useEngine && m_engine != nullptr; }
    // Copies from the engine record when the engine options rule (no change event).
    void copyFromEngine();

    TVmWebHtmlVersion HtmlVersion() const { return m_opt->HtmlVersion; }
    bool Html5XmlMode() const { return m_opt->Html5XmlMode; }
    TVmWebWmlVersion WmlVersion() const { return m_opt->WmlVersion; }
    TVmWebXsltVersion XsltVersion() const { return m_opt->XsltVersion; }
    TVmWebCssVersion CssVersion() const { return m_opt->CssVersion; }
    TVmWebPhpVersion PhpVersion() const { return m_opt->PhpVersion; }
    bool PhpShortOpenTag() const { return m_opt->PhpShortOpenTag; }
    bool PhpAspTags() const { return m_opt->PhpAspTags; }
    bool AllowASPTags() const { return m_opt->AllowASPTags; }
    bool PhpEmbeded() const { return m_opt->PhpEmbeded; }
    bool CssEmbeded() const { return m_opt->CssEmbeded; }
    bool EsEmbeded() const { return m_opt->EsEmbeded; }
    const std::string &SmartyLDelim() const { return m_opt->SmartyLDelim; }
    const std::string &SmartyRDelim() const { return m_opt->SmartyRDelim; }

    void SetHtmlVersion(TVmWebHtmlVersion v);
    void SetHtml5XmlMode(bool v);
    void SetWmlVersion(TVmWebWmlVersion v);
    void SetXsltVersion(TVmWebXsltVersion v);
    void SetCssVersion(TVmWebCssVersion v);
    void SetPhpVersion(TVmWebPhpVersion v);
    void SetPhpShortOpenTag(bool v);
    void SetPhpAspTags(bool v);
    void SetAllowASPTags(bool v);
    void SetPhpEmbeded(bool v);
    void SetCssEmbeded(bool v);
    void SetEsEmbeded(bool v);
    // Put "{" (left) or "}" (right) in front when the value does not begin with it.
    void SetSmartyLDelim(const std::string &v);
    void SetSmartyRDelim(const std::string &v);

    // Copies the dialect, CSS, PHP, embedding and engine-use options through the
    // destination's setters (not Html5XmlMode, AllowASPTags or the Smarty delimiters).
    void AssignTo(TVmWebOptionsBase &dest) const;

    // The dialect rule: sets the markup dialect and derives XML mode from it.
    void UpdateMLVersion();

    std::function<void()> OnChange;

protected:
    // The class's markup dialect; the base keeps the record's.
    virtual TVmWebMLVersion dialect() const { return m_opt->MLVersion; }
    void fire();

    TVmWebOptions *m_opt;
    TVmWebOptions *m_engine = nullptr;
    bool m_useEngine = false;
};

class TVmWebHtmlOptions : public TVmWebOptionsBase
{
public:
    explicit TVmWebHtmlOptions(TVmWebOptions *r) : TVmWebOptionsBase(r) { UpdateMLVersion(); }
protected:
    TVmWebMLVersion dialect() const override { return m_opt->HtmlVersion; }
};

class TVmWebSmartyOptions : public TVmWebHtmlOptions
{
public:
    explicit TVmWebSmartyOptions(TVmWebOptions *r);
};

class TVmWebWmlOptions : public TVmWebOptionsBase
{
public:
    explicit TVmWebWmlOptions(TVmWebOptions *r) : TVmWebOptionsBase(r) { UpdateMLVersion(); }
protected:
    TVmWebMLVersion dialect() const override { return TVmWebMLVersion(m_opt->WmlVersion + 7); }
};

class TVmWebXsltOptions : public TVmWebOptionsBase
{
public:
    explicit TVmWebXsltOptions(TVmWebOptions *r) : TVmWebOptionsBase(r) { UpdateMLVersion(); }
protected:
    TVmWebMLVersion dialect() const override
    {
        return TVmWebMLVersion(m_opt->XsltVersion + 10);
    }
};

class TVmWebXmlOptions : public TVmWebOptionsBase
{
public:
    explicit TVmWebXmlOptions(TVmWebOptions *r) : TVmWebOptionsBase(r) { UpdateMLVersion(); }
protected:
    TVmWebMLVersion dialect() const override { return smlXml; }
};

// The classes below keep dialect 0; XML mode keeps its record default until the dialect
// rule first runs (from a setter or a copy from the engine).
class TVmWebCssOptions : public TVmWebOptionsBase
{
public:
    using TVmWebOptionsBase::TVmWebOptionsBase;
};
class TVmWebEsOptions : public TVmWebOptionsBase
{
public:
    using TVmWebOptionsBase::TVmWebOptionsBase;
};
class TVmWebPhpCliOptions : public TVmWebOptionsBase
{
public:
    using TVmWebOptionsBase::TVmWebOptionsBase;
};
class TVmWebPhpPlainOptions : public TVmWebOptionsBase
{
public:
    using TVmWebOptionsBase::TVmWebOptionsBase;
};
class TVmWebEngineOptions : public TVmWebOptionsBase
{
public:
    using TVmWebOptionsBase::TVmWebOptionsBase;
};
