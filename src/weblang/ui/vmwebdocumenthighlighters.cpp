/*
 * Turns highlighter menu items into adapters over one shared engine, each made on first request
 * and cached in m_made. Colours and styles sit in the engine's attributes, so a scheme loaded for
 * one item reaches every item using the same attribute. Language options sit in each adapter; the
 * last accepted set is remembered and applied to adapters made later, so it may arrive before or
 * after them. The constructor saves the default attributes before a scheme can be loaded, and
 * FirstRunScheme reads those.
 */
#include "vmwebdocumenthighlighters.h"

#include "base/highlighterscheme.h"
#include "weblang/ui/vmwebdocumentscheme.h"
#include "weblang/vmwebadapters.h"
#include "weblang/vmwebattribute.h"
#include "weblang/vmweboptions.h"

namespace {

TVmWebColor toWebColor(const THighlighterScheme::TColorValue &c)
{
    return c ? TVmWebColor::fromRgb(*c & 0xFFFFFFu) : TVmWebColor();
}

TVmWebColor toWebColor(const QColor &c)
{
    // QColor::rgb() carries alpha in its top byte, so opaque 0xFF112233 becomes 0x112233. Validity
    // is tested first because an invalid QColor would otherwise read as black.
    return c.isValid() ? TVmWebColor::fromRgb(c.rgb() & 0xFFFFFFu) : TVmWebColor();
}

uint8_t toWebStyle(int style)
{
    // Flags are translated one by one, so the two sets need not share bit values; unknown bits are
    // dropped.
    uint8_t s = 0;
    if (style & THighlighterScheme::Bold)
        s |= TVmWebAttribute::Bold;
    if (style & THighlighterScheme::Italic)
        s |= TVmWebAttribute::Italic;
    if (style & THighlighterScheme::Underline)
        s |= TVmWebAttribute::Underline;
    if (style & THighlighterScheme::StrikeOut)
        s |= TVmWebAttribute::StrikeOut;
    return s;
}

// Sets the engine's attributes that the scheme names; true when one changed.
bool applyScheme(TVmWebEngine &engine, const THighlighterScheme &scheme)
{
    bool changed = false;
    for (const THighlighterScheme::TAttribute &a : scheme.attributes()) {
        TVmWebAttribute *attri = engine.attributeByName(a.name.toStdString());
        if (!attri)
            continue;
        const TVmWebColor foreground = attri->foreground();
        const TVmWebColor background = attri->background();
        const uint8_t style = attri->style();
        // Presence and value are separate: an absent colour leaves the attribute alone, while a
        // present but empty one resets it to a default TVmWebColor.
        if (a.foreground)
            attri->setForeground(toWebColor(*a.foreground));
        if (a.background)
            attri->setBackground(toWebColor(*a.background));
        if (a.style)
            attri->setStyle(toWebStyle(*a.style));
        // Compared after setting, so a scheme that repeats the current values does not count as a
        // change.
        changed = changed || !(attri->foreground() == foreground) ||
                  !(attri->background() == background) || attri->style() != style;
    }
    return changed;
}

} // namespace

TVmWebBase *TVmWebDocumentHighlighters::adapter(const QString &item)
{
    // The item "PHP" maps to "phpcli"; the adapter called "php" serves "Intelligent highlighting".
    static const std::map<QString, const char *> adapters = {
        {QStringLiteral("Intelligent highlighting"), "php"},
        {QStringLiteral("PHP"), "phpcli"},
        {QStringLiteral("HTML"), "html5"},
        {QStringLiteral("CSS"), "css"},
        {QStringLiteral("JavaScript"), "js"},
        {QStringLiteral("XML"), "xml"},
        {QStringLiteral("Smarty"), "smarty"},
    };
    const auto name = adapters.find(item);
    if (name == adapters.end())
        return nullptr;
    // This inserts an entry even if creation then fails; the empty entry is retried on the next
    // call, and applyEngineOptions skips its null adapter.
    Made &made = m_made[item];
    if (!made.adapter) {
        made.adapter = vmWebCreateAdapter(name->second);
        if (!made.adapter)
            return nullptr;
        made.adapter->SetEngine(&m_engine); // without an engine an adapter scans nothing
        made.highlighter = std::make_unique<TVmWebEditorHighlighter>(made.adapter.get());
        // Catches up with options set before this adapter existed.
        applyEngineOptions(item, made.adapter.get());
    }
    return made.adapter.get();
}

IEditorHighlighter *TVmWebDocumentHighlighters::get(const QString &item)
{
    // adapter() must run first: it rejects unknown items and fills the entry read below.
    if (!adapter(item))
        return nullptr;
    return m_made[item].highlighter.get();
}

TVmWebDocumentHighlighters::TVmWebDocumentHighlighters()
{
    // Must precede saveDefaults(), so that the saved defaults are the document colours rather than
    // the engine's own.
    applyScheme(m_engine, VmWebDocumentScheme());
    for (int i = 0; TVmWebAttribute *a = m_engine.attribute(i); ++i)
        a->saveDefaults();
}

bool TVmWebDocumentHighlighters::LoadScheme(const QString &item, const THighlighterScheme &scheme)
{
    // An unknown item returns false before any shared attribute is touched.
    return adapter(item) && applyScheme(m_engine, scheme);
}

