/*
 * Walks a text once, line by line, matching the to-do and bug patterns and, if a highlighter is
 * available, turning its undefined or wrong tokens into error items. The highlighter carries its
 * state from one line to the next, so the lines must be fed in order from the first. It works on
 * the UTF-8 bytes while the patterns work on decoded text, so token offsets are converted before
 * they are reported. Each run makes its own highlighter, bound to the engine that the scan object
 * owns.
 */
#include "codeinsight/websyntaxscan.h"

#include "codeinsight/codeuseritemscan.h"
#include "weblang/vmwebadapters.h"
#include "weblang/vmwebbase.h"
#include "weblang/vmwebengine.h"
#include "weblang/vmweboptions.h"
#include "weblang/vmwebtokenizer.h"

#include <string>

namespace {
// Column of a byte offset as the user counts it: characters from 1.
int CharacterColumn(const QByteArray &line, int byteOffset)
{
    // Decoding just the bytes before the offset gives the count: in "é=" the "=" is at byte 2,
    // after one character, so its column is 2. QString counts UTF-16 units, so a character beyond
    // the basic plane counts as two.
    return int(QString::fromUtf8(line.left(byteOffset)).size()) + 1;
}

void ApplyOptionRecord(TVmWebOptionsBase &o, const TVmWebOptions &r)
{
    o.SetUseEngineOptions(false);
    o.SetHtmlVersion(r.HtmlVersion);
    o.SetHtml5XmlMode(r.Html5XmlMode);
    o.SetWmlVersion(r.WmlVersion);
    o.SetXsltVersion(r.XsltVersion);
    o.SetCssVersion(r.CssVersion);
    o.SetPhpVersion(r.PhpVersion);
    o.SetPhpShortOpenTag(r.PhpShortOpenTag);
    o.SetPhpAspTags(r.PhpAspTags);
    o.SetAllowASPTags(r.AllowASPTags);
    o.SetPhpEmbeded(r.PhpEmbeded);
    o.SetCssEmbeded(r.CssEmbeded);
    o.SetEsEmbeded(r.EsEmbeded);
    // An empty delimiter is not passed on, so the highlighter keeps the one it has.
    if (!r.SmartyLDelim.empty())
        o.SetSmartyLDelim(r.SmartyLDelim);
    if (!r.SmartyRDelim.empty())
        o.SetSmartyRDelim(r.SmartyRDelim);
}

void MatchUserItem(const QRegularExpression &pattern, const QString &line, int lineNumber,
                   TCodeUserItems &into)
{
    // One call adds at most one item, so a line gives at most one to-do and one bug entry.
    QString text;
    int column = 0;
    if (TCodeUserItemScan::Match(pattern, line, text, column))
        into << TCodeUserItem{column, lineNumber, text};
}
} // namespace

TWebSyntaxScan::TWebSyntaxScan()
    : Engine(std::make_unique<TVmWebEngine>())
{
}

// Defined here because the header only forward-declares the engine, and unique_ptr needs the
// complete type to delete it.
TWebSyntaxScan::~TWebSyntaxScan() = default;

QString TWebSyntaxScan::MessageOf(int tokenKind, QString &kind)
{
    switch (tokenKind) {
    case MLTagNameUndef:
        kind = QStringLiteral("HTML");
        return QStringLiteral("Invalid tag \"%1\"");
    case MLTagKeyUndef:
        kind = QStringLiteral("HTML");
        return QStringLiteral("Invalid attribute \"%1\"");
    case MLError:
        kind = QStringLiteral("HTML");
        return QStringLiteral("Invalid token \"%1\"");
    case CssSelectorUndef:
        kind = QStringLiteral("CSS");
        return QStringLiteral("Invalid selector \"%1\"");
    case CssPropUndef:
        kind = QStringLiteral("CSS");
        return QStringLiteral("Invalid property \"%1\"");
    case CssValUndef:
        kind = QStringLiteral("CSS");
        return QStringLiteral("Invalid value \"%1\"");
    case CssError:
        kind = QStringLiteral("CSS");
        return QStringLiteral("Invalid token \"%1\"");
    case EsError:
        kind = QStringLiteral("JS");
        return QStringLiteral("Invalid token \"%1\"");
    case PhpError:
        kind = QStringLiteral("PHP");
        return QStringLiteral("Invalid token \"%1\"");
    default:
        // Cleared so that a reused variable does not keep the language of an earlier token. The
        // empty return tells Run to skip the token.
        kind.clear();
        return {};
    }
}

std::unique_ptr<TVmWebBase> TWebSyntaxScan::MakeHighlighter(const TWebCheckDialect &dialect)
{
    if (dialect.Adapter.isEmpty())
        return nullptr;
    std::unique_ptr<TVmWebBase> highlighter = vmWebCreateAdapter(
        std::string_view(dialect.Adapter.constData(), size_t(dialect.Adapter.size())));
    if (!highlighter)
        return nullptr;
    // The highlighter gets a bare pointer while the scan keeps ownership, so it must not be used
    // after the scan is gone.
    highlighter->SetEngine(Engine.get());
    ApplyOptionRecord(*highlighter->Options(), dialect.Options);
    return highlighter;
}

TWebSyntaxScan::TResult TWebSyntaxScan::Run(const QByteArrayList &lines,
                                            const TWebCheckDialect &dialect, bool webCheck,
                                            const QRegularExpression &todoPattern,
                                            const QRegularExpression &bugPattern,
                                            const std::function<bool()> &cancelled)
{
    TResult result;
    // Null when the check is off or the adapter is empty or unknown; the comments are still
    // collected then.
    std::unique_ptr<TVmWebBase> highlighter = webCheck ? MakeHighlighter(dialect) : nullptr;
    if (highlighter)
        highlighter->ResetRange();
    for (int n = 0; n < lines.size(); ++n) {
        // A stopped walk returns what it has found so far, and nothing in the result marks it as
        // partial.
        if (cancelled && cancelled())
            break;
        const QByteArray &bytes = lines.at(n);
        const QString line = QString::fromUtf8(bytes);
        MatchUserItem(todoPattern, line, n + 1, result.TodoItems);
        MatchUserItem(bugPattern, line, n + 1, result.BugItems);
        if (!highlighter)
            continue;
        // The range carries over from the line before.
        highlighter->SetLine(ByteView(bytes), n);
        // Next must run for every token, error or not, or the loop would not end.
        while (!highlighter->GetEol()) {
            QString kind;
            const QString format = MessageOf(highlighter->GetTokenKind(), kind);
            if (!format.isEmpty()) {
                const int pos = highlighter->GetTokenPos();
                // The token's own bytes: the engine reads characters beyond ASCII as "a".
                const QString token = QString::fromUtf8(bytes.mid(pos, highlighter->GetTokenLen()));
                result.WebErrors << TCodeSyntaxErrorItem{CharacterColumn(bytes, pos), n + 1, kind,
                                                         format.arg(token)};
            }
            highlighter->Next();
        }
    }
    return result;
}
