#pragma once

// A program restarted on one settings folder with documents from one FTP login: the real
// main window with the remote files' part, an FTP server on loopback holding two files,
// and answers to the password question and message boxes.
#include "app/ui/documenttabs.h"
#include "app/ui/mainchildform.h"
#include "app/ui/mainform.h"
#include "base/ftpurl.h"
#include "base/passwordcipher.h"
#include "base/programfolders.h"
#include "platform/ui/editorcontrol.h"
#include "remotefs/fsactionexecutor.h"
#include "remotefs/fsremoteconnection.h"
#include "remotefs/ui/registerremotefspart.h"

#include "remotepeers.h"
#include "testsupport.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>
#include <QUuid>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace restarttest {

// The texts a password question shows the user, a line each: whose login, the address,
// and the keyring's note when it shows.
inline QString questionText(const QWidget &ask)
{
    QStringList lines;
    if (const auto *login = ask.findChild<QLabel *>("lblLogin"))
        lines << login->text();
    if (const auto *address = ask.findChild<QTextEdit *>("edAddress"))
        lines << address->toPlainText();
    if (const auto *kept = ask.findChild<QLabel *>("lblKept"); kept && kept->isVisibleTo(&ask))
        lines << kept->text();
    return lines.join('\n');
}

// Answers the password question and the message boxes as they come, and keeps what they
// said.
class LoginAnswers
{
public:
    QStringList questions;
    QStringList boxes;
    QString password;    // typed into the password question
    bool accept = false; // OK, else Cancel
    // Looks at each question once the password is typed, before it is answered; asked again
    // at the next tick while it returns false (the window is not placed yet).
    std::function<bool(QDialog &)> look;

    LoginAnswers()
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            QWidget *modal = QApplication::activeModalWidget();
            if (auto *box = qobject_cast<QMessageBox *>(modal)) {
                boxes << box->text();
                box->buttons().first()->click();
            } else if (auto *ask = qobject_cast<QDialog *>(modal);
                       ask && ask->objectName() == "dlgRemotePassword") {
                // The one entry of the question, and its typing hidden.
                const QList<QLineEdit *> entries = ask->findChildren<QLineEdit *>();
                if (entries.size() != 1) {
                    ADD_FAILURE() << entries.size() << " entries in the password question";
                    ask->reject();
                    return;
                }
                EXPECT_EQ(entries[0]->echoMode(), QLineEdit::Password);
                entries[0]->setText(password);
                if (look && !look(*ask))
                    return;
                questions << questionText(*ask);
                if (accept)
                    ask->accept();
                else
                    ask->reject();
            }
        });
        m_timer.start(20);
    }

private:
    QTimer m_timer;
};

class RestartedProgram
{
public:
    ~RestartedProgram()
    {
        if (form)
            exit();
    }
    // The server with the login "web" and two files, x.php and y.php, in /www.
    bool startServer()
    {
        testsupport::writeFile(serverRoot.filePath("www/x.php"), "<?php echo 'x';\n");
        testsupport::writeFile(serverRoot.filePath("www/y.php"), "<?php echo 'y';\n");
        if (!server.start(serverRoot.path(), "web", password))
            return false;
        entry = QStringLiteral("ftp://web@127.0.0.1:%1").arg(server.port());
        return true;
    }
    // The address of a file on the server as the window names it (no password).
    QString address(const char *file) const
    {
        return entry + QStringLiteral("/www/") + QLatin1String(file);
    }
    // What a document of the file shows once it is open.
    QString opened(const char *file) const
    {
        return address(file) + QStringLiteral(" <?php echo '") + QLatin1String(file).left(1) +
               QStringLiteral("';\n");
    }
    void start(const QStringList &commandLine = {})
    {
        form = std::make_unique<TMainForm>(program.path());
        RegisterRemoteFsPart(*form);
        if (moreParts)
            moreParts(*form);
        form->Create(commandLine);
        form->show();
        lastOpenedFiles = QDir(SettingsFolder).filePath("LastOpenedFiles.txt");
    }
    // File > Exit, and the program ends: its window, its file actions (failed ones stay
    // listed while it runs) and so its connections, which would otherwise lend their
    // passwords to the next start.
    void exit()
    {
        form->findChild<QAction *>("MenuItemFileExit")->trigger();
        EXPECT_FALSE(form->isVisible());
        form.reset();
        TFSActionExecutor::Shutdown();
        EXPECT_TRUE(testsupport::waitFor(
            [] { return TFSRemoteConnection::GetOpenConnections().isEmpty(); }));
    }
    // What the last session leaves: these files open, without their password.
    void leaveOpen(const QStringList &addresses)
    {
        start();
        exit();
        testsupport::writeFile(lastOpenedFiles, (addresses.join('\n') + '\n').toUtf8());
    }
    QStringList documentTexts() const
    {
        QStringList texts;
        for (TMainChildForm *doc : form->Documents->Documents())
            texts << doc->GetDocumentPath() + " " + doc->EditMemo->allText();
        return texts;
    }
    // The files of the program's folder that hold the password in any form the program
    // could write it (the cipher is the running window's).
    QStringList filesHoldingThePassword() const
    {
        const QList<QByteArray> forms = {password.toUtf8(), HexEncode(password.toUtf8()).toUtf8(),
                                         EncodeFtpPassword(password).toUtf8()};
        QStringList holding;
        QDirIterator it(program.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            const QByteArray text = testsupport::readFile(file);
            for (const QByteArray &secret : forms)
                if (text.contains(secret))
                    holding << file;
        }
        return holding;
    }

    const QString password = QUuid::createUuid().toString(QUuid::Id128);
    QTemporaryDir serverRoot;
    QTemporaryDir program;
    peers::FtpServer server;
    QString entry; // the login as the keyring names it
    QString lastOpenedFiles;
    // Parts the window gets besides the remote files' (the projects').
    std::function<void(TMainForm &)> moreParts;
    std::unique_ptr<TMainForm> form;
};

} // namespace restarttest
