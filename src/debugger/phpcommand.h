#pragma once

#include "debugger/api/phpcommandline.h"

#include <QString>
#include <QStringList>

// What every kind of start takes; a kind reads only what it needs.
struct TPhpStartSettings
{
    // The interpreter program; empty means "php" on the search path.
    QString Interpreter;
    // php.ini given with -c; left out when empty or not a file.
    QString IniPath;
    QString ScriptPath;
    // The request arguments as a query text ("id=5&x=1"); empty for none.
    QString QueryText;
    QString WorkingDirectory;
    // php-cli only: the script that fills $_GET from the query text before the
    // user's script runs (see QueryPrependScript). Without it the CLI run gets
    // the query text in $argv only.
    QString QueryPrependFile;
    // The debugger engine's listener and session trigger (debug and profiler runs).
    QString ClientHost = QStringLiteral("127.0.0.1");
    int ClientPort = 9000;
    QString IdeKey = QStringLiteral("velm");
    int ConnectTimeoutMs = 0;
    // Where the profiler writes its files.
    QString ProfilerOutputDir;
};

// The server API an interpreter program was built for.
enum class TPhpSapi { Cli, Cgi };

// Builds every interpreter start of the program: lint, syntax check, run and
// preview, debug, run without the debugger and profiler runs. The mapping of
// the debugger engine's settings (Xdebug 3: xdebug.mode, start_with_request,
// client_host/port, output_dir and the XDEBUG_SESSION/XDEBUG_PROFILE
// triggers) lives only here.
//
// php-cli and php-cgi both work. php-cgi gets -q, so its output never starts
// with header lines, and it turns the arguments after the script into its
// query string itself. php-cli has no query string: the query text goes into
// the environment (VELMORA_QUERY_STRING) and the prepend script parses it into
// $_GET and $_REQUEST.
class TPhpCommandBuilder
{
public:
    static QString Program(const QString &interpreter);
    // The server API "-v" names, asked once per program file (TPhpProbes). May
    // wait for the program: a window-thread caller waits with
    // TPhpProbes::WhenReady before building a command.
    static TPhpSapi Sapi(const QString &program);

    // -l on a file; what the background checks and the Syntax Check command run.
    static TPhpCommand Lint(const TPhpStartSettings &settings);
    // A run of the script; its output is the page. Runs and previews differ only
    // in the interpreter settings the caller passes.
    static TPhpCommand Run(const TPhpStartSettings &settings);
    // A run with the debugger engine connecting to the listener.
    static TPhpCommand Debug(const TPhpStartSettings &settings);
    // A run with the debugger engine switched off, so nothing connects.
    static TPhpCommand NoDebug(const TPhpStartSettings &settings);
    // A debug run that also writes a profile into ProfilerOutputDir.
    static TPhpCommand Profile(const TPhpStartSettings &settings);

    // The built-in web server on 127.0.0.1:port serving root (loopback only).
    // A php-cgi program has no server: the "php" beside it or on the path serves.
    static TPhpCommand Server(const TPhpStartSettings &settings, const QString &root, int port);

    // The text of the prepend script for php-cli query texts.
    static QByteArray QueryPrependScript();
    // The name of the environment variable that carries the query text.
    static QString QueryVariable();

    // The engine's settings for a mode ("debug", "debug,profile", "off") as -d
    // options, with the extension itself when the program does not load it.
    static QStringList EngineOptions(const QString &program, const QString &mode,
                                     const TPhpStartSettings &settings);

private:
    // The interpreter, environment, folder and leading arguments every start shares.
    static TPhpCommand start(const TPhpStartSettings &settings, TPhpSapi &sapi, bool wait = true);
    static QStringList head(const TPhpStartSettings &settings, TPhpSapi sapi);
    static void addScript(TPhpCommand &command, const TPhpStartSettings &settings, TPhpSapi sapi);
    static QProcessEnvironment baseEnvironment();
};
