/*
 * Edits the profiles of one document through a single set of on-screen values. An operation that
 * leaves a profile first writes Controls back with StoreControls, then makes the profile to show
 * the document's last one, and ends in FillProfiles, which rebuilds Names, finds the selection by
 * that name and reads it into Controls. That order matters, as StoreControls changes the last
 * profile name itself. Delete skips the write, since the profile on screen goes away.
 */
#include "codeinsight/beautifier/codeformatprofileeditor.h"

#include <cstring>
#include <type_traits>

TCodeFormatProfileEditor::TCodeFormatProfileEditor(TXMLCodeFormatType document)
    : Document(std::move(document))
{
}

bool TCodeFormatProfileEditor::IsShownOption(const char *optionName)
{
    for (const char *hidden :
         {"AddNewLineBetweenElseIf", "AddSpaceBeforeSingeLineComment", "FormatArrayEntries"}) {
        if (std::strcmp(hidden, optionName) == 0)
            return false;
    }
    return true;
}

void TCodeFormatProfileEditor::changed()
{
    if (Changed)
        Changed();
}

void TCodeFormatProfileEditor::ReadControls(const TXMLCodeFormatProfileType &profile)
{
    // Keeps the last profile name in step with Controls; Select relies on it to store the values
    // under the right name.
    Document.SetLastProfileName(profile.ProfileName());
    Controls.LoadFromProfile(profile);
}

void TCodeFormatProfileEditor::WriteControls(TXMLCodeFormatProfileType &profile) const
{
// A profile just added by StoreControls gets no element for a hidden option, so loading it later
// yields that option's default.
#define X(name, type, value)                                                                       \
    if (IsShownOption(#name)) {                                                                    \
        if constexpr (std::is_same_v<type, bool>)                                                  \
            profile.SetBoolOption(CodeFormatElementName(#name), bool(Controls.name));              \
        else                                                                                       \
            profile.SetIntOption(CodeFormatElementName(#name), int(Controls.name));                \
    }
#include "codeinsight/beautifier/codeformatoptionlist.inc"
#undef X
}

void TCodeFormatProfileEditor::StoreControls(const QString &name)
{
    // Follows the name in the list too; with Index out of range, as Duplicate sets it, no entry is
    // renamed.
    if (Index >= 0 && Index < Names.size())
        Names[Index] = name;
    Document.SetLastProfileName(name);
    TXMLCodeFormatProfileType profile = Document.FindProfile(name);
    if (profile.IsNull()) {
        profile = Document.CodeFormatProfiles().Add();
        profile.SetProfileName(name);
    }
    WriteControls(profile);
}

void TCodeFormatProfileEditor::FillProfiles()
{
    TXMLCodeFormatProfilesType profiles = Document.CodeFormatProfiles();
    Names.clear();
    const int count = profiles.Count();
    for (int i = 0; i < count; ++i)
        Names << profiles.Item(i).ProfileName();
    const QString last = Document.LastProfileName();
    // When the last profile name matches no entry, an empty document gets a "Default" profile and
    // any other falls back to its first one. ReadControls then records the profile chosen as the
    // last one.
    Index = Names.indexOf(last);
    if (Index >= 0) {
        ReadControls(profiles.Item(Index));
    } else if (count == 0) {
        TXMLCodeFormatProfileType added = AddDefaultCodeFormatProfile(Document);
        Names << added.ProfileName();
        Index = 0;
        ReadControls(added);
    } else {
        Index = 0;
        ReadControls(profiles.Item(0));
    }
    changed();
}

bool TCodeFormatProfileEditor::AskProfileName(const QString &caption, QString &name)
{
    for (;;) {
        // The name goes in and out, so after a refusal the next prompt gets what was entered
        // before. Without a handler the request counts as cancelled.
        if (!InputName || !InputName(caption, QStringLiteral("Profile name"), name))
            return false;
        if (name.isEmpty())
            continue;
        if (Document.FindProfile(name).IsNull())
            return true;
        // Yes returns a name that is already taken, and the caller then overwrites that profile;
        // No goes round to ask for another name.
        const Answer a =
            Ask ? Ask(QStringLiteral("Profile already exists. Do you want to overwrite it?"), true)
                : Answer::Cancel;
        if (a == Answer::Cancel)
            return false;
        if (a == Answer::Yes)
            return true;
    }
}

void TCodeFormatProfileEditor::Select(int index)
{
    if (index < 0 || index >= Names.size() || index == Index)
        return;
    // The settings on screen go back into the profile that was selected.
    StoreControls(Document.LastProfileName());
    Document.SetLastProfileName(Names.at(index));
    FillProfiles();
}

void TCodeFormatProfileEditor::Add()
{
    QString name = QStringLiteral("Default");
    if (!AskProfileName(QStringLiteral("New profile"), name))
        return;
    StoreControls(CurrentName());
    // Has to follow StoreControls, which has just made the current profile the last one; otherwise
    // FillProfiles would select the old profile again.
    Document.SetLastProfileName(name);
    TXMLCodeFormatProfileType profile = Document.FindProfile(name);
    // A profile whose overwriting was confirmed is reused at its place in the document and gets
    // the default options.
    if (profile.IsNull()) {
        profile = Document.CodeFormatProfiles().Add();
        profile.SetProfileName(name);
    }
    WriteDefaultCodeFormatProfile(profile);
    FillProfiles();
}

void TCodeFormatProfileEditor::Duplicate()
{
    QString name = QStringLiteral("Copy of ") + CurrentName();
    if (!AskProfileName(QStringLiteral("Duplicate current profile"), name))
        return;
    // Stores the screen values under the current name first, so that the original keeps them as
    // well as the copy.
    StoreControls(CurrentName());
    Document.SetLastProfileName(name);
    const int keep = Index;
    Index = -1; // the list entry stays the one it was
    StoreControls(name);
    Index = keep;
    FillProfiles();
}

void TCodeFormatProfileEditor::Delete()
{
    if (Index < 0 || Index >= Names.size())
        return;
    if (Ask &&
        Ask(QStringLiteral("Are you sure you want to delete this profile?"), false) == Answer::No)
        return;
    TXMLCodeFormatProfilesType profiles = Document.CodeFormatProfiles();
    profiles.Delete(Index);
    // The next profile moves into the deleted one's index. Deleting index 2 of three leaves two,
    // so index becomes 1. With none left it becomes -1, and FillProfiles adds a default profile.
    int index = Index;
    if (index >= profiles.Count())
        index = profiles.Count() - 1;
    if (index >= 0)
        Document.SetLastProfileName(profiles.Item(index).ProfileName());
    FillProfiles();
}

void TCodeFormatProfileEditor::move(int to)
{
    // The profile element itself moves, with the options the dialog does not show.
    StoreControls(CurrentName());
    // Index is still the old place here. StoreControls made this profile the last one, so
    // FillProfiles finds it by name at its new place.
    Document.CodeFormatProfiles().Move(Index, to);
    FillProfiles();
}

void TCodeFormatProfileEditor::MoveUp()
{
    if (CanMoveUp())
        move(Index - 1);
}

void TCodeFormatProfileEditor::MoveDown()
{
    if (CanMoveDown())
        move(Index + 1);
}
