/*
 * Builds the arguments and environment of a debug run and a printable form of a command. The
 * engine options come from TPhpCommandBuilder, which calls back into XdebugLoaded here, so
 * building the arguments can wait for a child program.
 */
#include "debugger/phpinterpreter.h"

#include "debugger/phpcommand.h"
#include "debugger/phpprobe.h"

QStringList TPhpInterpreter::DebugArguments(const TXdebugLaunchSettings &settings)
{
    QStringList args;
    if (!settings.IniPath.isEmpty())
        args << QStringLiteral("-c") << settings.IniPath;
    TPhpStartSettings engine;
    engine.ClientHost = settings.ClientHost;
    engine.ClientPort = settings.ClientPort;
    engine.ConnectTimeoutMs = settings.ConnectTimeoutMs;
    // These must stand before the script, because php hands whatever follows the script's name to
    // the script.
    args << TPhpCommandBuilder::EngineOptions(settings.PhpPath, QStringLiteral("debug"), engine);
    args << settings.ScriptPath << settings.ScriptArguments;
    return args;
}

QProcessEnvironment TPhpInterpreter::DebugEnvironment(const TXdebugLaunchSettings &settings)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDEBUG_SESSION"), settings.IdeKey);
    // A trigger or configuration inherited from the caller must not redirect the run.
    env.remove(QStringLiteral("XDEBUG_CONFIG"));
    // Xdebug lets this variable override xdebug.mode, so an inherited value would beat the -d
    // option.
    env.remove(QStringLiteral("XDEBUG_MODE"));
    return env;
}

bool TPhpInterpreter::XdebugLoaded(const QString &phpPath)
{
    return TPhpProbes::Get(phpPath).XdebugLoaded;
}

QString TPhpInterpreter::CommandLineText(const QString &program, const QStringList &arguments)
{
    QString text = QLatin1Char('"') + program + QLatin1Char('"');
    for (const QString &arg : arguments) {
        text += QLatin1Char(' ');
        // An empty argument is quoted to stay visible. The argument a "b" is written as "a \"b\"".
        if (arg.contains(QLatin1Char(' ')) || arg.contains(QLatin1Char('"')) || arg.isEmpty())
            text += QLatin1Char('"') +
                    QString(arg).replace(QLatin1Char('"'), QLatin1String("\\\"")) +
                    QLatin1Char('"');
        else
            text += arg;
    }
    return text;
}
