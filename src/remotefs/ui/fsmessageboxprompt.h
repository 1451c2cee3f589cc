#pragma once

#include "remotefs/fsuserprompt.h"

// The questions of the file actions as message boxes over the active window.
// Installed while it lives.
class TFSMessageBoxPrompt : public IFSUserPrompt
{
public:
    TFSMessageBoxPrompt();
    ~TFSMessageBoxPrompt() override;
    int Ask(const QString &text, Buttons buttons) override;
    // A password question over the active window, its entry hidden.
    bool AskPassword(const TFSPasswordQuestion &question, QString &password) override;
};
