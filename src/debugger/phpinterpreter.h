#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// What a debug launch passes to the interpreter.
struct TXdebugLaunchSettings
{
    QString PhpPath = QStringLiteral("php");
    // php.ini given with -c; none when empty.
    QString IniPath;
    QString ScriptPath;
    QStringList ScriptArguments;
    // Where the engine connects back to: the listener's address and port.
    QString ClientHost = QStringLiteral("127.0.0.1");
    int ClientPort = 9000;
    // The session trigger; the engine reports it as the idekey. "nodebug" starts the
    // script with a connection the listener refuses.
    QString IdeKey = QStringLiteral("velm");
    // How long the engine tries to reach the listener; the engine's default when 0.
    int ConnectTimeoutMs = 0;
};

// The PHP interpreter the user names in the preferences: the command lines given to
// it for debug runs and the checks made on it.
class TPhpInterpreter
{
public:
    // Arguments of a debug run: the engine's settings as -d options (and the
    // extension itself when the interpreter does not load it), then the script and
    // its arguments, each one list entry.
    static QStringList DebugArguments(const TXdebugLaunchSettings &settings);
    // The calling environment plus the session trigger.
    static QProcessEnvironment DebugEnvironment(const TXdebugLaunchSettings &settings);
    // Whether "php -m" lists the debugger engine among the loaded Zend modules.
    // Asked once per program file (TPhpProbes); may wait for the program.
    static bool XdebugLoaded(const QString &phpPath);
    // The command as one line for messages: the program in double quotes, then the
    // arguments, each quoted when it holds a blank or a quote.
    static QString CommandLineText(const QString &program, const QStringList &arguments);
};
