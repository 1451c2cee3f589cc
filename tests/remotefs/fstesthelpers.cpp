/*
 * Shared tools for tests of file actions: a counter that tells when an action has ended, scoped
 * objects that change a global setting and undo it when they die, and a builder and a comparer for
 * trees on disk. A test hands the counter's handler to an action, then waits on the counter.
 */
#include "fstesthelpers.h"

#include "remotefs/fsftpconnectionsftp.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace fstest {

TFSActionHandler Ended::handler()
{
    auto state = m_state;
    // The lambda holds its own reference to the counter, so an action that ends after the Ended
    // object is gone still has a live place to count.
    return TFSActionHandler([state](const IFSAction &) { ++state->calls; });
}

bool Ended::wait(int timeoutMs)
{
    auto state = m_state;
    return testsupport::waitFor([state] { return state->calls > 0; }, timeoutMs);
}

ScriptedPrompt::ScriptedPrompt(QList<int> a)
{
    answers = std::move(a);
    fallback = No;
    SetFSUserPrompt(this);
}

ScriptedPrompt::~ScriptedPrompt()
{
    SetFSUserPrompt(nullptr);
}

int ScriptedPrompt::Ask(const QString &text, Buttons)
{
    return answer(text);
}

ScaledSftpTimeout::ScaledSftpTimeout()
    : m_before(TFSFtpConnectionSFTP::Timeout())
{
    TFSFtpConnectionSFTP::SetTimeout(testsupport::scaled(m_before * 1000) / 1000);
}

ScaledSftpTimeout::~ScaledSftpTimeout()
{
    TFSFtpConnectionSFTP::SetTimeout(m_before);
}

bool writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(content) == content.size();
}

// root itself is not counted: 3 folders, 5 files and depth 1 give 5 + 3 * (1 + 5) = 23.
int makeTree(const QString &root, int folders, int filesPerFolder, int depth)
{
    QDir().mkpath(root);
    int made = 0;
    for (int f = 0; f < filesPerFolder; ++f) {
        writeFile(QStringLiteral("%1/file%2.txt").arg(root).arg(f),
                  QStringLiteral("%1 #%2\n").arg(QFileInfo(root).fileName()).arg(f).repeated(f + 1).toUtf8());
        ++made;
    }
    if (depth == 0)
        return made;
    for (int d = 0; d < folders; ++d) {
        const QString sub = QStringLiteral("%1/dir%2").arg(root).arg(d);
        ++made;
        made += makeTree(sub, folders, filesPerFolder, depth - 1);
    }
    return made;
}

QString diffTrees(const QString &a, const QString &b)
{
    const auto r = testsupport::run(QStringLiteral("diff"), {QStringLiteral("-r"), a, b});
    if (r.exitCode == 0)
        return QString();
    return QString::fromUtf8(r.out + r.err) + QStringLiteral(" (exit %1)").arg(r.exitCode);
}

} // namespace fstest
