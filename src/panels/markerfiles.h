#pragma once

#include <QString>

// The empty files whose presence switches a start-up behaviour off before any
// setting can be read ("nosplashscreen.dat", "nomultipleinstance.dat"). They go
// beside the program when one may write there; an installed program's folder
// is not writable, so they go into the user's default settings folder then.
// Start-up looks in both places.
class TMarkerFiles
{
public:
    // The user's default settings folder, where the files go for an installed
    // program; with "/" at the end.
    static QString UserFolder();
    // Where a marker file is made for that program folder.
    static QString Folder(const QString &programFolder);
    // Whether the file is beside the program or in the user's folder.
    static bool Present(const QString &programFolder, const QString &name);
    // Makes the file (present) or removes it from both places (absent). False
    // with the file that failed.
    static bool Set(const QString &programFolder, const QString &name, bool present,
                    QString &error);
};
