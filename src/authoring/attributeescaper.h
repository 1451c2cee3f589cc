#pragma once

#include <QString>

// The one escaper of attribute values that the authoring dialogs write between
// double quotes: '"', '<' and '>' become references and an '&' that does not already
// start a character reference becomes "&amp;", whatever the value holds. A complete PHP
// tag ("<?" to "?>") passes unchanged, since the server replaces it before a browser
// reads the attribute; one left open is escaped like text. Complete Smarty tags ("{$x}",
// "{if ...}", "{/if}", "{* *}", quoted strings inside closed) pass only with smartyTags
// on, for a Smarty template; there any other "{" becomes "{ldelim}", so the engine
// prints it rather than reading a tag, and a PHP tag, which Smarty prints, is text.
QString EscapeAttributeValue(const QString &value, bool smartyTags);
// The same, with Smarty tags passing while a TTemplateTags of a Smarty template lives.
QString EscapeAttributeValue(const QString &value);

// Held while a dialog builds its text for the active document: on when that document
// is a Smarty template. Scopes nest; main thread only.
class TTemplateTags
{
public:
    explicit TTemplateTags(bool smarty);
    ~TTemplateTags();
    TTemplateTags(const TTemplateTags &) = delete;
    TTemplateTags &operator=(const TTemplateTags &) = delete;
    static bool Smarty();

private:
    bool m_outer;
};
