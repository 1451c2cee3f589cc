/*
 * Sets up the concrete highlighter adapters and creates them by short name. Each constructor hands
 * the shared base a base language, a start range, a set of own languages and a factory for its
 * options class, then adjusts switches in the engine's option record where needed. The typed
 * Options getters rely on that factory, and the sample sources give each kind of document a short
 * text to show. vmWebCreateAdapter picks the class and, for the HTML family, also the markup
 * version.
 */
#include "weblang/vmwebadapters.h"

namespace {
// Passed to the base constructor as a function pointer, so the base can create the right options
// class without knowing its type.
template<class T>
std::unique_ptr<TVmWebOptionsBase> make(TVmWebOptions *r)
{
    return std::make_unique<T>(r);
}

// Language sets are bit masks with one bit per language, so this is the set holding swlML alone.
constexpr TVmWebLanguages kML = 1u << swlML;
} // namespace

// The cast is unchecked: Opt must be the class the constructor of Syn passes to make, so change
// both together. The call is qualified because a plain Options() would find this getter again and
// recurse.
#define VMWEB_OPTIONS_GETTER(Syn, Opt)                                                   \
    Opt *Syn::Options() const { return static_cast<Opt *>(TVmWebBase::Options()); }

VMWEB_OPTIONS_GETTER(TVmWebHtmlSyn, TVmWebHtmlOptions)
VMWEB_OPTIONS_GETTER(TVmWebSmartySyn, TVmWebSmartyOptions)
VMWEB_OPTIONS_GETTER(TVmWebWmlSyn, TVmWebWmlOptions)
VMWEB_OPTIONS_GETTER(TVmWebXsltSyn, TVmWebXsltOptions)
VMWEB_OPTIONS_GETTER(TVmWebXmlSyn, TVmWebXmlOptions)
VMWEB_OPTIONS_GETTER(TVmWebCssSyn, TVmWebCssOptions)
VMWEB_OPTIONS_GETTER(TVmWebEsSyn, TVmWebEsOptions)
VMWEB_OPTIONS_GETTER(TVmWebPhpCliSyn, TVmWebPhpCliOptions)
VMWEB_OPTIONS_GETTER(TVmWebPhpPlainSyn, TVmWebPhpPlainOptions)
#undef VMWEB_OPTIONS_GETTER

// The embedding switches are set on the record directly: the constructor is no option
// change an editor must hear about.
TVmWebHtmlSyn::TVmWebHtmlSyn()
    : TVmWebMLSyn(0, 0, kML, make<TVmWebHtmlOptions>)
{
    m_inst.Options.PhpEmbeded = m_inst.Options.CssEmbeded = m_inst.Options.EsEmbeded = true;
}

TVmWebSmartySyn::TVmWebSmartySyn()
    : TVmWebMLSyn(0, 0, kML, make<TVmWebSmartyOptions>)
{
    // Unlike in the HTML adapter, PHP is off here, while CSS and JavaScript stay embedded.
    m_inst.Options.PhpEmbeded = false;
    m_inst.Options.CssEmbeded = m_inst.Options.EsEmbeded = true;
    m_inst.SmartyMode = true;
}

TVmWebWmlSyn::TVmWebWmlSyn()
    : TVmWebMLSyn(0, 0, kML, make<TVmWebWmlOptions>)
{
    m_inst.Options.PhpEmbeded = true;
}

TVmWebXsltSyn::TVmWebXsltSyn()
    : TVmWebMLSyn(0, 0, kML, make<TVmWebXsltOptions>)
{
    m_inst.Options.PhpEmbeded = true;
}

TVmWebXmlSyn::TVmWebXmlSyn()
    : TVmWebMLSyn(0, 0, kML, make<TVmWebXmlOptions>)
{
    // "<?xml" is markup in XML documents.
    m_inst.Options.PhpShortOpenTag = false;
    // Goes through the setter of the options object, unlike the record writes around it.
    Options()->SetUseEngineOptions(false);
    m_inst.Options.PhpEmbeded = true;
}

// Base language 1 with a start range of its own: the document begins directly in CSS, without a
// surrounding style tag.
TVmWebCssSyn::TVmWebCssSyn()
    : TVmWebBase(1, vmweb::ResetRangeCss, 1u << swlCss, make<TVmWebCssOptions>)
{}

TVmWebEsSyn::TVmWebEsSyn()
    : TVmWebBase(2, vmweb::ResetRangeEs, 1u << swlEs, make<TVmWebEsOptions>)
{}

// Starts at range 0 like the markup adapters, so a document begins outside PHP; base language 3
// makes that outer text inline text instead of markup.
TVmWebPhpCliSyn::TVmWebPhpCliSyn()
    : TVmWebBase(3, 0, kML, make<TVmWebPhpCliOptions>)
{
    m_inst.Options.PhpEmbeded = true;
}

// The base language is 0 as for markup, but the start range already lies inside PHP, which is why
// the first character is read as code without an open tag.
TVmWebPhpPlainSyn::TVmWebPhpPlainSyn()
    : TVmWebBase(0, vmweb::ResetRangePhpPlain, 1u << swlPhpML, make<TVmWebPhpPlainOptions>)
{}

// TVmWebXmlSyn declares no sample of its own and inherits the one of the base class.
std::string TVmWebHtmlSyn::GetWebSampleSource() const
{
    return "<!-- Sample page -->\n"
           "<html>\n"
           "<body bgcolor=\"#FFFFFF\">\n"
           "<form name=\"login\" action=\"login.php\">\n"
           "  <input name=\"user\" value=\"guest\" />\n"
           "  <unknowntag>&copy; 2026</unknowntag>\n"
           "</form>\n"
           "</body>\n"
           "</html>\n";
}

