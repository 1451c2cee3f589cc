#include "newdocument.h"

#include <QStringList>

namespace NewDocument {

namespace {

const QString kCursor = QStringLiteral("[$cursor]");

bool isXhtml(int version)
{
    return version >= 4 && version <= 6;
}

QString escapeText(const QString &s)
{
    return s.toHtmlEscaped(); // &, <, > and "
}

} // namespace

QString ExpandPlaceholders(const QString &text, const TTemplateValues &v)
{
    const QDate date = v.now.date();
    const QTime time = v.now.time();
    const std::pair<const char *, QString> table[] = {
        {"[$username]", v.userName},
        {"[$email]", v.email},
        {"[$company]", v.company},
        {"[$project]", v.project},
        {"[$filename]", v.fileName},
        {"[$year]", QString::number(date.year())},
        {"[$month]", QString::number(date.month())},
        {"[$day]", QString::number(date.day())},
        {"[$time]", QString::number(time.hour()) + u':' + QString::number(time.minute())},
    };
    QString out = text;
    for (const auto &[name, value] : table)
        out.replace(QLatin1String(name), value);
    return out;
}

QString TakeCursor(const QString &text, qsizetype *caret)
{
    const qsizetype first = text.indexOf(kCursor);
    if (caret)
        *caret = first < 0 ? 0 : first;
    QString out = text;
    out.remove(kCursor);
    return out;
}

QString HtmlDoctype(int version)
{
    switch (version) {
    case 0:
        return QStringLiteral("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\" "
                              "\"http://www.w3.org/TR/html4/strict.dtd\">");
    case 1:
        return QStringLiteral("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\" "
                              "\"http://www.w3.org/TR/html4/loose.dtd\">");
    case 2:
        return QStringLiteral("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Frameset//EN\" "
                              "\"http://www.w3.org/TR/html4/frameset.dtd\">");
    case 4:
        return QStringLiteral("<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\" "
                              "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\">");
    case 5:
        return QStringLiteral(
            "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\" "
            "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd\">");
    case 6:
        return QStringLiteral("<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Frameset//EN\" "
                              "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-frameset.dtd\">");
    default:
        return QStringLiteral("<!DOCTYPE HTML>");
    }
}

TBuiltInStart BuiltInHtmlStart(int version, const QString &userName, const QString &documentName)
{
    const QString tab = QStringLiteral("\t");
    const bool xml = isXhtml(version) || version == 3;
    const QString close = xml ? QStringLiteral(" />") : QStringLiteral(">");
    const QString contentType =
        tab + QStringLiteral("<meta http-equiv=\"content-type\" content=\"text/html\"") + close;
    const QString author =
        tab + QStringLiteral("<meta name=\"author\" content=\"") + escapeText(userName) + u'"' + close;
    const QString title =
        tab + QStringLiteral("<title>") + escapeText(documentName) + QStringLiteral("</title>");

    QStringList lines;
    TBuiltInStart start;
    if (version == 3) {
        lines << QStringLiteral("<!DOCTYPE HTML>") << QStringLiteral("<html>")
              << QStringLiteral("<head>") << contentType << author << QString() << title
              << QStringLiteral("</head>") << QString() << QStringLiteral("<body>") << QString()
              << QString() << QString() << QStringLiteral("</body>") << QStringLiteral("</html>");
        start.caretLine = 11;
    } else {
        const QString root = isXhtml(version)
                                 ? QStringLiteral("<html xmlns=\"http://www.w3.org/1999/xhtml\" "
                                                  "xml:lang=\"en\" lang=\"en\">")
                                 : QStringLiteral("<html>");
        lines << HtmlDoctype(version) << root << QString() << QStringLiteral("<head>")
              << contentType << author << QString() << title << QStringLiteral("</head>")
              << QString() << QStringLiteral("<body>") << QString() << QString() << QString()
              << QStringLiteral("</body>") << QStringLiteral("</html>");
        start.caretLine = 12;
    }
    start.text = lines.join(u'\n');
    return start;
}

} // namespace NewDocument
