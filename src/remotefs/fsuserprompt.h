#pragma once

#include <QString>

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
};

// The installed prompt (none by default); not owned.
void SetFSUserPrompt(IFSUserPrompt *prompt);

// Asks on the calling (main) thread; IsFSQuestionShowing is true meanwhile.
int AskFSQuestion(const QString &text, IFSUserPrompt::Buttons buttons);

bool IsFSQuestionShowing();
