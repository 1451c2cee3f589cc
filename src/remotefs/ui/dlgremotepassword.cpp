/*
 * Builds a dialog that asks for one login's password and hands back what was typed. The
 * constructor fills the widgets from the question, stacks them in one column and sizes the window
 * last, because the sizing measures the finished layout. The password stays in its field, so a
 * caller has to read it while the dialog object still exists.
 */
#include "remotefs/ui/dlgremotepassword.h"

#include "platform/ui/messagebox.h"
#include "platform/ui/windowroom.h"
#include "platform/ui/wrappedtextfield.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include <algorithm>

TdlgRemotePassword::TdlgRemotePassword(const TFSPasswordQuestion &question, QWidget *parent)
    : QDialog(parent)
    , lblLogin(new QLabel(QStringLiteral("Password of %1 to open:").arg(question.Login), this))
    , edAddress(new TWrappedTextField(this))
    , lblPassword(new QLabel(QStringLiteral("&Password:"), this))
    , edPassword(new QLineEdit(this))
    , lblKept(
          new QLabel(QStringLiteral("(kept in the desktop's keyring once the file is open)"), this))
    , buttons(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this))
{
    setObjectName(QStringLiteral("dlgRemotePassword"));
    setWindowTitle(MessageBox::Title());
    lblLogin->setObjectName(QStringLiteral("lblLogin"));
    lblLogin->setWordWrap(true);
    edAddress->setObjectName(QStringLiteral("edAddress"));
    edAddress->SetText(question.Address);
    lblPassword->setObjectName(QStringLiteral("lblPassword"));
    lblPassword->setBuddy(edPassword);
    edPassword->setObjectName(QStringLiteral("edPassword"));
    edPassword->setEchoMode(QLineEdit::Password);
    lblKept->setObjectName(QStringLiteral("lblKept"));
    lblKept->setWordWrap(true);
    // A hidden label takes no room in the layout, so this has to be settled before the window is
    // sized.
    lblKept->setVisible(question.Kept);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *password = new QHBoxLayout;
    password->addWidget(lblPassword);
    password->addWidget(edPassword, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblLogin);
    layout->addWidget(edAddress);
    layout->addLayout(password);
    layout->addWidget(lblKept);
    layout->addWidget(buttons);
    // The keys go to the password, not to the address above it.
    edPassword->setFocus();
    fitToScreen();
}

QString TdlgRemotePassword::Password() const
{
    // The text comes back exactly as typed, spaces included, whether the dialog was accepted or
    // cancelled.
    return edPassword->text();
}

void TdlgRemotePassword::fitToScreen()
{
    const QSize room = WindowRoom(*this);
    // With no known work area the window keeps the size Qt gives it.
    if (room.isEmpty())
        return;
    // Brings the layout up to date before the first show, so that the hint below counts the texts
    // just set.
    layout()->activate();
    const QSize wanted = sizeHint();
    const int width = std::min(wanted.width(), room.width());
    // Wrapped text grows taller as it gets narrower: if 600 is wanted and 400 is there, the height
    // is asked for again at 400.
    const int tall =
        layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(width) : wanted.height();
    // Taller than the screen only for an address of thousands of characters: the address
    // then scrolls, and the buttons stay in sight.
    resize(width, std::min(tall, room.height()));
}
