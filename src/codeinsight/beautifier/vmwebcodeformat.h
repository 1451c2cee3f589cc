#pragma once

#include "base/velmoraerror.h"
#include "codeinsight/beautifier/codeformatoptions.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QElapsedTimer>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class TVmWebBase;
class TVmWebEngine;
class TVmWebHtmlSyn;

enum TCodeFormatCallbackType { cfctShow = 0, cfctProgress = 1, cfctHide = 2 };
using TCodeFormatCallback =
    std::function<void(TCodeFormatCallbackType type, int progress, int max)>;

// Ends a run quietly: the output so far is the result.
class EVmWebCodeFormat : public EVelmoraError
{
public:
    using EVelmoraError::EVelmoraError;
};

enum TCodeFormatLevelState : uint8_t {
    cflsPlain = 0,
    cflsHeader = 1,
    cflsHeaderDone = 2,
    cflsStatement = 3,
    cflsBlock = 4,
    cflsDone = 5,
    cflsElse = 6,
    cflsElseStatement = 7,
    cflsElseBlock = 8,
    cflsClosed = 9,
};

// The PHP beautifier. It does not parse PHP: it walks the tokens of a web highlighter and
// keeps a small stack of open statements and blocks, taking every layout decision from the
// current token, the previous significant token and that stack. Text outside PHP, and the
// insides of strings and heredocs, are copied unchanged. Lines are UTF-8; token texts are
// taken from the lines themselves, so every character survives.
class TVmWebCodeFormat
{
public:
    TVmWebCodeFormat();
    ~TVmWebCodeFormat();
    TVmWebCodeFormat(const TVmWebCodeFormat &) = delete;
    TVmWebCodeFormat &operator=(const TVmWebCodeFormat &) = delete;

    TCodeFormatOptions Options;
    uint32_t ProgressUpdateTime = 500;
    TCodeFormatCallback OnProgress;
    // Written for every line break of the output.
    QByteArray LineBreak = QByteArrayLiteral("\r\n");

    // The caret to follow in the next run: 0-based line and byte column; line -1 follows
    // nothing.
    void SetCaret(int line, int column);
    // After a successful run: the byte offset in the output where the caret belongs, or -1.
    qsizetype CaretOutPos() const { return m_caretOutPos; }

    // Formats the lines. True with the formatted text; false with text set to the lines
    // joined by LineBreak when the run failed. A text that ended with a line break (its
    // last line empty) keeps one, a text without one gets none.
    bool Format(const QByteArrayList &lines, QByteArray &text);
    // Why the last run failed ("Unexcepted end of file!", ...); empty after a success.
    QString Error() const { return m_error; }

private:
    struct TBlockLevel
    {
        int Keyword = 0; // a keyword of TKeyword; 0 empty
        uint8_t State = 0;
        uint8_t WasBlock = 0;
    };
    // Where a text written to the output came from; Pos -1 when it has no place of its own.
    struct TSourceToken
    {
        int Kind = 0;
        int Line = -1;
        int Pos = -1;
        int End = -1;
    };
    struct TArrayLevel
    {
        int ParenLevel = 0;
        bool MultiLine = false;
    };

    void run();
    void reset();
    // Walking.
    int kind() const;
    int tokenPos() const;
    int tokenLen() const;
    QByteArray tokenText() const;
    int phpRange() const;
    void loadLine(int index);
    void advance();
    void advanceSignificant();
    void caretCheck();
    void reportProgress();
    // Output.
    void append(const char *data, qsizetype size, bool caretNeutral);
    void write(const QByteArray &text, bool caretNeutral);
    void writeBlank() { write(QByteArrayLiteral(" "), true); }
    void copyToken();
    void newLine(bool resetContinuation);
    void removeLastBreak();
    void writeIndent(bool asTabs, int count);
    void writeLineIndent(int tokenKind);
    bool needsSeparator(const QByteArray &text, const TSourceToken &src) const;
    TSourceToken current() const;
    void writeToken(int before, int after, bool wrappable);
    void writeTokenText(int before, int after, bool wrappable, const QByteArray &text,
                        const TSourceToken &src);
    void writeTokenOut(int before, int after, bool wrappable);
    void markWritten();
    // Blocks.
    bool nextPhpBlock();
    void formatPhpBlock();
    bool isHaltCompiler() const;
    void copyDataFrom(int line, int byte);
    bool tokenStep(); // false when the loop continues at once (already moved on)
    bool keywordRules();
    bool symbolRules();
    void openBrace();
    void closeBrace();
    void braceBreak();
    void popToIf();
    void elseKeyword();
    void elseifKeyword();
    void colonRule();
    void endKeyword(int keyword);
    bool atLastEol() const;
    void writeComment(bool remove, bool addStar);
    void writeCommentLine(const QByteArray &lineText, const TSourceToken &src, bool addStar);
    void writeString();
    void writeHeredoc();
    void openArray();
    void closeArrayParen();
    void arrayComma();
    int countArrayEntries();
    bool nextSignificantIsCloser();
    // Stack.
    TBlockLevel entry(int index) const;
    TBlockLevel &entryRef(int index);
    int topState() const { return entry(Level - 1).State; }
    int topKeyword() const { return entry(Level - 1).Keyword; }
    bool inCaseBlock() const;
    void push(int keyword, int state);
    void pop();
    void setState(int index, int state);
    // Looks at the tokens after the current one without moving the run; visit answers
    // false to stop.
    void lookAhead(const std::function<bool(int kind, const QByteArray &text)> &visit);

