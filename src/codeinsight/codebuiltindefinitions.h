#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class TCodeItemManager;
class TCodePhpBuiltInContainer;
class TCodeJsBuiltInContainer;

// The built-in PHP and JavaScript definitions of the code manager, loaded on first need from
// the program's data folder over the parse thread's item manager.
class TCodeBuiltInDefinitions
{
public:
    TCodeBuiltInDefinitions(TCodeItemManager *manager, const QString &dataDir);
    ~TCodeBuiltInDefinitions();
    TCodeBuiltInDefinitions(const TCodeBuiltInDefinitions &) = delete;
    TCodeBuiltInDefinitions &operator=(const TCodeBuiltInDefinitions &) = delete;

    // version: 0 PHP 4, 1 PHP 5.
    void LoadPhpBuiltIns(int phpVersion);
    // Drops the PHP built-ins when the version differs; they load again on next use.
    void SetPhpVersion(int phpVersion);
    void GetJSFiles(QStringList *files) const;
    void LoadJsBuiltIns();

    TCodeItemManager *Manager;
    QString DataDir;
    int PhpVersion = 1;
    TCodePhpBuiltInContainer *PhpBuiltIns = nullptr;
    TCodeJsBuiltInContainer *JsBuiltIns = nullptr;
    // Replaces the search of the data folder for definition files.
    std::function<void(QStringList &)> OnGetJSFiles;
    // Told once per load with the text for the user (the code manager shows it).
    std::function<void(const QString &)> OnLoadError;
    QString LastError;
};
