/*
 * Reads a document's lines with a highlighter and hands the tokens to a visitor. The highlighter's
 * state at the start of each scanned line is kept, so a later scan can begin near the line it
 * wants instead of at the top. LineTokens is a Scan that stops at the first token past its line.
 */
#include "codeinsight/codelinescanner.h"

#include "weblang/vmwebadapters.h"
#include "weblang/vmwebengine.h"

#include <algorithm>
#include <string_view>

namespace {
// Indexed by startKind, so the order must follow the start kinds.
constexpr uint32_t kScannerStartRanges[] = {0, vmweb::ResetRangeCss, vmweb::ResetRangeEs,
                                            vmweb::ResetRangePhpPlain};
} // namespace

TCodeLineScanner::TCodeLineScanner()
    : Engine(std::make_unique<TVmWebEngine>())
    , Highlighter(std::make_unique<TVmWebHtmlSyn>())
{
    // The same reading as the parser's, so positions agree with the code model.
    Engine->Options()->SetPhpAspTags(true);
    Engine->Options()->SetCssVersion(scvCss3);
    Highlighter->SetEngine(Engine.get());
    Highlighter->Options()->SetUseEngineOptions(true);
}

TCodeLineScanner::~TCodeLineScanner() = default;

void TCodeLineScanner::Scan(const QByteArrayList &lines, int startKind, int firstLine,
                            const std::function<bool(const TCodeLineToken &)> &visit)
{
    // The kept states are dropped when the list's address, its line count or the start kind
    // differs. The text is not compared, so a list edited in place with the same count would be
    // read with its old states.
    if (&lines != CachedLines || lines.size() != CachedCount || startKind != CachedKind) {
        CachedLines = &lines;
        CachedCount = lines.size();
        CachedKind = startKind;
        LineRanges.clear();
    }
    int from = 0;
    // A kind outside 0 to 3 is read as markup.
    uint32_t range = startKind >= 0 && startKind <= 3 ? kScannerStartRanges[startKind]
                                                      : kScannerStartRanges[0];
    if (!LineRanges.empty()) {
        from = std::clamp(firstLine, 0, int(LineRanges.size()) - 1);
        range = LineRanges[size_t(from)];
    }
    Highlighter->SetRange(range);
    for (int index = from; index < lines.size(); ++index) {
        // Stored before the line is read, so the state stays valid even when the visitor stops in
        // the middle of it. Lines whose state is already kept are not stored twice.
        if (size_t(index) == LineRanges.size())
            LineRanges.push_back(Highlighter->GetRange());
        const QByteArray &line = lines.at(index);
        Highlighter->SetLine(std::string_view(line.constData(), size_t(line.size())), index);
        while (!Highlighter->GetEol()) {
            if (index >= firstLine) {
                TCodeLineToken token;
                token.Kind = Highlighter->GetTokenKind();
                token.Start = Highlighter->GetTokenPos();
                token.Length = Highlighter->GetTokenLen();
                token.Language = Highlighter->GetActiveLanguage();
                token.Line = index;
                token.Text = line.mid(token.Start, token.Length);
                if (!visit(token))
                    return;
            }
            Highlighter->Next();
        }
    }
}

QList<TCodeLineToken> TCodeLineScanner::LineTokens(const QByteArrayList &lines, int startKind,
                                                   int line)
{
    QList<TCodeLineToken> tokens;
    Scan(lines, startKind, line, [&tokens, line](const TCodeLineToken &token) {
        // Tokens come in line order, so the first one of a later line ends the scan. A line past
        // the end gives an empty list.
        if (token.Line > line)
            return false;
        tokens << token;
        return true;
    });
    return tokens;
}
