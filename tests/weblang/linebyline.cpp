/*
 * Drives a web adapter over text and compares one pass over all lines with a fresh scan of each
 * line on its own. scanLine is the shared step: it reads one line from the range the adapter
 * already holds, then appends the tokens and the closing range to a Scan. Callers therefore give
 * the adapter an engine and reset or set its range before the first line.
 */
#include "linebyline.h"

#include "weblang/vmwebtokenizer.h"

#include "weblang/vmwebadapters.h"
#include "weblang/vmwebengine.h"

#include <QDir>
#include <QDirIterator>

#include <sstream>

namespace weblangtest {

std::vector<std::string> splitLines(std::string_view text)
{
    std::vector<std::string> lines;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t eol = text.find('\n', pos);
        // Without a final newline the last line runs to the end of the text; pos then becomes size
        // plus one and the loop ends.
        if (eol == std::string_view::npos)
            eol = text.size();
        std::string_view l = text.substr(pos, eol - pos);
        if (!l.empty() && l.back() == '\r')
            l.remove_suffix(1);
        lines.emplace_back(l);
        pos = eol + 1;
    }
    return lines;
}

namespace {
void scanLine(TVmWebBase &a, const std::string &line, int n, Scan &out)
{
    a.SetLine(line, n);
    int guard = int(line.size()) * 4 + 16; // a token that consumes nothing would loop
    while (!a.GetEol() && guard-- > 0) {
        out.tokens.push_back({n, a.GetTokenPos(), a.GetTokenPos() + a.GetTokenLen(),
                              a.GetTokenKind()});
        a.Next();
    }
    // Stored for an empty line too, so ranges[i] is the state after line i.
    out.ranges.push_back(a.GetRange());
}
} // namespace

Scan scanWhole(TVmWebBase &adapter, const std::vector<std::string> &lines)
{
    Scan s;
    adapter.ResetRange();
    for (size_t i = 0; i < lines.size(); ++i)
        scanLine(adapter, lines[i], int(i), s);
    return s;
}

Scan scanText(std::string_view adapterName, std::string_view text, const AdapterSetup &setup)
{
    TVmWebEngine engine;
    auto a = vmWebCreateAdapter(adapterName);
    // The empty Scan has no ranges, which is how checkLineByLine tells an unknown name.
    if (!a)
        return {};
    a->SetEngine(&engine);
    if (setup)
        setup(*a);
    return scanWhole(*a, splitLines(text));
}

static std::string show(const Token &t)
{
    std::ostringstream s;
    s << "line " << t.line << " " << t.start << ".." << t.end << " "
      << vmWebTokenKindName(t.kind);
    return s.str();
}

std::string checkLineByLine(std::string_view adapterName, std::string_view text,
                            const AdapterSetup &setup)
{
    const std::vector<std::string> lines = splitLines(text);
    const Scan whole = scanText(adapterName, text, setup);
    if (whole.ranges.size() != lines.size())
        return "unknown adapter " + std::string(adapterName);

    for (int i = int(lines.size()) - 1; i >= 0; --i) {
        TVmWebEngine engine;
        auto a = vmWebCreateAdapter(adapterName);
        a->SetEngine(&engine);
        if (setup)
            setup(*a);
        a->ResetRange();
        if (i > 0)
            a->SetRange(whole.ranges[i - 1]);
        Scan one;
        // Passing i as the line number matters: Token equality compares the line as well.
        scanLine(*a, lines[i], i, one);
        std::vector<Token> expected;
        for (const Token &t : whole.tokens) {
            if (t.line == i)
                expected.push_back(t);
        }
        // Running to the longer list reports a surplus or missing token at the end, and both size
        // checks come before either list is indexed.
        for (size_t k = 0; k < std::max(expected.size(), one.tokens.size()); ++k) {
            if (k >= expected.size())
                return "extra token when rescanned: " + show(one.tokens[k]);
            if (k >= one.tokens.size())
                return "token missing when rescanned: " + show(expected[k]);
            if (!(expected[k] == one.tokens[k]))
                return "whole pass " + show(expected[k]) + ", rescanned " + show(one.tokens[k]);
        }
        if (one.ranges[0] != whole.ranges[i]) {
            std::ostringstream s;
            // The 0-based line prints in decimal because std::hex comes after it and then holds
            // for both range words.
            s << "line " << i << " ends in range 0x" << std::hex << whole.ranges[i]
              << " in the whole pass, 0x" << one.ranges[0] << " when rescanned";
            return s.str();
        }
    }
    return {};
}

std::vector<std::pair<std::string, QString>> fixtureFiles()
{
    std::vector<std::pair<std::string, QString>> out;
    const QDir root(QStringLiteral(VELMORA_FIXTURES "/weblang"));
    for (const QString &sub : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const std::string name = sub.toStdString();
        if (!vmWebCreateAdapter(name))
            continue;
        QDirIterator it(root.filePath(sub), QDir::Files, QDirIterator::Subdirectories);
        std::vector<QString> files;
        while (it.hasNext())
            files.push_back(it.next());
        // QDirIterator promises no order, so sorting keeps runs comparable.
        std::sort(files.begin(), files.end());
        for (const QString &f : files)
            out.emplace_back(name, f);
    }
    return out;
}

std::string describeLine(std::string_view adapterName, std::string_view line,
                         uint32_t startRange)
{
    TVmWebEngine engine;
    auto a = vmWebCreateAdapter(adapterName);
    a->SetEngine(&engine);
    a->ResetRange();
    // The default argument stands for the reset range, not for a range word.
    if (startRange != 0xFFFFFFFF)
        a->SetRange(startRange);
    Scan s;
    scanLine(*a, std::string(line), 0, s);
    std::string out;
    for (const Token &t : s.tokens) {
        if (!out.empty())
            out += ' ';
        out += vmWebTokenKindName(t.kind);
        out += '@' + std::to_string(t.start) + '-' + std::to_string(t.end);
    }
    return out;
}

TVmWebPoint pointAt(const QByteArray &text, int offset)
{
    int lineStart = 0;
    int line = 0;
    for (int i = 0; i < offset; ++i)
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n'))) {
            ++line;
            lineStart = i + 1;
        }
    return {offset - lineStart + 1, line + 1};
}

} // namespace weblangtest
