#pragma once

// The window with every part, registered in the order the program registers them
// (main.cpp). For window tests that link every part.
#include "app/api/mainwindowhost.h"
#include "authoring/ui/registerauthoringpart.h"
#include "codeinsight/ui/registercodeinsightpart.h"
#include "debugger/ui/registerdebuggerpart.h"
#include "panels/ui/registerpanelspart.h"
#include "projects/ui/registerprojectspart.h"
#include "remotefs/ui/registerremotefspart.h"
#include "tools/ui/registertoolspart.h"
#include "weblang/ui/registerweblangpart.h"

namespace testsupport {

inline void RegisterEveryPart(IMainWindowHost &host)
{
    RegisterRemoteFsPart(host);
    RegisterWebLangPart(host);
    RegisterCodeInsightPart(host);
    RegisterDebuggerPart(host);
    RegisterProjectsPart(host);
    RegisterToolsPart(host);
    RegisterAuthoringPart(host);
    RegisterPanelsPart(host);
}

} // namespace testsupport
