#include "debugger/phpcommand.h"

#include "debugger/phpinterpreter.h"
#include "debugger/phpprobe.h"

#include <QFileInfo>

namespace {
QString opt(const char *text)
{
    return QString::fromLatin1(text);
}
} // namespace

QString TPhpCommandBuilder::Program(const QString &interpreter)
{
    const QString trimmed = interpreter.trimmed();
    return trimmed.isEmpty() ? QStringLiteral("php") : trimmed;
}

TPhpSapi TPhpCommandBuilder::Sapi(const QString &program)
{
    return TPhpProbes::Get(program).Sapi;
}

QProcessEnvironment TPhpCommandBuilder::baseEnvironment()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // A trigger or engine setting inherited from the caller must not change the run.
    for (const char *name :
         {"XDEBUG_CONFIG", "XDEBUG_MODE", "XDEBUG_SESSION", "XDEBUG_PROFILE", "XDEBUG_TRIGGER",
          "QUERY_STRING", "REQUEST_METHOD", "GATEWAY_INTERFACE", "VELMORA_QUERY_STRING"})
        env.remove(QLatin1String(name));
    return env;
}

QStringList TPhpCommandBuilder::head(const TPhpStartSettings &settings, TPhpSapi sapi)
{
    QStringList args;
    // php-cgi prints its header lines unless told to be quiet.
    if (sapi == TPhpSapi::Cgi)
        args << opt("-q");
    if (!settings.IniPath.isEmpty() && QFileInfo(settings.IniPath).isFile())
        args << opt("-c") << settings.IniPath;
    return args;
}

void TPhpCommandBuilder::addScript(TPhpCommand &command, const TPhpStartSettings &settings,
                                   TPhpSapi sapi)
{
    // An absolute path never reads as an option, whatever the file is called.
    const QString script = QFileInfo(settings.ScriptPath).absoluteFilePath();
    command.Arguments << opt("-f") << script;
    const QString query = settings.QueryText;
    if (query.isEmpty())
        return;
    if (sapi == TPhpSapi::Cgi) {
        // php-cgi joins the arguments after the script into its query string.
        // A leading "-" would be read as an option; "&" first keeps the query
        // the same (an empty pair is skipped).
        command.Arguments << (query.startsWith(QLatin1Char('-')) ? QLatin1Char('&') + query
                                                                 : query);
        return;
    }
    // php-cli: after "--" nothing is an option; the script sees the text in $argv,
    // and the prepend script fills $_GET from the environment.
    command.Arguments << opt("--") << query;
    command.Environment.insert(QueryVariable(), query);
    if (!settings.QueryPrependFile.isEmpty()) {
        command.Arguments.insert(command.Arguments.indexOf(opt("-f")), opt("-d"));
        command.Arguments.insert(command.Arguments.indexOf(opt("-f")),
                                 opt("auto_prepend_file=") + settings.QueryPrependFile);
    }
}

QStringList TPhpCommandBuilder::EngineOptions(const QString &program, const QString &mode,
                                              const TPhpStartSettings &settings)
{
    QStringList args;
    if (mode != QLatin1String("off") && !TPhpInterpreter::XdebugLoaded(program))
        args << opt("-d") << opt("zend_extension=xdebug.so");
    args << opt("-d") << opt("xdebug.mode=") + mode;
    if (mode == QLatin1String("off"))
        return args;
    args << opt("-d") << opt("xdebug.start_with_request=trigger") << opt("-d")
         << opt("xdebug.client_host=") + settings.ClientHost << opt("-d")
         << opt("xdebug.client_port=") + QString::number(settings.ClientPort);
    if (settings.ConnectTimeoutMs > 0) {
        args << opt("-d")
             << opt("xdebug.connect_timeout_ms=") + QString::number(settings.ConnectTimeoutMs);
    }
    return args;
}

TPhpCommand TPhpCommandBuilder::start(const TPhpStartSettings &settings, TPhpSapi &sapi, bool wait)
{
    TPhpCommand command;
    command.Program = Program(settings.Interpreter);
    command.Environment = baseEnvironment();
    command.WorkingDirectory = settings.WorkingDirectory;
    sapi = wait ? Sapi(command.Program) : TPhpProbes::Known(command.Program).Sapi;
    command.Arguments = head(settings, sapi);
    return command;
}

