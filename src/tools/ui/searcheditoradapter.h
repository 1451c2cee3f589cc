#pragma once

#include "tools/searcheditor.h"

#include <QPointer>

class EditorControl;

// A document's editor as the search engine sees it: columns in UTF-16 units
// here, byte offsets in the editor.
class TSearchEditorAdapter : public ISearchEditor
{
public:
    // The image index of search-hit marks in the gutter.
    static constexpr int SearchMarkImage = 17;

    explicit TSearchEditorAdapter(EditorControl *editor);

    EditorControl *Editor() const { return m_editor; }

    int LineCount() const override;
    QString LineText(int line) const override;
    void GetSelection(int *startLine, int *startColumn, int *endLine,
                      int *endColumn) const override;
    void SetSelection(int anchorLine, int anchorColumn, int caretLine, int caretColumn) override;
    void ReplacePieces(const QList<TSearchPiece> &pieces) override;
    void ClearSearchMarks() override;
    void AddSearchMark(int line) override;
    QByteArrayView Utf8Text() const override;
    qsizetype LineStartByte(int line) const override;
    void ReplaceUtf8(const TSearchUtf8Edits &edits) override;

private:
    int toBytes(int line, int column) const;
    int toColumn(int line, int bytes) const;

    QPointer<EditorControl> m_editor;
};
