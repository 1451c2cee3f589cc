/*
 * Shows text as a scrollable stack of fixed-width rows, so that a very long line is never measured
 * or painted whole. SetText indexes where each line starts, and relayout combines that index with
 * the widget's width and font into a running total of rows. The scroll bar's value is the number
 * of the top row; painting, position queries and the visible text all turn row numbers back into
 * character ranges through rowRange. The two index vectors must describe the same text, so a
 * change of text has to end in relayout.
 */
#include "app/ui/longlineview.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStringList>

#include <algorithm>
#include <climits>

namespace {
// Narrower windows still show rows of this many characters (clipped).
constexpr int kLongLineMinRowChars = 16;
} // namespace

TLongLineView::TLongLineView(QWidget *parent)
    : QAbstractScrollArea(parent)
{
    setObjectName(QStringLiteral("LongLineView"));
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    relayout();
}

qsizetype TLongLineView::LongestLine(QStringView text)
{
    qsizetype longest = 0;
    qsizetype start = 0;
    // The "<=" also visits the empty line after a final break. For "ab\ncde" the ends found are 2
    // and 6, giving lengths 2 and 3, and start = 7 then ends the loop.
    while (start <= text.size()) {
        qsizetype end = text.indexOf(QLatin1Char('\n'), start);
        if (end < 0)
            end = text.size();
        longest = std::max(longest, end - start);
        start = end + 1;
    }
    return longest;
}

void TLongLineView::SetText(const QString &text)
{
    m_text = text;
    m_lineStarts.clear();
    m_lineStarts.push_back(0);
    // "a\nb\n" gives the starts 0, 2 and 4; the last equals the text's size and stands for an
    // empty line, which still gets a row.
    for (qsizetype at = m_text.indexOf(QLatin1Char('\n')); at >= 0;
         at = m_text.indexOf(QLatin1Char('\n'), at + 1))
        m_lineStarts.push_back(at + 1);
    m_lineStarts.shrink_to_fit();
    // The old rows say nothing about the new text: start over at its top.
    verticalScrollBar()->setValue(0);
    // One line of one row is valid for any text, so relayout can call rowRange before the real
    // totals exist; totals of the old text could point past the new line starts.
    m_rowsBefore = {0, 1};
    relayout();
}

void TLongLineView::relayout()
{
    const QFontMetrics metrics(font());
    // At least 1, because widths and heights are divided by these values.
    m_charWidth = std::max(1, metrics.horizontalAdvance(QLatin1Char('M')));
    m_rowHeight = std::max(1, metrics.height());
    m_ascent = metrics.ascent();
    // paintEvent draws from x = 2, so 2 pixels are kept free on either side: 804 pixels at 8 per
    // character give 100 characters.
    m_rowChars = std::max(kLongLineMinRowChars, (viewport()->width() - 4) / m_charWidth);
    const qsizetype first = m_rowsBefore.size() > 1 ? FirstVisibleRow() : 0;
    qsizetype firstChar = 0;
    qsizetype unused = 0;
    if (!m_text.isEmpty())
        rowRange(first, &firstChar, &unused);

    m_rowsBefore.assign(m_lineStarts.size() + 1, 0);
    for (size_t i = 0; i < m_lineStarts.size(); ++i) {
        const qsizetype end = i + 1 < m_lineStarts.size() ? m_lineStarts[i + 1] - 1 : m_text.size();
        const qsizetype length = end - m_lineStarts[i];
        // Rounded up, and an empty line still takes a row: with 80 characters a row, 200
        // characters need 3 rows, 160 need 2, and 0 are raised to 1.
        const qsizetype rows = std::max<qsizetype>(1, (length + m_rowChars - 1) / m_rowChars);
        m_rowsBefore[i + 1] = m_rowsBefore[i] + rows;
    }
    QScrollBar *bar = verticalScrollBar();
    const qsizetype max = std::max<qsizetype>(0, RowCount() - VisibleRows());
    // Scroll bars count in int, so a larger row number is cut to INT_MAX.
    bar->setRange(0, int(std::min<qsizetype>(max, INT_MAX)));
    bar->setPageStep(std::max(1, VisibleRows() - 1));
    bar->setSingleStep(1);
    // The character at the top stays at the top when the rows change width.
    const auto line = std::upper_bound(m_lineStarts.begin(), m_lineStarts.end(), firstChar) -
                      m_lineStarts.begin() - 1;
    const qsizetype row =
        m_rowsBefore[size_t(line)] + (firstChar - m_lineStarts[size_t(line)]) / m_rowChars;
    bar->setValue(int(std::min<qsizetype>(row, INT_MAX)));
    viewport()->update();
}

