#include "debugger/ui/debuggerservices.h"

#include "debugger/ui/scriptrunner.h"

void TDebuggerServices::PreviewInBrowser(TPreviewTarget target)
{
    switch (target) {
    case TPreviewTarget::Internal:
        m_runner.PreviewInBrowser(TScriptRunner::Internal);
        break;
    case TPreviewTarget::InternetExplorer:
        m_runner.PreviewInBrowser(TScriptRunner::InternetExplorer);
        break;
    case TPreviewTarget::Chrome:
        m_runner.PreviewInBrowser(TScriptRunner::Chrome);
        break;
    case TPreviewTarget::Firefox:
        m_runner.PreviewInBrowser(TScriptRunner::Firefox);
        break;
    case TPreviewTarget::Opera:
        m_runner.PreviewInBrowser(TScriptRunner::Opera);
        break;
    case TPreviewTarget::Safari:
        m_runner.PreviewInBrowser(TScriptRunner::Safari);
        break;
    }
}
