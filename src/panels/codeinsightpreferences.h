#pragma once

#include "codeinsight/api/codecompletionoption.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

class TSettingsStore;

// The code-insight, syntax-check, debugger-break and panel settings as their
// components take them. The components never read these settings themselves:
// the main window pushes this record into them after the preferences changed
// and when a document window is made.
struct TCodeInsightPreferences
{
    // The code explorer's node types that expand by themselves.
    enum NodeType {
        cntIncludedFiles,
        cntFunctions,
        cntVariables,
        cntConsts,
        cntClasses,
        cntInterfaces,
        cntClassImplements,
        cntInterfaceExtends,
    };
    // The debugger's exception breaks.
    enum BreakException {
        xbeWarning,
        xbeNotice,
        xbeStrictStandards,
        xbeParseError,
        xbeFatalError,
        xbeCatchableFatalError,
        xbeUnknownError,
    };
    // The parser thread's priorities, idle to time-critical.
    enum ThreadPriority {
        tpIdle,
        tpLowest,
        tpLower,
        tpNormal,
        tpHigher,
        tpHighest,
        tpTimeCritical
    };

    uint32_t CompletionOptions = 0;
    bool ShowFunctionParams = true;
    uint32_t AutoExpandNode = 0;
    bool AutoExpandOnSelect = false;
    int PhpVersion = 1;
    QString BugPrefix1, BugPrefix2, TodoPrefix1, TodoPrefix2;
    std::optional<ThreadPriority> Priority; // unset: left as it is
    int CompletionAutoTimer = 1000;
    int ThreadWaitAfterProcess = 0;
    int WaitAfterFileChange = 250;
    int SyntaxCheckInterval = 3000;
    bool PhpSyntaxCheck = true;
    QString PhpPath;
    bool HtmlCssSyntaxCheck = true;
    uint32_t BreakOnExceptions = 0;
    int HideHoldTime = 1000;
    // The settings that were damaged and took their list's default instead.
    QStringList Repaired;

    // From the stored settings; current is the code manager's completion set
    // now (its ccoDisableJsCodeHint is kept).
    static TCodeInsightPreferences FromSettings(const TSettingsStore &settings,
                                                uint32_t current = 0);
    // The nice value a priority gives a Linux thread (0 for normal).
    static int NiceValue(ThreadPriority priority);
};
