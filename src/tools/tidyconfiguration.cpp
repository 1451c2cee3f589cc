/*
 * Prepares the tidier's input options and interprets what it gives back. TidyConfiguration sets
 * the options of one command between a fixed head and tail, SwapTidyScriptTags adapts the tidied
 * markup, and TidyMessageLine finds the line a message speaks of. They share no state, but the
 * first two need the same command for one run.
 */
#include "tools/tidyconfiguration.h"

#include <QStringList>

namespace {
// TTidyJob reads the messages from the file named here under error-file and holds that name itself
// too, so both must change together.
const char *const kTidyHead[] = {
    "quiet: yes",
    "error-file: tidy_messages.txt",
    "uppercase-attributes: no",
    "uppercase-tags: no",
    "clean: yes",
    "wrap: 0",
};
const char *const kTidyTail[] = {
    "break-before-br: yes",  "tidy-mark: no",    "doctype:auto",         "fix-bad-comments: yes",
    "fix-uri: no",           "indent-cdata:yes", "quote-ampersand: yes", "indent: auto",
    "markup: yes",           "tab-size: 4",      "indent-spaces: 4",     "indent: auto",
    "indent-attributes: no", "write-back: yes",  "fix-backslash: yes",
};

QStringList tidyVariant(TTidyCommand command)
{
    switch (command) {
    case TTidyCommand::Standard:
        return {};
    case TTidyCommand::Css:
        return {QStringLiteral("join-classes: yes"), QStringLiteral("join-styles: yes")};
    case TTidyCommand::Xhtml:
        return {QStringLiteral("output-xhtml: yes")};
    case TTidyCommand::Xml:
        return {QStringLiteral("output-xml: yes"), QStringLiteral("add-xml-space: no"),
                QStringLiteral("add-xml-decl: yes")};
    }
    return {};
}
} // namespace

QString TidyConfiguration(TTidyCommand command)
{
    QStringList lines;
    for (const char *line : kTidyHead)
        lines << QLatin1String(line);
    lines << tidyVariant(command);
    for (const char *line : kTidyTail)
        lines << QLatin1String(line);
    return lines.join(u'\n') + u'\n';
}

QString SwapTidyScriptTags(const QString &text, TTidyCommand command)
{
    const QString ours =
        QStringLiteral("<script type=\"text/javascript\" language=\"javascript\">");
    // The replacements match the exact text, including case and attribute order, so a script tag
    // with a further attribute such as src stays untouched.
    QString result = text;
    if (command == TTidyCommand::Xml)
        result.replace(QStringLiteral("<script language=\"javascript\" type=\"text/javascript\" "
                                      "xml:space=\"preserve\">"),
                       ours);
    result.replace(QStringLiteral("<script language=\"javascript\" type=\"text/javascript\">"),
                   ours);
    return result;
}

int TidyMessageLine(const QString &message)
{
    const qsizetype column = message.indexOf(QLatin1String(" column"));
    if (column < 0)
        return 0;
    QString head = message.left(column);
    head.remove(QLatin1String(" column"));
    head.remove(QLatin1String("line "));
    bool ok = false;
    const int line = head.trimmed().toInt(&ok);
    return ok && line > 0 ? line : 0;
}
