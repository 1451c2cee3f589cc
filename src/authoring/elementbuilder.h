#pragma once

#include <QString>

// Builds one element the way every authoring dialog writes it: "<" and the name,
// then each attribute whose field is not empty as name="value" (the value through
// the attribute escaper), then the end. A field holding only blanks is not empty.
class TElementBuilder
{
public:
    explicit TElementBuilder(const QString &name);

    // Text written as it is, a fixed attribute such as type="text".
    TElementBuilder &Raw(const QString &text);
    // name="value" when value is not empty.
    TElementBuilder &Attr(const QString &name, const QString &value);
    // name="value" when on (value defaults to the name: readonly="readonly").
    TElementBuilder &Flag(const QString &name, bool on, const QString &value = {});

    // The element without content: " />" in XHTML mode, else ">".
    QString Empty(bool xhtml) const;
    // The start tag alone.
    QString StartTag() const;
    // The start tag, the content as typed and the end tag.
    QString WithContent(const QString &content) const;

private:
    QString trimmed() const;

    QString m_name;
    QString m_text;
};
