#pragma once

#include <QLabel>
#include <QStringList>

// A status bar label whose size does not follow its text. It takes the room of the
// widest text it has shown, or of the texts reserved for it, and keeps it: a text
// that changes at every key (the caret's position) or comes and goes (the modified
// mark, the parse indicator) then redraws the label alone, where a label that fits
// its text makes the status bar, and with it the whole window, lay itself out again
// and moves the items beside it.
class TStatusLabel : public QLabel
{
    Q_OBJECT
public:
    explicit TStatusLabel(QWidget *parent = nullptr);

    // Texts whose room the label keeps from the start, shown or not.
    void SetReservedTexts(const QStringList &texts);
    // Shows text; the label grows when the text is wider than its room, and never
    // shrinks for a shorter one.
    void SetText(const QString &text);

    // The room text needs in this label's font and margins.
    QSize RoomFor(const QString &text) const;

protected:
    bool event(QEvent *event) override;

private:
    // Measures the room again (the font or the style changed): the reserved texts and
    // the text shown, from nothing.
    void measureAgain();
    void grow(const QSize &room);

    QStringList m_reserved;
    QSize m_room;
};
