#pragma once

#include <QString>

// The questions a document asks its user. The windows answer with message
// boxes and file dialogs; tests answer with their own.
class IDocumentPrompts
{
public:
    enum class Answer { Yes, No, Cancel };

    virtual ~IDocumentPrompts() = default;

    // "The file contains changes that have not been saved..." (Yes, No, Cancel).
    virtual Answer AskSaveChanges(const QString &question) = 0;
    // The outside-change question (Yes, No).
    virtual bool AskReload(const QString &question) = 0;
    // Text the ANSI code page cannot hold: Yes saves as UTF-8 instead, No
    // does not save.
    virtual bool AskSaveAsUtf8(const QString &question) = 0;
    // A file that is not text (Yes opens it anyway, No leaves it closed).
    virtual bool AskOpenBinary(const QString &question) = 0;
    virtual void ShowError(const QString &text) = 0;
    // A document too long to edit is shown read-only: Yes loads it into the editor
    // all the same. Not asked: it stays read-only.
    virtual bool AskEditLongLine(const QString &question)
    {
        Q_UNUSED(question);
        return false;
    }
    // The Save As dialog: the chosen name, empty when cancelled. filterIndex
    // counts the main window's filter list from 1.
    virtual QString AskSaveAsName(const QString &startFolder, const QString &shortName,
                                  int filterIndex, const QString &defaultSuffix) = 0;
};
