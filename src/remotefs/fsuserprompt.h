#pragma once

#include <QString>

// A password the user is asked for: the login it is for, the address that needs it (shown
// without any password) and whether the keyring keeps it once the login works.
struct TFSPasswordQuestion
{
    QString Login;   // "user@host"
    QString Address; // the document's address
    bool Kept = false;
};

// Questions that file actions put to the user. They are asked on the main thread while the
// worker waits; the window layer installs a prompt that shows a message box, tests install
// one that answers from a script. Without a prompt every question is declined.
class IFSUserPrompt
{
public:
    enum Answer { Ok = 1, Cancel = 2, Yes = 6, No = 7, NoToAll = 9, YesToAll = 10 };
    enum Buttons { YesNo, YesNoToAllYesToAll, OkCancel };
    virtual ~IFSUserPrompt() = default;
    virtual int Ask(const QString &text, Buttons buttons) = 0;
    // Asks for a password (typed hidden); false when the user declined.
    virtual bool AskPassword(const TFSPasswordQuestion &question, QString &password)
    {
        (void)question;
        (void)password;
        return false;
    }
};

// The installed prompt (none by default); not owned.
void SetFSUserPrompt(IFSUserPrompt *prompt);

// Asks on the calling (main) thread; IsFSQuestionShowing is true meanwhile.
int AskFSQuestion(const QString &text, IFSUserPrompt::Buttons buttons);

// Asks for a password on the calling (main) thread; false when declined or when no
// prompt is installed.
bool AskFSPassword(const TFSPasswordQuestion &question, QString &password);

// Whether a prompt is installed (the window's, or a test's).
bool HasFSUserPrompt();

bool IsFSQuestionShowing();
