#include "platform/ui/statuslabel.h"

#include <QEvent>

TStatusLabel::TStatusLabel(QWidget *parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setTextInteractionFlags(Qt::NoTextInteraction);
    measureAgain();
}

void TStatusLabel::SetReservedTexts(const QStringList &texts)
{
    if (texts == m_reserved)
        return;
    m_reserved = texts;
    measureAgain();
}

void TStatusLabel::SetText(const QString &text)
{
    if (text == this->text())
        return;
    grow(RoomFor(text));
    setText(text);
}

QSize TStatusLabel::RoomFor(const QString &text) const
{
    // As the label measures a line of plain text: the text's box, the contents margins
    // and the margin on each side. An empty text keeps the height of a line.
    const QFontMetrics metrics = fontMetrics();
    const QRect box =
        metrics.boundingRect(0, 0, 4000, 4000, Qt::AlignLeft | Qt::AlignVCenter, text);
    const QMargins m = contentsMargins();
    return {box.width() + m.left() + m.right() + 2 * margin(),
            qMax(box.height(), metrics.height()) + m.top() + m.bottom() + 2 * margin()};
}

bool TStatusLabel::event(QEvent *event)
{
    const bool handled = QLabel::event(event);
    // What the room is measured with: the font, the style (a style sheet's margins) and
    // the contents margins.
    const QEvent::Type type = event->type();
    if (type == QEvent::FontChange || type == QEvent::StyleChange ||
        type == QEvent::ContentsRectChange)
        measureAgain();
    return handled;
}

void TStatusLabel::measureAgain()
{
    QSize room = RoomFor(text());
    for (const QString &reserved : m_reserved)
        room = room.expandedTo(RoomFor(reserved));
    m_room = QSize();
    grow(room);
}

void TStatusLabel::grow(const QSize &room)
{
    const QSize wanted = m_room.expandedTo(room);
    if (wanted == m_room)
        return;
    m_room = wanted;
    // A fixed size: Qt then keeps a change of the text from asking the layouts above
    // for a new geometry.
    setFixedSize(m_room);
}
