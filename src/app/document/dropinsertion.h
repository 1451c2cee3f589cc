#pragma once

#include <QString>

// The text a file dropped on a document becomes: a picture reference for
// markup ("<img src=...>") or for a style sheet ("url(...)"). The path is
// escaped for the place it lands in, so that a name holding quotes, "<" or
// "&" cannot end the attribute or the string early.
class TDropInsertion
{
public:
    // ".jpg", ".jpeg", ".gif" and ".png", in any case.
    static bool IsPicture(const QString &fileName);
    // The dropped file relative to documentFolder; the full path when the
    // document has no folder (never saved, or remote).
    static QString Reference(const QString &droppedFile, const QString &documentFolder);
    // url("reference") for a style sheet, else an img element with the size
    // when width and height are known (>= 0), closed by " />" in XHTML mode.
    static QString Text(const QString &reference, bool css, bool xhtml, int width = -1,
                        int height = -1);

    // A link to the reference showing the file name: "<a href="reference">name</a>".
    static QString Link(const QString &reference, const QString &name);

    // The reference as a CSS string.
    static QString CssString(const QString &text);
};
