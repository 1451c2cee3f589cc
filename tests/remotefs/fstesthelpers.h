#pragma once

#include "remotefs/fsaction.h"
#include "remotefs/fsuserprompt.h"
#include "scriptedanswers.h"

#include <QList>
#include <QString>
#include <QTemporaryDir>

#include <atomic>
#include <memory>

namespace fstest {

// Knows when the action it was given to has announced its end.
class Ended
{
public:
    TFSActionHandler handler();
    // Runs the event loop until the end was announced.
    bool wait(int timeoutMs = 30000);
    int calls() const { return m_state->calls; }

private:
    struct State
    {
        std::atomic<int> calls{0};
    };
    std::shared_ptr<State> m_state = std::make_shared<State>();
};

// Answers the file actions' questions from a script (No once it runs out) and keeps what
// was asked; installed while it lives.
class ScriptedPrompt : public IFSUserPrompt, public testsupport::ScriptedAnswers<int>
{
public:
    explicit ScriptedPrompt(QList<int> answers = {});
    ~ScriptedPrompt() override;
    int Ask(const QString &text, Buttons buttons) override;
};

// While it lives, SFTP connections opened wait for each answer of a server as much longer
// than the program's time-out as every test wait is (testsupport::timeoutScale()): a
// loaded machine slows the server and the client alike.
class ScaledSftpTimeout
{
public:
    ScaledSftpTimeout();
    ~ScaledSftpTimeout();
    ScaledSftpTimeout(const ScaledSftpTimeout &) = delete;
    ScaledSftpTimeout &operator=(const ScaledSftpTimeout &) = delete;

private:
    int m_before;
};

// Writes a file (with parents); returns success.
bool writeFile(const QString &path, const QByteArray &content);

// Makes a tree of folders and files under root; returns the number of entries made.
int makeTree(const QString &root, int folders, int filesPerFolder, int depth);

// Runs "diff -r a b"; empty text when they are the same, else diff's output.
QString diffTrees(const QString &a, const QString &b);

} // namespace fstest