    QString m_error;
    std::unique_ptr<TVmWebEngine> m_engine;
    std::unique_ptr<TVmWebHtmlSyn> m_highlighter;
    std::unique_ptr<TVmWebHtmlSyn> m_lookahead;
    TVmWebBase *H = nullptr;

    // Input.
    const QByteArrayList *Lines = nullptr;
    int LineIndex = 0;
    uint32_t LineEntryRange = 0; // range word in which the current line started
    QByteArray CurLine;
    // Output.
    QByteArray Out;
    int Column = 0;
    int TokensOnLine = 0;
    int Continuation = 0;
    int PendingBlankLines = 0;
    // Flags.
    bool NewSourceLine = false;
    bool InPhp = false;
    bool FirstBlock = true;
    bool IndentAllowed = true;
    bool AtBlockStart = false;
    bool NoIndentOnTagLine = false;
    bool LastWasBreak = false;
    bool BreakIsCommentBreak = false;
    bool NoWrapNext = false;
    bool LowerNext = false;
    bool CaseLabelPending = false;
    bool IsName = false;
    bool PrevIsName = false;
    bool Ended = false;
    // Tokens still to come after "__halt_compiler" before its data begins (the PHP
    // tokenizer counts "(", ")" and ";" or the closing tag, comments aside); -1 without one.
    int HaltTokens = -1;
    int LastAfter = 0;
    int PrevKind = 52;
    QByteArray PrevText;
    int BeforePrevKind = 52; // the significant token before the previous one
    QByteArray BeforePrevText;
    // Where the last token written stood in the source (line, end byte).
    int WrittenLine = -1;
    int WrittenEnd = -1;
    // Structure.
    int Level = 0;
    int Extra = 0;
    int ParenDepth = 0;
    // The depth of the parentheses of a function's parameters while they are open, -1
    // otherwise; AfterParameters: the last ")" closed them, so a ":" starts the return type.
    int ParameterDepth = -1;
    bool AfterParameters = false;
    int CurlyDepth = 0;
    std::vector<TBlockLevel> Stack;
    // What a write below the first level goes to, so that unbalanced input cannot
    // reach outside the stack.
    TBlockLevel Outside;
    TBlockLevel LastPopped;
    std::vector<int> BlockParens; // ParenDepth outside each open block brace
    // A "match" read at the ParenDepth PendingMatch: MatchStep 1 waits for its "(", 2 reads
    // its subject, 3 waits for its "{"; any other token ends the wait (0).
    int PendingMatch = -1;
    int MatchStep = 0;
    // The arms of each open "match" block: the bracket depth inside its braces, and
    // whether the arm being read has had its "=>" (so a "," there ends the arm).
    struct TMatchLevel
    {
        int BracketDepth = 0;
        int CurlyDepth = 0;
        bool Arrow = false;
        int Level = 0;     // the level of the arms
        TBlockLevel Outer; // the stack entry the block stands on, kept for after it
    };
    std::vector<TMatchLevel> MatchLevels;
    std::vector<bool> BlockIsMatch; // per open block brace, as BlockParens
    bool atMatchArmLevel() const;
    int BracketDepth = 0;
    std::vector<int> AttributeBrackets;
    // Arrays.
    int ArrayDepth = 0;
    int ArrayParenCounter = 0;
    std::vector<TArrayLevel> ArrayLevels;
    // Caret.
    int CaretX = -1;
    int CaretY = -1;
    int CaretLineIn = -1;
    int CaretColumnIn = 0;
    bool CaretTokenPending = false;
    int CaretTokenOffset = 0;
    qsizetype m_caretOutPos = -1;
    // Progress.
    QElapsedTimer Timer;
    qint64 NextReport = 0;
    int Position = 0;
    int Maximum = 0;
    bool Shown = false;
};