std::string TVmWebSmartySyn::GetWebSampleSource() const
{
    return "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\"\n"
           "  \"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd\">\n"
           "<html>\n"
           "<head><title>{$title}</title></head>\n"
           "<body>\n"
           "{* a template comment *}\n"
           "<a href=\"{$link}\">Home</a>\n"
           "</body>\n"
           "</html>\n";
}

std::string TVmWebWmlSyn::GetWebSampleSource() const
{
    return "<?xml version=\"1.0\"?>\n"
           "<!DOCTYPE wml PUBLIC \"-//WAPFORUM//DTD WML 1.3//EN\"\n"
           "  \"http://www.wapforum.org/DTD/wml13.dtd\">\n"
           "<wml>\n"
           "  <card id=\"first\" title=\"First\">\n"
           "    <p><?php echo 'Hello'; ?> <a href=\"#second\">next</a></p>\n"
           "  </card>\n"
           "  <card id=\"second\" title=\"Second\">\n"
           "    <p><a href=\"#first\">back</a></p>\n"
           "  </card>\n"
           "</wml>\n";
}

std::string TVmWebXsltSyn::GetWebSampleSource() const
{
    return "<?xml version=\"1.0\"?>\n"
           "<xsl:stylesheet version=\"2.0\"\n"
           "  xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">\n"
           "  <xsl:template name=\"style\">\n"
           "    <xsl:element name=\"link\">\n"
           "      <xsl:attribute name=\"rel\">stylesheet</xsl:attribute>\n"
           "      <xsl:copy-of select=\"@href\"/>\n"
           "    </xsl:element>\n"
           "  </xsl:template>\n"
           "</xsl:stylesheet>\n";
}

// The property "colr" and the unit in "10pz" are not valid CSS. Correcting them would take the
// error cases out of the sample.
std::string TVmWebCssSyn::GetWebSampleSource() const
{
    return "@import url(\"base.css\");\n"
           "/* Screen rules */\n"
           "@media screen {\n"
           "  #main .note a:hover, input[type=\"text\"] {\n"
           "    color: #FF0000;\n"
           "    colr: red; /* unknown property */\n"
           "    width: 10pz;\n"
           "  }\n"
           "}\n";
}

// The "#" after the return statement is a stray character, in the sample beside valid code.
std::string TVmWebEsSyn::GetWebSampleSource() const
{
    return "function join(items) {\n"
           "  var text = '';\n"
           "  for (var i = 0; i < items.length; i++) {\n"
           "    text += \"[\" + items[i] + \"]\";\n"
           "  }\n"
           "  return text; #\n"
           "}\n";
}

namespace {
// PHP code shared by the two PHP samples.
const char kPhpSampleCode[] = "// line comment\n"
                              "# shell comment\n"
                              "/* block comment */\n"
                              "/** doc comment @param int $n */\n"
                              "function count_to($n) {\n"
                              "  $text = \"Counting to $n\";\n"
                              "  for ($i = 0; $i < $n; $i++) { $x = 1.2.3; }\n"
                              "  echo PHP_EOL;\n"
                              "  return <<<EOT\n"
                              "Done $text\n"
                              "EOT;\n"
                              "}\n";
} // namespace

std::string TVmWebPhpCliSyn::GetWebSampleSource() const
{
    // The shared code needs the tags here, since text outside them would be shown as inline text.
    // The std::string comes first because two character arrays cannot be joined with "+".
    return std::string("<?php\n") + kPhpSampleCode + "?>\n";
}

std::string TVmWebPhpPlainSyn::GetWebSampleSource() const
{
    return kPhpSampleCode;
}

const std::vector<std::string_view> &vmWebAdapterNames()
{
    // Kept by hand in step with the comparisons in vmWebCreateAdapter: a new name has to be added
    // in both places. The views point to literals, so they stay valid for the whole run.
    static const std::vector<std::string_view> names = {
        "html", "xhtml", "html5", "php", "xml", "wml", "xslt", "smarty", "css", "js",
        "phpcli", "phpplain"};
    return names;
}

// Names are compared exactly, so "HTML" finds nothing and gives nullptr; callers must check for
// that. The caller owns the adapter.
std::unique_ptr<TVmWebBase> vmWebCreateAdapter(std::string_view name)
{
    // The HTML variants share one class and differ only in the version set after construction.
    auto html = [](TVmWebHtmlVersion v) {
        auto a = std::make_unique<TVmWebHtmlSyn>();
        a->Options()->SetHtmlVersion(v);
        return a;
    };
    // Both names give the same setup, because the HTML constructor already switches on embedded
    // PHP, CSS and JavaScript.
    if (name == "html" || name == "php")
        return html(shvHtml401Transitional);
    if (name == "xhtml")
        return html(shvXHtml10Transitional);
    if (name == "html5")
        return html(shvHtml5);
    if (name == "xml")
        return std::make_unique<TVmWebXmlSyn>();
    if (name == "wml")
        return std::make_unique<TVmWebWmlSyn>();
    if (name == "xslt")
        return std::make_unique<TVmWebXsltSyn>();
    if (name == "smarty")
        return std::make_unique<TVmWebSmartySyn>();
    if (name == "css")
        return std::make_unique<TVmWebCssSyn>();
    if (name == "js")
        return std::make_unique<TVmWebEsSyn>();
    if (name == "phpcli")
        return std::make_unique<TVmWebPhpCliSyn>();
    if (name == "phpplain")
        return std::make_unique<TVmWebPhpPlainSyn>();
    return nullptr;
}
