#pragma once

#include <QString>

#include <functional>

class IMainWindowHost;
class QWidget;

// The open-file question of the dialogs' browse buttons; tests may answer it.
class TDialogFilePicker
{
public:
    // The chosen file's full name; empty when cancelled.
    static std::function<QString(QWidget *parent, const QString &filter)> Ask;
    // The active document's file, to which a browsed file's address is relative; empty
    // for a document not yet saved or a remote one.
    static QString DocumentFile(IMainWindowHost &host);
};
