#pragma once

#include <QWidget>

class QFrame;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;

// The cell editor of a multi-line column of the todo and bug grids (Notes,
// Milestones): a line for short texts and a "..." button that opens a pop-up text
// box over the cell. The pop-up writes its text back when it loses the focus, its
// window is deactivated or Escape is pressed, and closes.
class TTodoBugNoteEditor : public QWidget
{
    Q_OBJECT
public:
    explicit TTodoBugNoteEditor(QWidget *parent = nullptr);

    QString Text() const { return m_text; }
    void SetText(const QString &text);
    // Opens the pop-up text box, popupWidth wide, under the cell.
    void OpenPopup(int popupWidth);
    void SetPopupWidth(int width) { m_popupWidth = width; }
    QPlainTextEdit *PopupEditor() const { return m_box; }
    QToolButton *MoreButton() const { return m_more; }

signals:
    // The pop-up wrote its text back: the cell takes it.
    void Finished();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void closePopup();
    void showLine();

    QString m_text;
    QLineEdit *m_line;
    QToolButton *m_more;
    QFrame *m_popup;
    QPlainTextEdit *m_box;
    int m_popupWidth = 200;
};
