/*
 * Keeps one adapter's option record in step with its setters and, while engineRules() holds, with
 * the engine's record. A dialect change first runs UpdateMLVersion, which asks the virtual
 * dialect() and derives XML mode, and then fire() tells the listener. Copying from the engine
 * overwrites the adapter's own values, so switching the engine options off later leaves the
 * engine's values in place.
 */
#include "weblang/vmweboptions.h"

TVmWebOptionsBase::TVmWebOptionsBase(TVmWebOptions *record)
    : m_opt(record)
{}

void TVmWebOptionsBase::fire()
{
    if (OnChange)
        OnChange();
}

// The derived classes call this from their own constructors, because a call from the base
// constructor would not reach their dialect() override.
void TVmWebOptionsBase::UpdateMLVersion()
{
    m_opt->MLVersion = dialect();
    const int d = m_opt->MLVersion;
    if (d <= smlHtml401Frameset)
        m_opt->XmlMode = false;
    else if (d == smlHtml5)
        m_opt->XmlMode = m_opt->Html5XmlMode;
    else
        m_opt->XmlMode = true;
}

void TVmWebOptionsBase::copyFromEngine()
{
    if (!engineRules())
        return;
    m_opt->HtmlVersion = m_engine->HtmlVersion;
    m_opt->Html5XmlMode = m_engine->Html5XmlMode;
    m_opt->WmlVersion = m_engine->WmlVersion;
    m_opt->XsltVersion = m_engine->XsltVersion;
    // Needs the dialect fields copied above: dialect() and the HTML5 case read them from m_opt.
    UpdateMLVersion();
    m_opt->CssVersion = m_engine->CssVersion;
    m_opt->PhpVersion = m_engine->PhpVersion;
    m_opt->PhpShortOpenTag = m_engine->PhpShortOpenTag;
    m_opt->PhpAspTags = m_engine->PhpAspTags;
}

void TVmWebOptionsBase::SetEngineOptions(TVmWebOptions *engineRecord)
{
    if (engineRecord == m_engine)
        return;
    m_engine = engineRecord;
    // Detaching with nullptr copies nothing and raises no event; the values last copied stay.
    if (engineRules()) {
        copyFromEngine();
        fire();
    }
}

void TVmWebOptionsBase::SetUseEngineOptions(bool value)
{
    if (value == m_useEngine)
        return;
    m_useEngine = value;
    copyFromEngine();
    fire();
}

// The dialect is derived again after each of these fields, even one the class does not use: a WML
// version set on HTML options leaves the HTML dialect as it was.
#define VMWEB_DIALECT_SETTER(Name, Type)                                                 \
    void TVmWebOptionsBase::Set##Name(Type v)                                            \
    {                                                                                     \
        if (engineRules())                                                                \
            return;                                                                       \
        m_opt->Name = v;                                                                  \
        UpdateMLVersion();                                                                \
        fire();                                                                           \
    }
VMWEB_DIALECT_SETTER(HtmlVersion, TVmWebHtmlVersion)
VMWEB_DIALECT_SETTER(Html5XmlMode, bool)
VMWEB_DIALECT_SETTER(WmlVersion, TVmWebWmlVersion)
VMWEB_DIALECT_SETTER(XsltVersion, TVmWebXsltVersion)
#undef VMWEB_DIALECT_SETTER

#define VMWEB_ENGINE_SETTER(Name, Type)                                                  \
    void TVmWebOptionsBase::Set##Name(Type v)                                            \
    {                                                                                     \
        if (engineRules())                                                                \
            return;                                                                       \
        m_opt->Name = v;                                                                  \
        fire();                                                                           \
    }
VMWEB_ENGINE_SETTER(CssVersion, TVmWebCssVersion)
VMWEB_ENGINE_SETTER(PhpVersion, TVmWebPhpVersion)
VMWEB_ENGINE_SETTER(PhpShortOpenTag, bool)
VMWEB_ENGINE_SETTER(PhpAspTags, bool)
VMWEB_ENGINE_SETTER(AllowASPTags, bool)
#undef VMWEB_ENGINE_SETTER

void TVmWebOptionsBase::SetPhpEmbeded(bool v)
{
    // The embedding switches are not copied from the engine, so their setters work even while the
    // engine rules.
    m_opt->PhpEmbeded = v;
    fire();
}

void TVmWebOptionsBase::SetCssEmbeded(bool v)
{
    m_opt->CssEmbeded = v;
    fire();
}

void TVmWebOptionsBase::SetEsEmbeded(bool v)
{
    m_opt->EsEmbeded = v;
    fire();
}

void TVmWebOptionsBase::SetSmartyLDelim(const std::string &v)
{
    // The lexer tests for the left delimiter only at a "{" and for the right one only at a "}". So
    // "<%" is stored as "{<%", and an empty value as "{".
    m_opt->SmartyLDelim = (!v.empty() && v[0] == '{') ? v : "{" + v;
}

void TVmWebOptionsBase::SetSmartyRDelim(const std::string &v)
{
    m_opt->SmartyRDelim = (!v.empty() && v[0] == '}') ? v : "}" + v;
}

void TVmWebOptionsBase::AssignTo(TVmWebOptionsBase &dest) const
{
    dest.SetHtmlVersion(m_opt->HtmlVersion);
    dest.SetWmlVersion(m_opt->WmlVersion);
    dest.SetXsltVersion(m_opt->XsltVersion);
    dest.SetCssVersion(m_opt->CssVersion);
    dest.SetPhpVersion(m_opt->PhpVersion);
    dest.SetPhpShortOpenTag(m_opt->PhpShortOpenTag);
    dest.SetPhpAspTags(m_opt->PhpAspTags);
    dest.SetPhpEmbeded(m_opt->PhpEmbeded);
    dest.SetCssEmbeded(m_opt->CssEmbeded);
    dest.SetEsEmbeded(m_opt->EsEmbeded);
    // Comes last: switched on earlier, it could make the destination's guarded setters above do
    // nothing.
    dest.SetUseEngineOptions(m_useEngine);
}

TVmWebSmartyOptions::TVmWebSmartyOptions(TVmWebOptions *r)
    : TVmWebHtmlOptions(r)
{
    m_opt->SmartyLDelim = "{";
    m_opt->SmartyRDelim = "}";
}
