/*
 * Stands in for the user when a document asks something. A test scripts the replies beforehand,
 * one set for each kind of question; a yes/no override then notes the question's text in asked and
 * takes its reply from its own set, so the test can check both the wording and the order
 * afterwards. Errors need no reply and are just collected.
 */
#pragma once

#include "app/document/documentprompts.h"
#include "scriptedanswers.h"

#include <QStringList>

// Answers a document's questions as a test scripts them (each kind of question on its
// own) and keeps every question, in order, in asked.
struct ScriptedPrompts : IDocumentPrompts
{
    testsupport::ScriptedAnswers<Answer> saveChanges{{}, Answer::Cancel, {}};
    testsupport::ScriptedAnswers<bool> reload;
    testsupport::ScriptedAnswers<bool> utf8;
    testsupport::ScriptedAnswers<QString> saveAsName;
    testsupport::ScriptedAnswers<bool> openBinary;
    testsupport::ScriptedAnswers<bool> editLongLine;
    QStringList asked;
    QStringList errors;

    Answer AskSaveChanges(const QString &q) override
    {
        asked << q;
        return saveChanges.answer(q);
    }
    bool AskReload(const QString &q) override
    {
        asked << q;
        return reload.answer(q);
    }
    bool AskSaveAsUtf8(const QString &q) override
    {
        asked << q;
        return utf8.answer(q);
    }
    bool AskOpenBinary(const QString &q) override
    {
        asked << q;
        return openBinary.answer(q);
    }
    bool AskEditLongLine(const QString &q) override
    {
        asked << q;
        return editLongLine.answer(q);
    }
    void ShowError(const QString &text) override { errors << text; }
    // The four arguments become one question text, for example "/w a.php 1 php", which goes to the
    // scripted answers and is not added to asked.
    QString AskSaveAsName(const QString &startFolder, const QString &shortName, int filterIndex,
                          const QString &defaultSuffix) override
    {
        return saveAsName.answer(QStringLiteral("%1 %2 %3 %4")
                                     .arg(startFolder, shortName)
                                     .arg(filterIndex)
                                     .arg(defaultSuffix));
    }
};
