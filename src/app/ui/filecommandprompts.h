#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The questions the main window's file commands ask (rename, revert, clearing
// the recent list, the file list, file information). The windows answer with
// dialogs; tests set their own answers.
class IFileCommandPrompts
{
public:
    virtual ~IFileCommandPrompts() = default;

    // A one-line input box; nothing when cancelled.
    virtual std::optional<QString> AskText(const QString &title, const QString &prompt,
                                           const QString &initial) = 0;
    // A confirmation with Yes and No.
    virtual bool Confirm(const QString &question) = 0;
    virtual void ShowInformation(const QString &text) = 0;
    // A list to pick one name from: its index, -1 when cancelled.
    virtual int ChooseFromList(const QString &caption, const QStringList &names) = 0;

    // Who answers (dialogs unless set; nullptr restores the dialogs).
    static void Set(IFileCommandPrompts *prompts);
    static IFileCommandPrompts &Get();
};
