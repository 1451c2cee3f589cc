#pragma once

#include "debugger/phpcommand.h"

#include <QString>

#include <functional>
#include <optional>

class QObject;

// What asking an interpreter program ("-v", then "-m") told. A program that
// could not be asked (missing, not starting, too slow) gives its name's guess.
struct TPhpProbeResult
{
    bool Answered = false;
    TPhpSapi Sapi = TPhpSapi::Cli;
    bool XdebugLoaded = false;
};

// The answers of interpreter programs, remembered per program file as it is on
// disk (path, modification time and size), failures included: a program is
// asked again only after it changed. Asking runs on a worker thread, so the
// window's thread never waits on a child program.
class TPhpProbes
{
public:
    // The answer for program when known; never waits and never asks.
    static std::optional<TPhpProbeResult> Cached(const QString &program);
    // The known answer, else the name's guess while the program is asked on a
    // worker; never waits.
    static TPhpProbeResult Known(const QString &program);
    // The answer, asking the program first when needed. Waits for the child:
    // worker threads only (a window-thread caller waits with WhenReady first).
    static TPhpProbeResult Get(const QString &program);
    // Calls done with the answer: at once when known, else on the application's
    // thread after a worker asked. context lives on that thread; done is never
    // called when context is gone first.
    static void WhenReady(const QString &program, QObject *context,
                          std::function<void(const TPhpProbeResult &)> done);
    // Ends the asks in flight and waits for their workers (program shutdown).
    static void AbortAll();
    // How often a program was started to be asked, and how often the
    // application's main thread waited for an ask (tests).
    static int AskCount();
    static int MainThreadWaits();
    // How long each command of an ask may take.
    static constexpr int AskTimeoutMs = 10000;
};
