#pragma once

#include "remotefs/fsuserprompt.h"

#include <QDialog>

class QDialogButtonBox;
class QLabel;
class QLineEdit;
class TWrappedTextField;

// The question for the password of a remote document's login: whose login, the document's
// address whole (wrapped, however long: a deep path or a long host makes the window taller,
// never wider than the screen) and the password, typed hidden.
class TdlgRemotePassword : public QDialog
{
    Q_OBJECT
public:
    explicit TdlgRemotePassword(const TFSPasswordQuestion &question, QWidget *parent = nullptr);

    QString Password() const;

    QLabel *lblLogin;
    TWrappedTextField *edAddress;
    QLabel *lblPassword;
    QLineEdit *edPassword;
    QLabel *lblKept;
    QDialogButtonBox *buttons;

private:
    // Sized for its text within the work area of its owner's screen, with room for the
    // window manager's frame.
    void fitToScreen();
};
