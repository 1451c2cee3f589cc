#pragma once

#include "codeinsight/beautifier/codeformatoptions.h"
#include "codeinsight/beautifier/codeformatprofiles.h"

#include <QStringList>

#include <functional>

// What the profiles dialog does with the profiles document, apart from its window: the
// list of profile names with its selection, the option values on screen (Controls) and
// the operations of the dialog's toolbar. The document is edited in memory.
class TCodeFormatProfileEditor
{
public:
    enum class Answer { Yes, No, Cancel };

    explicit TCodeFormatProfileEditor(TXMLCodeFormatType document);

    // The options the dialog shows; the others are kept in the profile as they are.
    static bool IsShownOption(const char *optionName);

    // Asks for a profile name (false: cancelled); asks a question with Yes, No and, when
    // withCancel, Cancel.
    std::function<bool(const QString &caption, const QString &prompt, QString &name)> InputName;
    std::function<Answer(const QString &question, bool withCancel)> Ask;
    // Told after Controls or the list changed from the document, so the window can show it.
    std::function<void()> Changed;

    TXMLCodeFormatType Document;
    TCodeFormatOptions Controls;
    QStringList Names;
    int Index = -1;

    QString CurrentName() const { return Index >= 0 ? Names.value(Index) : QString(); }

    void ReadControls(const TXMLCodeFormatProfileType &profile);
    void WriteControls(TXMLCodeFormatProfileType &profile) const;
    // The settings on screen go into the first profile named name (a new one at the end
    // when there is none), which becomes the last profile.
    void StoreControls(const QString &name);
    void FillProfiles();
    bool AskProfileName(const QString &caption, QString &name);

    // The toolbar and the list.
    void Select(int index);
    void Add();
    void Duplicate();
    void Delete();
    void MoveUp();
    void MoveDown();
    bool CanMoveUp() const { return !Names.isEmpty() && Index > 0; }
    bool CanMoveDown() const { return !Names.isEmpty() && Index >= 0 && Index < Names.size() - 1; }

private:
    void move(int to);
    void changed();
};
