#pragma once

#include <QString>

// The program and settings folders. Every folder text ends with "/". They are
// fixed once while the main window is created (InitProgramFolders) and read by
// every part of the program afterwards.
extern QString ProgramFolder;
extern QString SettingsFolder;
extern QString SettingsBaseFolder;
// The portable edition keeps its settings in "User/" beside the program. It is
// chosen at start: a program folder the user may write to (an unpacked or
// self-built copy) is portable; an installed one (say under /usr) is not, and
// its settings go to "Velmora" in the XDG data folder.
extern bool Portable;

// The folder choice of the preferences (hidden controls rbUserPathDefault,
// rbUserPathCustom and edtUserPath of the main window).
struct TSettingsFolderChoice
{
    bool userPathDefault = true;
    bool userPathCustom = false;
    QString userPath;
};

// The folder of the executable, with "/" at the end.
QString ExecutableFolder();
// Whether a program folder makes the edition portable (see Portable).
bool DetectPortable(const QString &programFolder);
// The user's data folder ($XDG_DATA_HOME, else ~/.local/share), no "/" at the end.
QString GetAppDataFolder();
// The settings folder for the choice, created when missing; raises EVelmoraError
// "Cannot create a folder to store the settings" when it can be neither found
// nor created. Reads ProgramFolder and Portable.
QString GetSettingsFolder(const TSettingsFolderChoice &choice);
// The folder that holds the settings folder, created when missing; same error.
QString GetSettingsBaseFolder(const TSettingsFolderChoice &choice);
// Sets ProgramFolder, Portable, SettingsFolder and SettingsBaseFolder, in that
// order; raises as GetSettingsFolder does.
void InitProgramFolders(const QString &programFolder, const TSettingsFolderChoice &choice);
// Whether path names a file the program keeps for itself: anything inside the settings
// folder, and the files directly in the program folder or in the default settings folder
// (the settings file, the marker files). Such a name is never written through a link.
bool IsProgramKeptFile(const QString &path);
// Makes sure ProgramFolder + "Data" and SettingsFolder + "Syntax" exist;
// failures are ignored.
void EnsureDataFolders();
// The size in bytes of the file as decimal text, or "-1" when there is none.
QString GetFileSizeText(const QString &fileName);
// The opening body tag of an HTML file, from "<BODY" (any case) to the first ">"
// outside a quoted value, joined over line breaks; one inside a comment or a script
// does not count. Empty when there is none. Raises EVelmoraError when the file
// cannot be read.
QString GetHtmlBodyTag(const QString &fileName);
