#pragma once

#include "base/processheap.h"

#include <QApplication>
#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <memory>

// The entry point the benchmark programs share. Programs that measure editors get a
// QApplication on the offscreen platform (unless QT_QPA_PLATFORM says otherwise);
// registerCases adds the cases that are only known at run time.
enum class TBenchApplication { Core, Gui };

inline int RunBenchmarks(int argc, char **argv, TBenchApplication kind,
                         void (*registerCases)() = nullptr)
{
    // The heap as the program sets it up.
    TuneProcessHeap();
    std::unique_ptr<QCoreApplication> app;
    if (kind == TBenchApplication::Gui) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    if (registerCases)
        registerCases();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
