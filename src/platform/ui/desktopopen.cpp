#include "platform/ui/desktopopen.h"

#include "platform/ui/messagebox.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QProcess>
#include <QTimer>
#include <QWidget>

#include <memory>

namespace {
// An opener still running after this long has handed the target to a program (a
// browser waited for in the foreground): how that program ends later is its own affair.
constexpr qint64 kOpenerAnswersMs = 15000;
} // namespace

namespace DesktopOpen {

QString FailureText(const QString &target, int exitCode, const QString &output)
{
    QString cause;
    switch (exitCode) {
    case 1:
        cause = QStringLiteral("the desktop's opener did not understand the request");
        break;
    case 2:
        cause = QStringLiteral("it does not exist");
        break;
    case 3:
        cause = QStringLiteral("the desktop has no program set to open it");
        break;
    case 4:
        cause = QStringLiteral("the program set to open it failed");
        break;
    default:
        cause = exitCode < 0
                    ? QStringLiteral("the desktop's opener xdg-open cannot be run "
                                     "(it comes with the package xdg-utils)")
                    : QStringLiteral("the desktop's opener ended with code %1").arg(exitCode);
    }
    QString text = QStringLiteral("\"%1\" could not be opened: %2.").arg(target, cause);
    const QString said = output.trimmed();
    if (!said.isEmpty())
        text += QStringLiteral("\n\n") + said;
    return text;
}

bool Open(const QString &target, QWidget *fallback)
{
    auto *opener = new QProcess(QCoreApplication::instance());
    QPointer<QWidget> owner(fallback);
    auto started = std::make_shared<QElapsedTimer>();
    started->start();
    QObject::connect(opener, &QProcess::finished, opener,
                     [opener, target, owner, started](int code, QProcess::ExitStatus status) {
                         const QString output =
                             QString::fromLocal8Bit(opener->readAllStandardError());
                         opener->deleteLater();
                         if ((status == QProcess::NormalExit && code == 0) ||
                             started->elapsed() > kOpenerAnswersMs)
                             return;
                         // Told once the opener's call is over, never inside it.
                         QTimer::singleShot(0, [target, owner, output, code] {
                             MessageBox::Warning(FailureText(target, code, output), owner);
                         });
                     });
    // The target is one argument, never a shell line: it may hold any character.
    opener->setProcessChannelMode(QProcess::SeparateChannels);
    opener->setStandardOutputFile(QProcess::nullDevice());
    opener->start(QStringLiteral("xdg-open"), {target});
    if (opener->waitForStarted(5000))
        return true;
    delete opener;
    MessageBox::Warning(FailureText(target, -1, QString()), fallback);
    return false;
}

bool OpenUrl(const QUrl &url, QWidget *fallback)
{
    return Open(url.isLocalFile() ? url.toLocalFile() : url.toString(), fallback);
}

} // namespace DesktopOpen
