#pragma once

#include "tools/codetemplateinput.h"

#include <QString>

// Every question the templates panels ask the user, so that a test answers it.
class ICodeTemplatePrompts : public ICodeTemplateInput
{
public:
    // A warning with Yes and No; true for Yes.
    virtual bool Confirm(const QString &question) = 0;
    // An error with OK.
    virtual void ShowError(const QString &text) = 0;
    // A warning with OK.
    virtual void ShowWarning(const QString &text) = 0;
    // The file chosen in the templates open or save dialog; empty when cancelled.
    virtual QString OpenFileName() = 0;
    virtual QString SaveFileName() = 0;
};
