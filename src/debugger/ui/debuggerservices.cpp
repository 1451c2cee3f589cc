#include "debugger/ui/debuggerservices.h"

#include "debugger/ui/scriptrunner.h"

namespace {
TScriptRunner::TBrowser browserOf(IDebuggerServices::TPreviewTarget target)
{
    using T = IDebuggerServices::TPreviewTarget;
    switch (target) {
    case T::Internal:
        return TScriptRunner::Internal;
    case T::InternetExplorer:
        return TScriptRunner::InternetExplorer;
    case T::Chrome:
        return TScriptRunner::Chrome;
    case T::Firefox:
        return TScriptRunner::Firefox;
    case T::Opera:
        return TScriptRunner::Opera;
    case T::Safari:
        return TScriptRunner::Safari;
    }
    return TScriptRunner::Internal;
}
} // namespace

void TDebuggerServices::PreviewInBrowser(TPreviewTarget target)
{
    m_runner.PreviewInBrowser(browserOf(target));
}

void TDebuggerServices::PreviewLocalhost(TPreviewTarget target)
{
    m_runner.PreviewLocalhost(browserOf(target));
}
