#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <vector>

// A piece of one line to be replaced: 0-based line, 0-based column and length
// in UTF-16 units of the line's text.
struct TSearchPiece
{
    int Line = 0;
    int Column = 0;
    int Length = 0;
    QString Text;
};

// Replacements of byte ranges of a document's UTF-8 text, ascending and not
// overlapping, each new text a slice of one buffer, Texts: a piece may take in many
// lines and the text between their hits, so that many thousands of hits cost a few
// pieces. With SameLines each new text breaks lines exactly where the text it
// replaces does (no line break comes or goes).
struct TSearchUtf8Edits
{
    struct Piece
    {
        qsizetype Start = 0;
        qsizetype End = 0;
        qsizetype TextStart = 0; // in Texts
        qsizetype TextLength = 0;
    };
    QByteArray Texts;
    std::vector<Piece> Pieces;
    bool SameLines = false;
    // Where the caret ends (in the changed text), -1 behind the first piece.
    qsizetype Caret = -1;
};

// What the search engine needs of an open document's editor. Lines are
// 0-based; columns are 0-based UTF-16 offsets into a line's text.
class ISearchEditor
{
public:
    virtual ~ISearchEditor() = default;

    virtual int LineCount() const = 0;
    virtual QString LineText(int line) const = 0;
    // The selection in document order; both ends are the caret without one.
    virtual void GetSelection(int *startLine, int *startColumn, int *endLine,
                              int *endColumn) const = 0;
    virtual void SetSelection(int anchorLine, int anchorColumn, int caretLine, int caretColumn) = 0;
    // Replaces the pieces (ascending, not overlapping) as one undo step.
    virtual void ReplacePieces(const QList<TSearchPiece> &pieces) = 0;
    // The marks of earlier searches go; one mark a hit line comes.
    virtual void ClearSearchMarks() = 0;
    virtual void AddSearchMark(int line) = 0;

    // The whole text in UTF-8, read in place (valid until the text changes): a
    // search over a large document looks at the lines it finds something on, and
    // converts nothing else. Its lines end at CR LF, LF and CR.
    virtual QByteArrayView Utf8Text() const = 0;
    // Where a line starts in it.
    virtual qsizetype LineStartByte(int line) const = 0;
    // Replaces the byte ranges as one undo step.
    virtual void ReplaceUtf8(const TSearchUtf8Edits &edits) = 0;
};
