#include "platform/ui/wrappedmessagebox.h"

#include "platform/addresstext.h"
#include "platform/ui/windowroom.h"
#include "platform/ui/wrappedtextfield.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QTextCursor>
#include <QTextDocumentFragment>

#include <algorithm>

TWrappedMessageBox::TWrappedMessageBox(Icon icon, const QString &title, const QString &text,
                                       StandardButtons buttons, QWidget *parent)
    : QMessageBox(icon, title, WithoutPasswords(text), buttons, parent)
    , m_text(new TWrappedTextField(this))
{
    // The label stays the box's text (what text() answers); it is shown as plain text
    // wherever the field cannot take its place.
    setTextFormat(Qt::PlainText);
    m_text->setObjectName(QStringLiteral("MessageText"));
    m_text->SetLabelLook();
    // Lines as long as the desktop's message boxes have.
    m_text->SetLineLength(80);
    // The keys stay with the buttons; the mouse still selects.
    m_text->setFocusPolicy(Qt::NoFocus);
    m_text->hide();
}

bool TWrappedMessageBox::event(QEvent *event)
{
    // The box would size itself for its label at each layout request; with the field in
    // the label's place it is sized here instead, and keeps its size while it stands.
    if (event->type() == QEvent::LayoutRequest && m_text->isVisibleTo(this)) {
        const bool done = QDialog::event(event);
        placeText();
        fitToScreen();
        return done;
    }
    return QMessageBox::event(event);
}

void TWrappedMessageBox::showEvent(QShowEvent *event)
{
    const bool placed = testAttribute(Qt::WA_Moved);
    // Sizes the box for its label and places it for that size.
    QMessageBox::showEvent(event);
    placeText();
    fitToScreen();
    // Placed again for the size it shows with, as the dialog places itself: centred on
    // its owner, within the screen.
    if (!event->spontaneous() && !placed) {
        adjustPosition(parentWidget());
        setAttribute(Qt::WA_Moved, false);
    }
}

void TWrappedMessageBox::changeEvent(QEvent *event)
{
    // A new font or style sizes the box for its label again (and a new style lays it out
    // anew).
    QMessageBox::changeEvent(event);
    if (isVisible() &&
        (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)) {
        placeText();
        fitToScreen();
    }
}

void TWrappedMessageBox::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Copy)) {
        const QString selected = m_text->textCursor().selection().toPlainText();
        QGuiApplication::clipboard()->setText(selected.isEmpty() ? text() : selected);
        return;
    }
    QMessageBox::keyPressEvent(event);
}

void TWrappedMessageBox::placeText()
{
    // Set again by whoever changed the text after the box was made.
    if (const QString shown = WithoutPasswords(text()); shown != text())
        setText(shown);
    if (m_shown != text()) {
        m_shown = text();
        m_text->SetText(m_shown);
    }
    // The box lays itself out anew when a part is added (a check box): the field goes back
    // where the label is.
    auto *label =
        findChild<QLabel *>(QStringLiteral("qt_msgbox_label"), Qt::FindDirectChildrenOnly);
    auto *grid = qobject_cast<QGridLayout *>(layout());
    const int at = grid && label ? grid->indexOf(label) : -1;
    if (at < 0)
        return;
    if (grid->indexOf(m_text) < 0) {
        int row = 0;
        int column = 0;
        int rows = 0;
        int columns = 0;
        grid->getItemPosition(at, &row, &column, &rows, &columns);
        grid->addWidget(m_text, row, column, rows, columns);
    }
    label->hide();
    m_text->show();
}

void TWrappedMessageBox::fitToScreen()
{
    QLayout *grid = layout();
    const QSize room = WindowRoom(*this);
    if (!grid || !m_text->isVisibleTo(this) || room.isEmpty())
        return;
    grid->activate();
    // As wide as a line of the text asks (about eighty characters at most) or the buttons,
    // and no wider than the screen; as tall as the text wrapped at that width.
    const int width = std::min(
        std::max(grid->totalSizeHint().width(), grid->totalMinimumSize().width()), room.width());
    const int tall = grid->hasHeightForWidth() ? grid->totalHeightForWidth(width)
                                               : grid->totalSizeHint().height();
    setFixedSize(width, std::min(tall, room.height()));
    // The box's own sizing, for its label, would undo this.
    QCoreApplication::removePostedEvents(this, QEvent::LayoutRequest);
}
