#pragma once

#include "app/document/documentprompts.h"

#include <QStringList>

// Answers the questions as a test tells it to and records what was asked.
struct ScriptedPrompts : IDocumentPrompts
{
    Answer saveChanges = Answer::Cancel;
    bool reload = false;
    bool utf8 = false;
    QString saveAsName;
    QStringList asked;
    QStringList errors;

    Answer AskSaveChanges(const QString &q) override
    {
        asked << q;
        return saveChanges;
    }
    bool AskReload(const QString &q) override
    {
        asked << q;
        return reload;
    }
    bool AskSaveAsUtf8(const QString &q) override
    {
        asked << q;
        return utf8;
    }
    void ShowError(const QString &text) override { errors << text; }
    QString AskSaveAsName(const QString &, const QString &, int, const QString &) override
    {
        return saveAsName;
    }
};
