#pragma once

#include <QList>
#include <QString>

// A piece of one line to be replaced: 0-based line, 0-based column and length
// in UTF-16 units of the line's text.
struct TSearchPiece
{
    int Line = 0;
    int Column = 0;
    int Length = 0;
    QString Text;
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
};
