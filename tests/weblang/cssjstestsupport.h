#pragma once

// Shared by the CSS and JavaScript lexer tests: compact token listings, the node
// packages of the oracles and corpora, and scanning whole corpus files.

#include <QHash>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class TVmWebBase;

namespace cssjstest {

// "Kind:text" for each token of one line, whitespace tokens left out, separated by
// blanks; cssVersion -1 keeps the adapter's default. The range word after the line goes
// to *endRange when given.
std::string tokens(std::string_view adapter, std::string_view line, int cssVersion = -1,
                   uint32_t startRange = 0xFFFFFFFF, uint32_t *endRange = nullptr);

// The same listing with the language prefix ("Css", "Es") of the kind names left out.
std::string shortTokens(std::string_view adapter, std::string_view prefix, std::string_view line,
                        int cssVersion = -1, uint32_t startRange = 0xFFFFFFFF,
                        uint32_t *endRange = nullptr);

// The folder holding node_modules: $VELMORA_NPM_DIR, else build/npm of the source tree
// (scripts/deps/40-npm-oracles.sh installs there).
QString npmDir();
QString npmFile(const QString &relative);

// Output lines of a script in tests/weblang/oracle run by node with the npm folder and
// the file as arguments; empty (and a failure recorded) when node fails.
QStringList oracleOutput(const QString &script, const QString &file);

// The output lines of one exported function of such a script for each of many files, by
// file path. Outputs are kept in the build folder (oracle-cache/), keyed by the script,
// the npm packages' lock file and the file's content; node runs once, over the files
// whose output is not kept yet. A failed run records a failure and leaves those files
// out.
QHash<QString, QStringList> oracleOutputs(const QString &script, const QString &function,
                                          const QStringList &files);

// The lines of a file as the lexer sees them when the editor hands them over: one byte
// per UTF-16 unit, every unit above 0x7F made "a", so byte offsets equal UTF-16 columns.
std::vector<std::string> editorLines(const QString &path);

struct Tok
{
    int line;
    int start;
    int end;
    int kind;
    int symbol; // JavaScript symbol id, -1 otherwise
};

// Scans all lines with one adapter; tokens without the end-of-line ones.
std::vector<Tok> scanAll(TVmWebBase &a, const std::vector<std::string> &lines,
                         std::vector<uint32_t> *ranges = nullptr);

// Rescans every line, last to first, with the same adapter from the range word stored
// for the line before, so any state kept outside the range word would show; empty when
// every line gives the tokens and range word of the whole pass, else the first
// difference.
std::string checkRescan(TVmWebBase &a, const std::vector<std::string> &lines);

} // namespace cssjstest
