#pragma once

#include <QString>

#include <optional>

// The one line of a user's php.ini the preferences write: the folder Xdebug's
// profiler writes into. Everything else in the file is kept byte for byte.
class TPhpIniFile
{
public:
    // The value of an active (not commented) key line, unquoted; nullopt when
    // the file has none or cannot be read.
    static std::optional<QString> Read(const QString &path, const QString &key);
    // Sets key to value: the value part of the key's active line is replaced;
    // without such a line, "key = value" goes at the end of the section
    // (the section is added when missing). False with the reason on failure.
    static bool Write(const QString &path, const QString &section, const QString &key,
                      const QString &value, QString &error);

    // The key the Xdebug of that major version reads for its profiler folder.
    static QString ProfilerKey(int xdebugMajor);
    // Where profiles go when php.ini names no folder: the user's cache folder.
    static QString DefaultProfilerFolder();
    // The profiler folder a php.ini names for that Xdebug, or the default one.
    // A named folder that does not exist and cannot be made gives the default,
    // which is made when it can be.
    static QString ProfilerOutputDir(const QString &phpIni, int xdebugMajor = 3);
    // The Xdebug major version the interpreter loads with that php.ini; 3 when
    // it cannot be told.
    static int XdebugMajor(const QString &php, const QString &phpIni);
    // The php.ini the interpreter reports it loads ("--ini"); empty when it names
    // none that exists or does not answer. Both wait for the child: worker threads.
    static QString LoadedConfiguration(const QString &php);
};