TPhpCommand TPhpCommandBuilder::Lint(const TPhpStartSettings &settings)
{
    // Background checks build this on the window's thread: the name's guess
    // stands in until the program has been asked.
    TPhpSapi sapi;
    TPhpCommand command = start(settings, sapi, false);
    // Errors printed once, as plain text, where the output is read, whatever the
    // php.ini says (Debian's logs them to stderr and displays none).
    command.Arguments << opt("-d") << opt("display_errors=stdout") << opt("-d")
                      << opt("log_errors=0") << opt("-d") << opt("html_errors=0") << opt("-l")
                      << opt("-f") << QFileInfo(settings.ScriptPath).absoluteFilePath();
    return command;
}

TPhpCommand TPhpCommandBuilder::Run(const TPhpStartSettings &settings)
{
    TPhpSapi sapi;
    TPhpCommand command = start(settings, sapi);
    addScript(command, settings, sapi);
    return command;
}

TPhpCommand TPhpCommandBuilder::NoDebug(const TPhpStartSettings &settings)
{
    TPhpSapi sapi;
    TPhpCommand command = start(settings, sapi);
    command.Arguments << EngineOptions(command.Program, opt("off"), settings);
    addScript(command, settings, sapi);
    return command;
}

TPhpCommand TPhpCommandBuilder::Debug(const TPhpStartSettings &settings)
{
    TPhpSapi sapi;
    TPhpCommand command = start(settings, sapi);
    command.Environment.insert(opt("XDEBUG_SESSION"), settings.IdeKey);
    command.Arguments << EngineOptions(command.Program, opt("debug"), settings);
    addScript(command, settings, sapi);
    return command;
}

TPhpCommand TPhpCommandBuilder::Profile(const TPhpStartSettings &settings)
{
    TPhpSapi sapi;
    TPhpCommand command = start(settings, sapi);
    // Both triggers: the session for the listener, the profile for the profiler.
    command.Environment.insert(opt("XDEBUG_SESSION"), settings.IdeKey);
    command.Environment.insert(opt("XDEBUG_PROFILE"), opt("1"));
    command.Arguments << EngineOptions(command.Program, opt("debug,profile"), settings);
    // Xdebug 3 reads output_dir (profiler_output_dir is gone). The time in
    // microseconds keeps a new file from taking an old file's name.
    if (!settings.ProfilerOutputDir.isEmpty())
        command.Arguments << opt("-d") << opt("xdebug.output_dir=") + settings.ProfilerOutputDir;
    command.Arguments << opt("-d") << opt("xdebug.profiler_output_name=cachegrind.out.%u.%p");
    addScript(command, settings, sapi);
    return command;
}

TPhpCommand TPhpCommandBuilder::Server(const TPhpStartSettings &settings, const QString &root,
                                       int port)
{
    TPhpCommand command;
    command.Program = Program(settings.Interpreter);
    if (TPhpProbes::Known(command.Program).Sapi == TPhpSapi::Cgi) {
        const QFileInfo cgi(command.Program);
        const QString beside = cgi.absolutePath() + QStringLiteral("/php");
        command.Program =
            cgi.isAbsolute() && QFileInfo(beside).isExecutable() ? beside : QStringLiteral("php");
    }
    command.Environment = baseEnvironment();
    command.WorkingDirectory = root;
    TPhpStartSettings plain = settings;
    command.Arguments = head(plain, TPhpSapi::Cli);
    command.Arguments << opt("-S") << opt("127.0.0.1:") + QString::number(port) << opt("-t")
                      << root;
    return command;
}

QString TPhpCommandBuilder::QueryVariable()
{
    return QStringLiteral("VELMORA_QUERY_STRING");
}

QByteArray TPhpCommandBuilder::QueryPrependScript()
{
    return QByteArrayLiteral(
        "<?php\n"
        "// Written by Velmora: fills $_GET from the arguments of a command-line run.\n"
        "if (PHP_SAPI === 'cli' && ($q = getenv('VELMORA_QUERY_STRING')) !== false) {\n"
        "    parse_str($q, $_GET);\n"
        "    $_REQUEST = $_GET + $_REQUEST;\n"
        "    $_SERVER['QUERY_STRING'] = $q;\n"
        "}\n"
        "unset($q);\n");
}
