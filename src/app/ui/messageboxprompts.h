#pragma once

#include "app/document/documentprompts.h"

// The document questions as message boxes and the save dialog.
class TMessageBoxPrompts : public IDocumentPrompts
{
public:
    // The save dialog's filter list (the main window's, in its order).
    static void SetSaveFilters(const QStringList &filters);

    Answer AskSaveChanges(const QString &question) override;
    bool AskReload(const QString &question) override;
    bool AskSaveAsUtf8(const QString &question) override;
    bool AskOpenBinary(const QString &question) override;
    bool AskEditLongLine(const QString &question) override;
    void ShowError(const QString &text) override;
    QString AskSaveAsName(const QString &startFolder, const QString &shortName, int filterIndex,
                          const QString &defaultSuffix) override;
};
