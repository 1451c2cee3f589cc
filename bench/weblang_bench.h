#pragma once

// Shared parts of bench-weblang: corpus loading and the scan loops. Cases are listed in
// bench_weblang.cpp; further lexers add theirs there (one table row each) or in a file
// bench/weblang_cases_<name>.inc included at the end of it.

#include <Qsci/qsciscintilla.h>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

namespace weblangbench {

// All files under build/corpus/<subdir> (recursively) whose names end in one of the
// suffixes and whose paths contain `pathPart` (empty: any), sorted, concatenated with a
// newline after each. Empty when the corpus is missing (run scripts/install-deps).
std::string loadCorpus(const std::string &subdir, const std::vector<std::string> &suffixes,
                       const std::string &pathPart = {},
                       const std::vector<std::string> &skipParts = {});

// Scans the whole text line by line with the named adapter on one engine; gives the number
// of tokens (so the work cannot be optimised away). With `styles`, also writes each
// token's kind over its bytes, as an editor binding that hands Scintilla one style buffer
// per request does.
uint64_t scanAll(const std::string &adapterName, const std::string &text,
                 std::vector<uint8_t> *styles = nullptr);

// A stock QScintilla lexer styling the whole text from scratch each iteration, the
// yardstick the engine's cases are read against.
template<class Lexer>
void scintillaStyleAll(benchmark::State &state, const std::string &text)
{
    if (text.empty()) {
        state.SkipWithError("corpus missing: run scripts/install-deps");
        return;
    }
    QsciScintilla editor;
    Lexer lexer;
    editor.setLexer(&lexer);
    editor.SendScintilla(QsciScintillaBase::SCI_SETTEXT, text.c_str());
    for (auto _ : state) {
        editor.SendScintilla(QsciScintillaBase::SCI_CLEARDOCUMENTSTYLE);
        editor.SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0L, -1L);
    }
    benchmark::DoNotOptimize(editor.SendScintilla(QsciScintillaBase::SCI_GETENDSTYLED));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

} // namespace weblangbench
