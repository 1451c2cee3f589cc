#pragma once

#include <QMessageBox>

class TWrappedTextField;

// The program's message box. Its text names the user's files, addresses and values, so it
// shows as plain text, never as markup, and whole: a name longer than a line wraps
// anywhere, inside a box that fits the screen (the text scrolls only when it is taller than
// the screen). Ctrl+C copies the text selected in it, else the whole message, as it stands.
// An address's password never shows.
class TWrappedMessageBox : public QMessageBox
{
    Q_OBJECT
public:
    TWrappedMessageBox(Icon icon, const QString &title, const QString &text,
                       StandardButtons buttons = NoButton, QWidget *parent = nullptr);

protected:
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // The text shown in a wrapping field where the box would show its label.
    void placeText();
    // Sized for its text within the screen, after the box has sized itself for its label.
    void fitToScreen();

    TWrappedTextField *m_text;
    QString m_shown; // the text the field was given
};
