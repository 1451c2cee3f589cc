#include "remotefs/ui/fsmessageboxprompt.h"
#include "platform/ui/messagebox.h"

#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>

TFSMessageBoxPrompt::TFSMessageBoxPrompt()
{
    SetFSUserPrompt(this);
}

TFSMessageBoxPrompt::~TFSMessageBoxPrompt()
{
    SetFSUserPrompt(nullptr);
}

int TFSMessageBoxPrompt::Ask(const QString &text, Buttons buttons)
{
    QMessageBox box(QMessageBox::Question, MessageBox::Title(), text, QMessageBox::NoButton,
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
    default:
        // Closing the box declines.
        return buttons == OkCancel ? Cancel : No;
    }
}

bool TFSMessageBoxPrompt::AskPassword(const QString &text, QString &password)
{
    QInputDialog box(MessageBox::Owner());
    box.setObjectName(QStringLiteral("dlgRemotePassword"));
    box.setWindowTitle(MessageBox::Title());
    box.setLabelText(text);
    box.setTextEchoMode(QLineEdit::Password);
    if (box.exec() != QDialog::Accepted)
        return false;
    password = box.textValue();
    return true;
}
