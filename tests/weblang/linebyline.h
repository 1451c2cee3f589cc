#pragma once

// Shared by the web lexer tests: scanning helpers and the line-by-line property check
// (scanning each line from the stored range word of the line before must give the same
// tokens as one pass over the whole text).

#include <QString>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class TVmWebBase;
struct TVmWebPoint;
class QByteArray;

namespace weblangtest {

// Adjusts a freshly made adapter (its options) before it scans.
using AdapterSetup = std::function<void(TVmWebBase &)>;

struct Token
{
    int line;
    int start;
    int end;
    int kind;
    bool operator==(const Token &o) const
    {
        return line == o.line && start == o.start && end == o.end && kind == o.kind;
    }
};

struct Scan
{
    std::vector<Token> tokens;  // without the end-of-line tokens
    std::vector<uint32_t> ranges; // range word after each line
};

// Lines of a text split at "\n" (a "\r" before it is dropped); no line after a final
// newline.
std::vector<std::string> splitLines(std::string_view text);

// One pass over all lines with `adapter` (which must have an engine), from its reset range.
Scan scanWhole(TVmWebBase &adapter, const std::vector<std::string> &lines);

// Tokens of one text scanned with the named adapter (see vmWebCreateAdapter) on a fresh
// engine.
Scan scanText(std::string_view adapterName, std::string_view text,
              const AdapterSetup &setup = {});

// Scans `text` with the named adapter in one pass, then every line again on its own with a
// fresh adapter and engine, starting from the range word stored for the line before (lines
// taken last to first, so nothing carries over). Empty when both agree, else a description
// of the first difference.
std::string checkLineByLine(std::string_view adapterName, std::string_view text,
                            const AdapterSetup &setup = {});

// Every fixture file under tests/fixtures/weblang/<adapter>/ (recursively), as pairs of
// adapter name and path, for the adapters named by the folder names.
std::vector<std::pair<std::string, QString>> fixtureFiles();

// "kind@start-end" per token of one line, space-separated, for compact expectations.
std::string describeLine(std::string_view adapterName, std::string_view line,
                         uint32_t startRange = 0xFFFFFFFF);

// The 1-based column and line of a byte offset; CR, LF and CR LF each end a line.
TVmWebPoint pointAt(const QByteArray &text, int offset);

} // namespace weblangtest
