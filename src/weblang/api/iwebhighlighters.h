#pragma once

#include "base/highlighterscheme.h"

#include <QColor>
#include <QString>

#include <optional>

class IEditorHighlighter;

// The intelligent highlighter's options: dimming of the languages that are not
// active at the caret, and which languages the HTML, CSS and JavaScript
// highlighters let in.
struct TIntelligentOptions
{
    bool dimInactive = true;
    QColor inactiveForeground;
    QColor inactiveBackground;
    // The PHP marker and the script and style tags (special attributes 1 to 3).
    QColor separatorForeground;
    QColor separatorBackground;
    bool phpInHtml = true;
    bool cssInHtml = true;
    bool jsInHtml = true;
    bool phpInCss = true;
    bool phpInJs = true;
};

// The engine's language versions and PHP tag options, numbered as the
// engine numbers them.
struct TWebEngineOptions
{
    int phpVersion = 2;  // 0 PHP 4, 1 PHP 5, 2 PHP 5.3 and later
    int htmlVersion = 3; // 0..2 HTML 4.01 Strict/Transitional/Frameset, 3 HTML 5,
                         // 4..6 XHTML 1.0 Strict/Transitional/Frameset
    bool html5XmlMode = false;
    int cssVersion = 2; // 0 CSS 1, 1 CSS 2.1, 2 CSS 3
    bool phpShortOpenTag = true;
    bool phpAspTags = false;
    bool operator==(const TWebEngineOptions &) const = default;
};

// The web highlighters the documents show, by highlighter menu item ("PHP",
// "HTML", "CSS", "JavaScript", "XML", "Smarty", "Intelligent highlighting").
// The web-language part implements it; without one the documents fall back to
// the editor's own lexers.
class IWebHighlighters
{
public:
    virtual ~IWebHighlighters() = default;
    // nullptr for an item that is not a web language.
    virtual IEditorHighlighter *get(const QString &item) = 0;
    // Takes the colours and styles of the scheme's attributes.
    // False when the scheme left every attribute as it was.
    virtual bool LoadScheme(const QString &item, const THighlighterScheme &scheme) = 0;
    // The item's attributes as a first run shows them (and writes them into a new
    // scheme file), whatever was loaded since; empty for an item that is not a web
    // language.
    virtual THighlighterScheme FirstRunScheme(const QString &item)
    {
        (void)item;
        return {};
    }
    virtual void SetIntelligentOptions(const TIntelligentOptions &options) = 0;
    // Versions and tag options for every web highlighter but XML's own.
    virtual void SetEngineOptions(const TWebEngineOptions &options) { (void)options; }
    // The options set last; none before the first.
    virtual std::optional<TWebEngineOptions> EngineOptions() const { return std::nullopt; }
};
