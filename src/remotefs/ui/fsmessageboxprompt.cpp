/*
 * Puts the file actions' questions to the user in modal boxes and returns the button pressed as
 * the prompt interface's own answer. The object registers itself while it lives, and both
 * questions block until their box closes.
 */
#include "remotefs/ui/fsmessageboxprompt.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/wrappedmessagebox.h"
#include "remotefs/ui/dlgremotepassword.h"

#include <QApplication>
#include <QMessageBox>

TFSMessageBoxPrompt::TFSMessageBoxPrompt()
{
    SetFSUserPrompt(this);
}

TFSMessageBoxPrompt::~TFSMessageBoxPrompt()
{
    // This clears whatever prompt is registered at that moment, so one object should live at a
    // time.
    SetFSUserPrompt(nullptr);
}

int TFSMessageBoxPrompt::Ask(const QString &text, Buttons buttons)
{
    TWrappedMessageBox box(QMessageBox::Question, MessageBox::Title(), text, QMessageBox::NoButton,
                           MessageBox::Owner());
    switch (buttons) {
    case OkCancel:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        break;
    case YesNoToAllYesToAll:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::NoToAll |
                               QMessageBox::YesToAll);
        break;
    case YesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        break;
    }
    switch (box.exec()) {
    case QMessageBox::Ok:
        return Ok;
    case QMessageBox::Yes:
        return Yes;
    case QMessageBox::YesToAll:
        return YesToAll;
    case QMessageBox::NoToAll:
        return NoToAll;
    // The No button lands here too. Closing a box with the to-all buttons gives No, not NoToAll.
    default:
        // Closing the box declines.
        return buttons == OkCancel ? Cancel : No;
    }
}

bool TFSMessageBoxPrompt::AskPassword(const TFSPasswordQuestion &question, QString &password)
{
    TdlgRemotePassword box(question, MessageBox::Owner());
    if (box.exec() != QDialog::Accepted)
        return false;
    // Written on acceptance alone; a cancelled box leaves the caller's string unchanged.
    password = box.Password();
    return true;
}
