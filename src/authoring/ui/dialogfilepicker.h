#pragma once

#include <QString>

#include <functional>

class QWidget;

// The open-file question of the dialogs' browse buttons; tests may answer it.
class TDialogFilePicker
{
public:
    // The chosen file's full name; empty when cancelled.
    static std::function<QString(QWidget *parent, const QString &filter)> Ask;
    // The name a " Full path" box writes: the whole name when checked, else
    // only the part after the last "/".
    static QString Written(const QString &file, bool fullPath);
};
