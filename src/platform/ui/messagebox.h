#pragma once

#include <QMessageBox>
#include <QString>

class QWidget;

// The program's message boxes. One rule for every box: it belongs to the window the user
// is in (a modal dialog, the find window, a tool window, the main window), so the window
// manager keeps it above that window and gives it the focus; a box that belonged to the
// main window would open behind a dialog or a window that stays on top, and the keys
// meant for it would answer it unseen. Every box carries the program's title. Every box is
// a TWrappedMessageBox: its text reads whole and as written; a box that needs more than
// Show offers (a check box, buttons chosen later) is made as one, owned by Owner().
namespace MessageBox {

// The window a box raised now belongs to: the active modal dialog, else the active
// window, else fallback, else the program's main window.
QWidget *Owner(QWidget *fallback = nullptr);
// The program's title ("Velmora 8 Portable"), the same on every box.
QString Title();

// Shows a box modally above Owner(fallback); the button pressed (Escape: the escape
// button QMessageBox chooses). An empty title is Title().
QMessageBox::StandardButton Show(QMessageBox::Icon icon, const QString &text,
                                 QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                 QMessageBox::StandardButton defaultButton = QMessageBox::NoButton,
                                 QWidget *fallback = nullptr, const QString &title = {});

inline void Information(const QString &text, QWidget *fallback = nullptr)
{
    Show(QMessageBox::Information, text, QMessageBox::Ok, QMessageBox::NoButton, fallback);
}
inline void Warning(const QString &text, QWidget *fallback = nullptr)
{
    Show(QMessageBox::Warning, text, QMessageBox::Ok, QMessageBox::NoButton, fallback);
}
inline void Critical(const QString &text, QWidget *fallback = nullptr)
{
    Show(QMessageBox::Critical, text, QMessageBox::Ok, QMessageBox::NoButton, fallback);
}
inline QMessageBox::StandardButton Question(
    const QString &text, QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::No,
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton, QWidget *fallback = nullptr)
{
    return Show(QMessageBox::Question, text, buttons, defaultButton, fallback);
}
// A Yes/No question: true for Yes.
inline bool Confirm(const QString &text, QWidget *fallback = nullptr)
{
    return Question(text, QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton, fallback) ==
           QMessageBox::Yes;
}

} // namespace MessageBox
