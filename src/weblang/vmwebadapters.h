#pragma once

// The concrete highlighter adapters, one per kind of document. They differ only in base
// language, start range word, own active languages, options class and sample text.

#include "weblang/vmwebbase.h"

#include <memory>
#include <string_view>
#include <vector>

// Markup adapters: base language 0, reset range 0, own languages {swlML}.
class TVmWebMLSyn : public TVmWebBase
{
protected:
    using TVmWebBase::TVmWebBase;
};

class TVmWebHtmlSyn : public TVmWebMLSyn
{
public:
    TVmWebHtmlSyn();
    TVmWebHtmlOptions *Options() const;
    std::string GetLanguageName() const override { return "HTML/XHTML/XML"; }
    std::string GetWebSampleSource() const override;
};

class TVmWebSmartySyn : public TVmWebMLSyn
{
public:
    TVmWebSmartySyn();
    TVmWebSmartyOptions *Options() const;
    std::string GetLanguageName() const override { return "Smarty"; }
    std::string GetWebSampleSource() const override;
};

class TVmWebWmlSyn : public TVmWebMLSyn
{
public:
    TVmWebWmlSyn();
    TVmWebWmlOptions *Options() const;
    std::string GetLanguageName() const override { return "TVmWeb: WML (+PHP)"; }
    std::string GetWebSampleSource() const override;
};

class TVmWebXsltSyn : public TVmWebMLSyn
{
public:
    TVmWebXsltSyn();
    TVmWebXsltOptions *Options() const;
    std::string GetLanguageName() const override { return "TVmWeb: XSLT (+PHP)"; }
    std::string GetWebSampleSource() const override;
};

class TVmWebXmlSyn : public TVmWebMLSyn
{
public:
    TVmWebXmlSyn();
    TVmWebXmlOptions *Options() const;
    std::string GetLanguageName() const override { return "XML"; }
};

class TVmWebCssSyn : public TVmWebBase
{
public:
    TVmWebCssSyn();
    TVmWebCssOptions *Options() const;
    std::string GetLanguageName() const override { return "CSS"; }
    std::string GetWebSampleSource() const override;
};

class TVmWebEsSyn : public TVmWebBase
{
public:
    TVmWebEsSyn();
    TVmWebEsOptions *Options() const;
    std::string GetLanguageName() const override { return "JavaScript"; }
    std::string GetWebSampleSource() const override;
};

// PHP file: text outside PHP tags is inline text (base language 3).
class TVmWebPhpCliSyn : public TVmWebBase
{
public:
    TVmWebPhpCliSyn();
    TVmWebPhpCliOptions *Options() const;
    std::string GetLanguageName() const override { return "PHP"; }
    std::string GetWebSampleSource() const override;
};

// Plain PHP: the whole document is PHP code without an open tag.
class TVmWebPhpPlainSyn : public TVmWebBase
{
public:
    TVmWebPhpPlainSyn();
    TVmWebPhpPlainOptions *Options() const;
    std::string GetLanguageName() const override { return "PHP (Plain)"; }
    std::string GetWebSampleSource() const override;
};

// Adapter for a short name, as the developer tools and tests name them: html (HTML 4.01
// Transitional), xhtml (XHTML 1.0 Transitional), html5, php (an HTML 4.01 Transitional
// page with PHP, CSS and JavaScript), xml, wml, xslt, smarty, css, js, phpcli (PHP file:
// inline text outside the PHP tags), phpplain (PHP code without open tag). nullptr for
// any other name.
std::unique_ptr<TVmWebBase> vmWebCreateAdapter(std::string_view name);
// The names vmWebCreateAdapter knows.
const std::vector<std::string_view> &vmWebAdapterNames();