qsizetype TLongLineView::RowCount() const
{
    return m_rowsBefore.back();
}

qsizetype TLongLineView::FirstVisibleRow() const
{
    return verticalScrollBar()->value();
}

int TLongLineView::VisibleRows() const
{
    return std::max(1, viewport()->height() / m_rowHeight);
}

void TLongLineView::rowRange(qsizetype row, qsizetype *start, qsizetype *length) const
{
    // The line holding the row: the last one with no more rows before it than row.
    const auto it = std::upper_bound(m_rowsBefore.begin(), m_rowsBefore.end() - 1, row) - 1;
    const size_t line = size_t(it - m_rowsBefore.begin());
    const qsizetype lineEnd =
        line + 1 < m_lineStarts.size() ? m_lineStarts[line + 1] - 1 : m_text.size();
    *start = std::min(lineEnd, m_lineStarts[line] + (row - *it) * m_rowChars);
    *length = std::min<qsizetype>(m_rowChars, lineEnd - *start);
}

void TLongLineView::TopPosition(qsizetype *line, qsizetype *column) const
{
    qsizetype start = 0;
    qsizetype length = 0;
    rowRange(FirstVisibleRow(), &start, &length);
    const auto it = std::upper_bound(m_lineStarts.begin(), m_lineStarts.end(), start) - 1;
    *line = it - m_lineStarts.begin();
    *column = start - *it;
}

QString TLongLineView::VisibleText() const
{
    QStringList rows;
    const qsizetype first = FirstVisibleRow();
    const qsizetype last = std::min(RowCount(), first + VisibleRows());
    for (qsizetype row = first; row < last; ++row) {
        qsizetype start = 0;
        qsizetype length = 0;
        rowRange(row, &start, &length);
        rows << m_text.mid(start, length);
    }
    return rows.join(QLatin1Char('\n'));
}

void TLongLineView::ScrollToEnd()
{
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

void TLongLineView::ScrollToStart()
{
    verticalScrollBar()->setValue(0);
}

void TLongLineView::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::Text));
    const qsizetype first = FirstVisibleRow();
    const int top = event->rect().top() / m_rowHeight;
    // Also covers a row only partly in view, which VisibleRows does not count; the loop's second
    // condition stops at the last row of the text.
    const int bottom = event->rect().bottom() / m_rowHeight + 1;
    for (int i = top; i <= bottom && first + i < RowCount(); ++i) {
        qsizetype start = 0;
        qsizetype length = 0;
        rowRange(first + i, &start, &length);
        QString row = m_text.mid(start, length);
        // Control characters would move what follows them out of its column.
        for (QChar &c : row)
            if (c.unicode() < 0x20)
                c = QChar(0x00B7);
        painter.drawText(2, i * m_rowHeight + m_ascent, row);
    }
}

void TLongLineView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    relayout();
}

void TLongLineView::changeEvent(QEvent *event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        relayout();
}

void TLongLineView::keyPressEvent(QKeyEvent *event)
{
    QScrollBar *bar = verticalScrollBar();
    const bool control = event->modifiers() & Qt::ControlModifier;
    switch (event->key()) {
    case Qt::Key_End:
        if (control)
            ScrollToEnd();
        break;
    case Qt::Key_Home:
        if (control)
            ScrollToStart();
        break;
    case Qt::Key_Up:
        bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
        break;
    case Qt::Key_Down:
        bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        break;
    case Qt::Key_PageUp:
        bar->triggerAction(QAbstractSlider::SliderPageStepSub);
        break;
    case Qt::Key_PageDown:
        bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
        break;
    default:
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    // Home and End without Ctrl end up here too: they are consumed without moving the view, since
    // rows have no horizontal scrolling.
    event->accept();
}
