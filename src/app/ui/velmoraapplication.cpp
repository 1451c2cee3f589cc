/*
 * Turns exceptions from event handlers into messages and connects the program's busy state to the
 * wait cursor. Events pass through notify, which hands the text of whatever was thrown to
 * HandleError, and the current error mode decides between a dialog and the log.
 */
#include "app/ui/velmoraapplication.h"

#include "app/applogging.h"
#include "base/busycursor.h"
#include "base/velmoraerror.h"
#include "platform/ui/messagebox.h"

#include <QGuiApplication>

#include <QMessageBox>

#include <csignal>

#include <exception>

TVelmoraApplication::TVelmoraApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
    // A file-size limit makes a write fail with its reason instead of ending the
    // program with the user's text unsaved.
    std::signal(SIGXFSZ, SIG_IGN);
    // Long work anywhere in the program shows the wait cursor.
    TBusyCursor::SetHandler([](bool busy) {
        // Qt keeps override cursors on a stack, so each call with true needs a matching one with
        // false, or the wait cursor stays.
        if (busy)
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QGuiApplication::restoreOverrideCursor();
    });
}

bool TVelmoraApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const EVelmoraError &e) {
        HandleError(e.Message());
    } catch (const std::exception &e) {
        HandleError(QString::fromUtf8(e.what()));
    } catch (...) {
        HandleError(QStringLiteral("Unknown error"));
    }
    // Reached only after an exception; false reports the event as not handled, and the event loop
    // goes on.
    return false;
}

void TVelmoraApplication::HandleError(const QString &message)
{
    switch (m_mode) {
    case ErrorMode::Silent:
        // No dialog appears in this mode, but the message still reaches the log.
        qCWarning(lcApp) << "An event handler failed:" << message;
        return;
    case ErrorMode::Splash:
        MessageBox::Show(QMessageBox::Critical, QStringLiteral("ERROR: ") + message,
                         QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore,
                         QMessageBox::NoButton);
        return;
    case ErrorMode::Report:
        MessageBox::Critical(message);
        return;
    }
}
