#pragma once

#include <QString>
#include <QStringList>

// The texts of the style-sheet link, import-rule and media-rule dialogs.
class TStyleSheetRules
{
public:
    // The media types the import and media rules offer, in the order of their
    // check boxes.
    static const QStringList &MediaTypes();

    // <link href="..." rel="stylesheet" type="text/css">, closed by " />" in
    // XHTML mode; escape puts a backslash before every double quote.
    static QString Link(const QString &file, bool xhtml, bool escape);
    // @import url("file") with the media types, then ";".
    static QString ImportRule(const QString &file, const QStringList &media, bool escape);
    // An empty @media block for the media types.
    static QString MediaRule(const QStringList &media, const QString &lineBreak);

    // text as the inside of a double-quoted CSS string.
    static QString CssString(const QString &text);
};
