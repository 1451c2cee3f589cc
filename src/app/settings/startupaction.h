#pragma once

#include "base/settingsstore.h"

#include <QString>
#include <QStringList>

#include <functional>

class TRecentFiles;

// What the start-up action needs of the main window.
class IStartupHost
{
public:
    virtual ~IStartupHost() = default;
    virtual bool fileExists(const QString &name) = 0;
    // The main window's open-file operation (local path or remote name).
    virtual void openFile(const QString &name) = 0;
    // "You are about to open more than N files. Continue?" (Yes/No).
    virtual bool confirm(const QString &question) = 0;
    // "The following file(s) could not be opened:..." (warning, OK).
    virtual void warn(const QString &message) = 0;
    // Clicks the new-file item of that name ("btn_newfile_php", "MenuItemFileNewCSS", ...).
    virtual void newFile(const QString &menuItem) = 0;
    virtual int projectCount() = 0;
    virtual void loadProject(int index) = 0;
    // Starts the one-shot timer that opens the files named on the command line.
    virtual void openCommandLineFiles() = 0;
};

// The message texts it shows; the main window fills them from its message table.
struct TStartupTexts
{
    QString MaxFilesQuestion =
        QStringLiteral("You are about to open more than %1 files. Continue?");
    QString FilesNotFound = QStringLiteral("The following file(s) could not be opened:\r\n\r\n");
    // Lines of the list that are no file's name (a damaged list) are counted, never shown.
    QString LinesNoNames = QStringLiteral("%1 line(s) of \"%2\" name no file and were left out.");
};

// The start-up choices, one of which is checked in the settings.
enum class TStartupChoice {
    OpenedFiles,
    LastFile,
    AllFiles,
    StartPage,
    Php,
    Html,
    Css,
    Xml,
    Js,
    Vb,
    Sql,
    Perl,
    Java,
    CSharp,
    Python,
    Ruby,
    Multi,
    None
};

// The action that runs once, a moment after the main window is shown.
class TStartupAction
{
public:
    // The checked choice (the first one checked; "Open last opened files" when none is).
    static TStartupChoice choice(const TSettingsStore &settings);
    // The new-file item a choice clicks; empty for the reopen and start-page choices.
    static QString newFileItem(TStartupChoice choice);

    // lastOpenedFilesPath: SettingsFolder + "LastOpenedFiles.txt". Files named on
    // the command line are opened whatever the choice and the answers.
    static void run(const TSettingsStore &settings, TRecentFiles &recent,
                    const QString &lastOpenedFilesPath, IStartupHost &host,
                    const TStartupTexts &texts = {});
};
