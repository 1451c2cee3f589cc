#pragma once

#include <QString>

#include <functional>

class QWidget;

// The desktop's folder picker.
//
// A folder that does not exist is cleared first; then the picker shows with the title,
// starting at the folder (or, without one, at root, which is also offered in its side
// bar). With showEditBox the path may be typed; with includeFiles the files are listed
// beside the folders; without allowNewFolder no folder can be created in it. True with
// folder set to the chosen folder (no trailing separator); a cancel answers false and
// leaves folder as the first step left it.
bool BrowseForFolder(QWidget *parent, const QString &title, const QString &root, QString &folder,
                     bool showEditBox = true, bool includeFiles = false,
                     bool allowNewFolder = true);

// Answers the picker in its place, for scripted runs and tests: given the title and the
// folder the picker would start at; an empty answer is a cancel. Empty: the dialog.
using TFolderChooser = std::function<QString(const QString &title, const QString &start)>;
void SetFolderChooser(TFolderChooser chooser);
