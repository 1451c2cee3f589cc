#pragma once

#include <QAbstractScrollArea>
#include <QString>

#include <vector>

// A read-only view of text whose lines are too long for the editor control to lay
// out: every line is cut into rows of a fixed number of characters (as many as fit
// the width, monospace), and only the rows on screen are ever measured or painted.
// The editor shapes a whole line to place its caret; a line of tens of megabytes
// takes minutes and about a gigabyte that way, here it costs one index of line starts.
class TLongLineView : public QAbstractScrollArea
{
    Q_OBJECT
public:
    // Longer lines than this (in characters) open in this view instead of the editor.
    static constexpr qsizetype kLineBound = qsizetype(1) << 20;

    explicit TLongLineView(QWidget *parent = nullptr);

    // The length of the longest "\n"-separated line of text.
    static qsizetype LongestLine(QStringView text);

    // Shows "\n"-separated text (shared, not copied); the view starts at its top.
    void SetText(const QString &text);
    const QString &Text() const { return m_text; }

    // Characters a row holds (follows the width).
    int RowChars() const { return m_rowChars; }
    qsizetype RowCount() const;
    qsizetype FirstVisibleRow() const;
    int VisibleRows() const;
    // Line and column (both from 0, the column in characters) of the top row's start.
    void TopPosition(qsizetype *line, qsizetype *column) const;
    // The text of the rows on screen, rows joined by "\n".
    QString VisibleText() const;
    void ScrollToEnd();
    void ScrollToStart();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // Character range of a row: [start, start + length).
    void rowRange(qsizetype row, qsizetype *start, qsizetype *length) const;
    void relayout();

    QString m_text;
    // Offset of each line's first character.
    std::vector<qsizetype> m_lineStarts{0};
    // Rows before each line, one more entry at the end for the total.
    std::vector<qsizetype> m_rowsBefore{0, 1};
    int m_rowChars = 80;
    int m_charWidth = 8;
    int m_rowHeight = 16;
    int m_ascent = 12;
};
