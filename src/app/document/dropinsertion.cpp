/*
 * Turns a dropped file into the text inserted for it: Reference makes the path, then Text or Link
 * wraps it, escaping it for CSS or HTML on the way. No state is kept between calls.
 */
#include "app/document/dropinsertion.h"

#include "base/htmltext.h"

#include <QDir>
#include <QFileInfo>

bool TDropInsertion::IsPicture(const QString &fileName)
{
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    return suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg") ||
           suffix == QLatin1String("gif") || suffix == QLatin1String("png");
}

QString TDropInsertion::Reference(const QString &droppedFile, const QString &documentFolder)
{
    // An empty folder would make QDir stand for the working directory, and the reference would
    // become relative to that.
    if (documentFolder.isEmpty())
        return QDir::cleanPath(droppedFile);
    return QDir(documentFolder).relativeFilePath(droppedFile);
}

QString TDropInsertion::CssString(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c == QLatin1Char('"') || c == QLatin1Char('\\'))
            out += QLatin1Char('\\');
        // The space ends the hex escape: a line feed before "b" gives "\a b", while "\ab" would be
        // read as one character.
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
            out += c == QLatin1Char('\n') ? QLatin1String("\\a ") : QLatin1String("\\d ");
            continue;
        }
        out += c;
    }
    return out;
}

QString TDropInsertion::Text(const QString &reference, bool css, bool xhtml, int width, int height)
{
    if (css)
        return QStringLiteral("url(\"%1\")").arg(CssString(reference));
    QString text = QStringLiteral("<img src=\"%1\"").arg(EscapeHtmlAttribute(reference));
    // Appended after the reference is filled in, so a "%1" in a file name is not taken for a
    // placeholder.
    if (width >= 0 && height >= 0)
        text += QStringLiteral(" width=\"%1\" height=\"%2\"").arg(width).arg(height);
    return text + (xhtml ? QLatin1String(" />") : QLatin1String(">"));
}

QString TDropInsertion::Link(const QString &reference, const QString &name)
{
    // The name is element text: "&" and "<" must not start markup.
    return QStringLiteral("<a href=\"%1\">%2</a>")
        .arg(EscapeHtmlAttribute(reference), EscapeHtmlAttribute(name));
}