THighlighterScheme TVmWebDocumentHighlighters::FirstRunScheme(const QString &item)
{
    // Read as a new scheme file is written from a highlighter's attributes.
    THighlighterScheme scheme;
    // The cast holds because get() only hands out TVmWebEditorHighlighter objects or null.
    const auto *h = static_cast<TVmWebEditorHighlighter *>(get(item));
    if (!h)
        return scheme;
    const auto value = [](const QColor &c) -> THighlighterScheme::TColorValue {
        if (!c.isValid())
            return std::nullopt;
        return c.rgb() & 0xFFFFFFu;
    };
    for (int i = 0; i < h->attributeCount(); ++i) {
        const TEditorTextStyle s = h->defaultAttributeStyle(i);
        THighlighterScheme::TAttribute a;
        a.name = h->attributeName(i);
        a.foreground = value(s.foreground);
        a.background = value(s.background);
        // Style is assigned even when 0, so loading this scheme turns a bold attribute plain again
        // instead of leaving it bold.
        a.style = (s.bold ? THighlighterScheme::Bold : 0) |
                  (s.italic ? THighlighterScheme::Italic : 0) |
                  (s.underline ? THighlighterScheme::Underline : 0);
        scheme.set(a);
    }
    return scheme;
}

void TVmWebDocumentHighlighters::SetIntelligentOptions(const TIntelligentOptions &o)
{
    if (TVmWebBase *multi = adapter(QStringLiteral("Intelligent highlighting"))) {
        if (multi->ActiveHighlighterSwitch() != o.dimInactive)
            multi->SetActiveHighlighterSwitch(o.dimInactive);
    }
    if (TVmWebAttribute *inactive = m_engine.InactiveAttri) {
        // Unlike the separator colours below, these are set even when invalid, which clears the
        // inactive colour.
        inactive->setBackground(toWebColor(o.inactiveBackground));
        inactive->setForeground(toWebColor(o.inactiveForeground));
    }
    if (TVmWebEngineSpecialAttributes *special = m_engine.SpecialAttri()) {
        for (int i = swsaPhpMarker; i <= swsaTagStyle; ++i) {
            TVmWebAttribute *a = special->attribute(i);
            if (!a)
                continue;
            // An invalid separator colour means keep the one the attribute has.
            if (o.separatorBackground.isValid())
                a->setBackground(toWebColor(o.separatorBackground));
            if (o.separatorForeground.isValid())
                a->setForeground(toWebColor(o.separatorForeground));
        }
    }
    auto embed = [](TVmWebBase *a, bool php, bool css, bool js) {
        if (!a)
            return;
        TVmWebOptionsBase *opt = a->Options();
        if (opt->PhpEmbeded() != php)
            opt->SetPhpEmbeded(php);
        if (opt->CssEmbeded() != css)
            opt->SetCssEmbeded(css);
        if (opt->EsEmbeded() != js)
            opt->SetEsEmbeded(js);
    };
    TVmWebBase *html = adapter(QStringLiteral("HTML"));
    embed(html, o.phpInHtml, o.cssInHtml, o.jsInHtml);
    TVmWebBase *css = adapter(QStringLiteral("CSS"));
    // The null test is needed here although embed() has one, because the arguments already
    // dereference css. Passing back the current CSS and JavaScript flags leaves them unchanged, so
    // only PHP embedding follows the options.
    if (css)
        embed(css, o.phpInCss, css->Options()->CssEmbeded(), css->Options()->EsEmbeded());
    TVmWebBase *js = adapter(QStringLiteral("JavaScript"));
    if (js)
        embed(js, o.phpInJs, js->Options()->CssEmbeded(), js->Options()->EsEmbeded());
}

namespace {
// Options are set only when they differ: every setter rescans the documents.
void applyTo(TVmWebOptionsBase &opt, const TWebEngineOptions &o)
{
    if (opt.PhpVersion() != TVmWebPhpVersion(o.phpVersion))
        opt.SetPhpVersion(TVmWebPhpVersion(o.phpVersion));
    if (opt.Html5XmlMode() != o.html5XmlMode)
        opt.SetHtml5XmlMode(o.html5XmlMode);
    if (opt.HtmlVersion() != TVmWebHtmlVersion(o.htmlVersion))
        opt.SetHtmlVersion(TVmWebHtmlVersion(o.htmlVersion));
    if (opt.CssVersion() != TVmWebCssVersion(o.cssVersion))
        opt.SetCssVersion(TVmWebCssVersion(o.cssVersion));
    if (opt.PhpShortOpenTag() != o.phpShortOpenTag)
        opt.SetPhpShortOpenTag(o.phpShortOpenTag);
    if (opt.PhpAspTags() != o.phpAspTags)
        opt.SetPhpAspTags(o.phpAspTags);
}
} // namespace

// Before the first accepted SetEngineOptions call, adapters keep the options they were created
// with.
void TVmWebDocumentHighlighters::applyEngineOptions(const QString &item,
                                                    TVmWebBase *adapter) const
{
    // XML documents keep their own options ("<?xml" is markup there).
    if (!m_engineOptions || !adapter || item == QLatin1String("XML"))
        return;
    applyTo(*adapter->Options(), *m_engineOptions);
}

void TVmWebDocumentHighlighters::SetEngineOptions(const TWebEngineOptions &options)
{
    // One value out of range rejects the whole set: with htmlVersion 7, even a valid cssVersion is
    // ignored and the earlier options stay. This also guards the enum casts in applyTo().
    const bool valid = options.phpVersion >= spvPhp4 && options.phpVersion <= spvPhp8 &&
                       options.htmlVersion >= shvHtml401Strict &&
                       options.htmlVersion <= shvXHtml10Frameset &&
                       options.cssVersion >= scvCss1 && options.cssVersion <= scvCss3;
    if (!valid)
        return;
    // Stored before the loop, since applyEngineOptions() reads the member and not the parameter.
    m_engineOptions = options;
    applyTo(*m_engine.Options(), options);
    for (auto &[item, made] : m_made)
        applyEngineOptions(item, made.adapter.get());
}
