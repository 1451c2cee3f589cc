#include "panels/ui/todobugnoteeditor.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

TTodoBugNoteEditor::TTodoBugNoteEditor(QWidget *parent)
    : QWidget(parent)
    , m_line(new QLineEdit(this))
    , m_more(new QToolButton(this))
    , m_popup(new QFrame(this, Qt::Popup))
    , m_box(new QPlainTextEdit(m_popup))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_line);
    layout->addWidget(m_more);
    m_line->setFrame(false);
    m_more->setText(QStringLiteral("..."));
    m_more->setObjectName(QStringLiteral("btnNoteEdit"));
    setFocusProxy(m_line);
    connect(m_line, &QLineEdit::textEdited, this, [this](const QString &text) { m_text = text; });
    connect(m_more, &QToolButton::clicked, this, [this] { OpenPopup(m_popupWidth); });

    m_popup->setFrameShape(QFrame::Box);
    auto *popupLayout = new QVBoxLayout(m_popup);
    popupLayout->setContentsMargins(1, 1, 1, 1);
    popupLayout->addWidget(m_box);
    m_box->setObjectName(QStringLiteral("mNoteEdit"));
    m_box->installEventFilter(this);
    m_popup->installEventFilter(this);
}

void TTodoBugNoteEditor::SetText(const QString &text)
{
    m_text = text;
    showLine();
}

void TTodoBugNoteEditor::showLine()
{
    // A line edit cannot hold line breaks: a multi-line text is edited in the
    // pop-up only.
    const bool multiLine = m_text.contains(QLatin1Char('\n'));
    m_line->setReadOnly(multiLine);
    m_line->setText(multiLine ? m_text.section(QLatin1Char('\n'), 0, 0) + QStringLiteral(" ...")
                              : m_text);
}

void TTodoBugNoteEditor::OpenPopup(int popupWidth)
{
    m_popupWidth = popupWidth;
    m_box->setPlainText(m_text);
    m_popup->resize(qMax(popupWidth, 120), 120);
    m_popup->move(mapToGlobal(QPoint(0, 0)));
    m_popup->show();
    m_box->setFocus();
}

void TTodoBugNoteEditor::closePopup()
{
    // The write-back happens on the pop-up's Hide, the one way every close passes.
    m_popup->hide();
}

bool TTodoBugNoteEditor::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_box) {
        if (event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
            closePopup();
            return true;
        }
        if (event->type() == QEvent::FocusOut && m_popup->isVisible() &&
            !m_popup->isAncestorOf(QApplication::focusWidget()))
            closePopup();
    } else if (watched == m_popup) {
        if (event->type() == QEvent::WindowDeactivate)
            closePopup();
        else if (event->type() == QEvent::Hide) {
            m_text = m_box->toPlainText();
            showLine();
            emit Finished();
        }
    }
    return QWidget::eventFilter(watched, event);
}
