#pragma once

#include <QString>
#include <QUrl>

// How the help commands talk to the user and the desktop: message boxes, and
// opening web pages, files and folders with the desktop's programs. Tests put
// a scripted one in place.
class IHelpShell
{
public:
    virtual ~IHelpShell() = default;

    virtual void ShowInformation(const QString &text) = 0;
    virtual void ShowWarning(const QString &text) = 0;
    // A Yes/No question with a check box below it (none when checkText is
    // empty); *checked holds the box's state before and after.
    virtual bool AskYesNo(const QString &text, const QString &checkText, bool *checked) = 0;
    // A web page in the default browser.
    virtual bool OpenUrl(const QUrl &url) = 0;
    // A local file or folder with the desktop's program for it.
    virtual bool OpenPath(const QString &path) = 0;
    // The folder of a local file, with the file selected where the file manager
    // can do that; the folder alone otherwise.
    virtual bool ShowFileInFolder(const QString &file);
};
