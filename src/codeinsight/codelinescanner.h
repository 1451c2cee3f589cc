#pragma once

#include <QByteArray>
#include <QByteArrayList>

#include <cstdint>

#include <functional>
#include <memory>
#include <vector>

class TVmWebEngine;
class TVmWebHtmlSyn;

// One token as the scanner reports it: kind (TVmWebTokenKind), 0-based byte start and
// length in its line, the language it was read in (TVmWebLanguage), its text.
struct TCodeLineToken
{
    int Kind = 0;
    int Start = 0;
    int Length = 0;
    int Language = 0;
    int Line = 0;
    QByteArray Text;
};

// Walks a document's lines token by token with a highlighter of its own, as the parser
// reads them, so that braces in strings and comments never count as code.
class TCodeLineScanner
{
public:
    TCodeLineScanner();
    ~TCodeLineScanner();
    TCodeLineScanner(const TCodeLineScanner &) = delete;
    TCodeLineScanner &operator=(const TCodeLineScanner &) = delete;

    // startKind: 0 markup, 1 CSS, 2 JavaScript, 3 PHP code (the parser's start kinds).
    // visit sees every token of the lines from firstLine on (0-based) and answers false to
    // stop; the lines before firstLine are scanned only for their state, which is kept, so
    // that further scans of the same (unchanged) lines start at once.
    void Scan(const QByteArrayList &lines, int startKind, int firstLine,
              const std::function<bool(const TCodeLineToken &)> &visit);
    // The tokens of one line.
    QList<TCodeLineToken> LineTokens(const QByteArrayList &lines, int startKind, int line);

private:
    std::unique_ptr<TVmWebEngine> Engine;
    std::unique_ptr<TVmWebHtmlSyn> Highlighter;
    // The state at the start of each line scanned so far, for the lines last given.
    const QByteArrayList *CachedLines = nullptr;
    qsizetype CachedCount = -1;
    int CachedKind = -1;
    std::vector<uint32_t> LineRanges;
};
