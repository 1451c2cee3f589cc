#pragma once

#include <QColor>
#include <QString>

#include <cstdint>

class QsciScintilla;

// What the editor control needs of a line-by-line highlighter. The highlighter keeps
// its whole state at the end of a line in one 32-bit word, which the editor stores
// per line, so that any line can be scanned again starting from the word of the
// line before it. Positions are byte offsets in the UTF-8 line.

struct TEditorTextStyle
{
    QColor foreground; // invalid: the editor's default
    QColor background; // invalid: the editor's default
    bool bold = false;
    bool italic = false;
    bool underline = false;
};

class IEditorHighlighter
{
public:
    virtual ~IEditorHighlighter() = default;

    // The attributes a token can carry; each becomes one editor style.
    virtual int attributeCount() const = 0;
    virtual QString attributeName(int index) const = 0;
    virtual TEditorTextStyle attributeStyle(int index) const = 0;

    // The state before the first line of a document.
    virtual uint32_t resetRange() const = 0;

    // Scanning: set the state of the line before, then the line; tokens follow one
    // per next() until eol().
    virtual void setRange(uint32_t range) = 0;
    virtual void setLine(const char *utf8, int length, int lineNumber) = 0;
    virtual bool eol() const = 0;
    virtual void next() = 0;
    virtual int tokenStart() const = 0;
    virtual int tokenLength() const = 0;
    virtual int tokenAttribute() const = 0; // index below attributeCount(), or -1
    virtual uint32_t range() const = 0;     // the state after the line's last token
    // The editor being styled, for the span of one styling pass (nullptr after it):
    // lines above the scanned one are styled and their states stored, so a highlighter
    // may read them where the state word cannot hold all it needs.
    virtual void setEditor(QsciScintilla *editor) { (void)editor; }
};
