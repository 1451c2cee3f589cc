#pragma once

#include "app/ui/filecommandprompts.h"
#include "scriptedanswers.h"

#include <QStringList>

#include <optional>

// Answers the file commands' questions as a test scripts them (each kind of question on
// its own) and keeps every question, in order, in asked.
struct ScriptedFileCommandPrompts : IFileCommandPrompts
{
    testsupport::ScriptedAnswers<std::optional<QString>> text;
    testsupport::ScriptedAnswers<bool> confirm;
    testsupport::ScriptedAnswers<int> choice{{}, -1, {}};
    QStringList asked;
    QStringList information;
    QStringList listed; // the names of the last list shown

    std::optional<QString> AskText(const QString &title, const QString &prompt,
                                   const QString &initial) override
    {
        asked << title + "|" + prompt + "|" + initial;
        return text.answer(asked.last());
    }
    bool Confirm(const QString &question) override
    {
        asked << question;
        return confirm.answer(question);
    }
    void ShowInformation(const QString &t) override { information << t; }
    int ChooseFromList(const QString &caption, const QStringList &names) override
    {
        asked << caption;
        listed = names;
        return choice.answer(caption);
    }
};
