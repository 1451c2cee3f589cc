#include "codeinsight/phplintoutput.h"

#include <QRegularExpression>
#include <QStringList>

namespace {
// Dot stops at line ends: a match never runs from one printed line into the next.
const QRegularExpression &LintPattern(int index)
{
    // Compiled once, on the first call. All patterns capture kind, message, file and line in this
    // order, which Parse relies on; index must be 0 to 2.
    static const QRegularExpression patterns[] = {
        QRegularExpression(
            QStringLiteral("<b>(.+?)</b>:  (.+?) in <b>(.+?)</b> on line <.>([0-9]+?)</.>")),
        QRegularExpression(QStringLiteral("(.+?): (.+?) in (.+?) on line ([0-9]+)")),
        QRegularExpression(QStringLiteral(">([^<>]+): (.+) in (.+) on line <.>([0-9]+)</.>")),
    };
    return patterns[index];
}
} // namespace

QString TPhpLintOutput::Pattern(int index)
{
    return LintPattern(index).pattern();
}

QString TPhpLintOutput::DecodeEntities(QString text)
{
    // The HTML forms escape the quotes around the offending token.
    static const struct
    {
        const char *entity;
        const char *text;
    } entities[] = {{"&quot;", "\""}, {"&#039;", "'"}, {"&#39;", "'"},
                    {"&lt;", "<"},    {"&gt;", ">"},   {"&amp;", "&"}};
    if (!text.contains(QLatin1Char('&')))
        return text;
    // The ampersand comes last in the table: "&amp;lt;" ends as "&lt;". Decoded first, it would go
    // on to become "<".
    for (const auto &e : entities)
        text.replace(QLatin1String(e.entity), QLatin1String(e.text));
    return text;
}

TCodeSyntaxErrorItems TPhpLintOutput::Parse(const QString &output, int exitCode, bool crashed)
{
    TCodeSyntaxErrorItems errors;
    for (int p = 0; p < 3; ++p) {
        QRegularExpressionMatchIterator it = LintPattern(p).globalMatch(output);
        bool matched = false;
        while (it.hasNext()) {
            const QRegularExpressionMatch m = it.next();
            // Set before the line is checked, so a form whose matches are all skipped still ends
            // the search.
            matched = true;
            bool ok = false;
            const int line = m.captured(4).toInt(&ok);
            // Start-up complaints ("in Unknown on line 0") are not about the text.
            if (!ok || line <= 0)
                continue;
            TCodeSyntaxErrorItem e;
            e.Column = 1;
            e.Line = line;
            e.Kind = m.captured(1).trimmed();
            e.Message = m.captured(2).trimmed();
            // Form 1 is plain text, where an entity would be part of the message itself.
            if (p != 1) {
                e.Kind = DecodeEntities(e.Kind);
                e.Message = DecodeEntities(e.Message);
            }
            errors << e;
        }
        if (matched)
            break;
    }
    if (errors.isEmpty() && (crashed || exitCode != 0)) {
        QString said;
        for (const QString &line : output.split(QLatin1Char('\n'))) {
            const QString t = line.trimmed();
            // The first line with text becomes the message; the "Errors parsing" summary says
            // nothing about the cause.
            if (!t.isEmpty() && !t.startsWith(QLatin1String("Errors parsing "))) {
                said = t;
                break;
            }
        }
        TCodeSyntaxErrorItem e;
        e.Line = 1;
        e.Kind = QStringLiteral("Error");
        if (!said.isEmpty())
            e.Message = said;
        else if (crashed)
            e.Message = QStringLiteral("The PHP interpreter stopped before it finished the check");
        else
            e.Message = QStringLiteral("The PHP interpreter ended with exit code %1 without "
                                       "naming an error")
                            .arg(exitCode);
        errors << e;
    }
    return errors;
}
