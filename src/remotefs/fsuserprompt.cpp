#include "remotefs/fsuserprompt.h"

#include "base/velmoraerror.h"
#include "remotefs/remotefslogging.h"

#include <atomic>

namespace {
std::atomic<IFSUserPrompt *> g_prompt{nullptr};
std::atomic<bool> g_showing{false};
} // namespace

void SetFSUserPrompt(IFSUserPrompt *prompt)
{
    g_prompt = prompt;
}

int AskFSQuestion(const QString &text, IFSUserPrompt::Buttons buttons)
{
    IFSUserPrompt *prompt = g_prompt;
    const int declined =
        buttons == IFSUserPrompt::OkCancel ? IFSUserPrompt::Cancel : IFSUserPrompt::No;
    if (!prompt)
        return declined;
    g_showing = true;
    int answer = declined;
    try {
        answer = prompt->Ask(text, buttons);
    } catch (...) {
        // A prompt that fails declines.
        qCWarning(lcRemoteFs) << "The question could not be asked:"
                              << ExceptionMessage(std::current_exception());
        answer = declined;
    }
    g_showing = false;
    return answer;
}

bool IsFSQuestionShowing()
{
    return g_showing;
}
