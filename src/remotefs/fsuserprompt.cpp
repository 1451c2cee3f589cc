/*
 * Passes questions from file actions to the installed prompt and gives the declining answer when
 * there is none or it throws. Both kinds of question go through one helper, which raises a flag
 * while the prompt runs. The prompt pointer and the flag are atomics, so other threads may read
 * them.
 */
#include "remotefs/fsuserprompt.h"

#include "base/velmoraerror.h"
#include "remotefs/remotefslogging.h"

#include <atomic>

namespace {
std::atomic<IFSUserPrompt *> g_prompt{nullptr};
std::atomic<bool> g_showing{false};

// Runs one question of the installed prompt; without a prompt, or when it fails, the
// question is declined.
template <typename T, typename Question> T askPrompt(T declined, Question question)
{
    // Read once, so that the null test and the call use the same pointer.
    IFSUserPrompt *prompt = g_prompt;
    if (!prompt)
        return declined;
    g_showing = true;
    T answer = declined;
    try {
        answer = question(*prompt);
    } catch (...) {
        qCWarning(lcRemoteFs) << "The question could not be asked:"
                              << ExceptionMessage(std::current_exception());
        answer = declined;
    }
    g_showing = false;
    return answer;
}
} // namespace

void SetFSUserPrompt(IFSUserPrompt *prompt)
{
    g_prompt = prompt;
}

int AskFSQuestion(const QString &text, IFSUserPrompt::Buttons buttons)
{
    // OkCancel declines with Cancel (2), the yes/no sets with No (7).
    const int declined =
        buttons == IFSUserPrompt::OkCancel ? IFSUserPrompt::Cancel : IFSUserPrompt::No;
    return askPrompt(declined, [&](IFSUserPrompt &prompt) { return prompt.Ask(text, buttons); });
}

bool AskFSPassword(const TFSPasswordQuestion &question, QString &password)
{
    password.clear();
    const auto ask = [&](IFSUserPrompt &prompt) { return prompt.AskPassword(question, password); };
    const bool given = askPrompt(false, ask);
    // Text typed before a refusal or an exception does not reach the caller.
    if (!given)
        password.clear();
    return given;
}

bool HasFSUserPrompt()
{
    return g_prompt != nullptr;
}

bool IsFSQuestionShowing()
{
    return g_showing;
}
