#include "app/document/localdocumentfile.h"
#include "app/ui/documenttabs.h"
#include "app/ui/mainchildform.h"
#include "app/ui/mainform.h"
#include "platform/ui/editorcontrol.h"
#include "remotefs/fsremoteconnection.h"
#include "remotefs/fsuserprompt.h"
#include "remotefs/ui/registerremotefspart.h"

#include "modalanswer.h"
#include "remotepeers.h"
#include "tests/app/scriptedprompts.h"
#include "testsupport.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <csignal>
#include <cstdio>

#include <gtest/gtest.h>

namespace {
// Presses the button of the message box that will show next.
void pressNextBox(QMessageBox::StandardButton button, QString *text)
{
    QTimer::singleShot(0, [button, text] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        *text = box->text();
        box->button(button)->click();
    });
}

// The document questions a test scripts, for the span of the test.
struct RemoteExitPrompts : ScriptedPrompts
{
    RemoteExitPrompts() { TMainChildForm::SetPrompts(this); }
    ~RemoteExitPrompts() { TMainChildForm::SetPrompts(nullptr); }
};
} // namespace

// In the real window remote names open as remote documents, and the file
// actions' questions reach the user as message boxes, the user's answer going
// back; without the window every question is declined again.
TEST(RegisterRemoteFsPart, RemoteDocumentsAndQuestionsReachTheUser)
{
    QTemporaryDir dir;
    auto form = std::make_unique<TMainForm>(dir.path());
    RegisterRemoteFsPart(*form);
    EXPECT_NE(DocumentFiles::ForName("sftp://user@127.0.0.1:22/tmp/a.php"), nullptr);

    struct Case
    {
        IFSUserPrompt::Buttons buttons;
        QMessageBox::StandardButton press;
        int answer;
    };
    const Case cases[] = {
        {IFSUserPrompt::OkCancel, QMessageBox::Ok, IFSUserPrompt::Ok},
        {IFSUserPrompt::OkCancel, QMessageBox::Cancel, IFSUserPrompt::Cancel},
        {IFSUserPrompt::YesNo, QMessageBox::Yes, IFSUserPrompt::Yes},
        {IFSUserPrompt::YesNoToAllYesToAll, QMessageBox::NoToAll, IFSUserPrompt::NoToAll},
        {IFSUserPrompt::YesNoToAllYesToAll, QMessageBox::YesToAll, IFSUserPrompt::YesToAll},
    };
    for (const Case &c : cases) {
        QString shown;
        pressNextBox(c.press, &shown);
        EXPECT_EQ(AskFSQuestion("Overwrite \"a.php\"?", c.buttons), c.answer);
        EXPECT_EQ(shown, "Overwrite \"a.php\"?");
    }

    form.reset();
    EXPECT_EQ(DocumentFiles::ForName("sftp://user@127.0.0.1:22/tmp/a.php"), nullptr);
    EXPECT_EQ(AskFSQuestion("Continue?", IFSUserPrompt::OkCancel), IFSUserPrompt::Cancel);
}

// Exit with a modified remote document: Yes saves it on the server before the program
// ends; a save the server refuses stops the exit, the document and its text kept.
TEST(RemoteDocumentExit, YesSavesOnTheServerFirstAndARefusedSaveStopsTheExit)
{
    QTemporaryDir serverRoot;
    peers::FtpServer server;
    ASSERT_TRUE(server.start(serverRoot.path(), "velm", "s3cret-pw"))
        << server.log().toStdString();
    RemoteExitPrompts prompts;
    struct Row
    {
        const char *name;
        bool refused; // a folder stands where the file was: the server refuses the upload
        bool exits;
    };
    const Row rows[] = {
        {"yes saves on the server and exits", false, true},
        {"a refused save stops the exit", true, false},
    };
    int n = 0;
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        QTemporaryDir program;
        auto form = std::make_unique<TMainForm>(program.path());
        RegisterRemoteFsPart(*form);
        form->Create({});
        form->show();
        const QString folder = QStringLiteral("www%1").arg(n++);
        const QString onServer = serverRoot.filePath(folder + "/index.php");
        QDir(serverRoot.path()).mkpath(folder);
        testsupport::writeFile(onServer, "<?php\n");
        form->OpenFile(QStringLiteral("ftp://velm:s3cret-pw@127.0.0.1:%1/%2/index.php")
                           .arg(server.port())
                           .arg(folder));
        ASSERT_TRUE(testsupport::waitFor([&] { return form->Documents->count() == 1; }, 30000))
            << server.log().toStdString();
        TMainChildForm *doc = form->ActiveDocument();
        ASSERT_TRUE(doc->GetDocumentPath().startsWith("ftp://velm@127.0.0.1:"));
        doc->EditMemo->insertAtCaret("// remote\n");
        if (r.refused) {
            ASSERT_TRUE(QFile::remove(onServer) && QDir().mkdir(onServer));
        }
        prompts.saveChanges.answers = {IDocumentPrompts::Answer::Yes};
        prompts.saveChanges.fallback = IDocumentPrompts::Answer::Cancel;
        prompts.saveChanges.asked.clear();
        prompts.errors.clear();
        // No box of the file actions may come: one would be answered and kept here.
        QStringList boxes;
        testsupport::ModalAnswer<QMessageBox> box([&boxes](QMessageBox *b) {
            boxes << b->text();
            b->reject();
        });

        // What the server holds when the window says it has closed.
        QByteArray atClose;
        bool closed = false;
        QObject closeWatch; // goes before the two above
        QObject::connect(form.get(), &TMainForm::Closed, &closeWatch, [&] {
            closed = true;
            atClose = testsupport::readFile(onServer);
        });

        form->findChild<QAction *>("MenuItemFileExit")->trigger();
        EXPECT_EQ(prompts.saveChanges.asked.size(), 1);
        if (r.exits) {
            EXPECT_TRUE(testsupport::waitFor([&] { return closed; }, 30000));
            EXPECT_FALSE(form->isVisible());
            EXPECT_EQ(atClose, "// remote\n<?php\n");
            EXPECT_TRUE(prompts.errors.isEmpty()) << prompts.errors.join('\n').toStdString();
        } else {
            ASSERT_TRUE(testsupport::waitFor([&] { return doc->PendingSaves == 0; }, 30000));
            testsupport::waitFor([] { return false; }, 200);
            EXPECT_TRUE(form->isVisible());
            ASSERT_EQ(form->Documents->count(), 1);
            EXPECT_EQ(doc->EditMemo->allText(), "// remote\n<?php\n");
            EXPECT_TRUE(doc->Modified());
            EXPECT_FALSE(closed);
            // Said once, in words, in the document's own message; nothing of the new text
            // is left beside the folder.
            ASSERT_EQ(prompts.errors.size(), 1);
            EXPECT_EQ(prompts.errors[0],
                      "Saving index.php to 127.0.0.1 failed: the server refused the operation");
            EXPECT_EQ(QDir(serverRoot.filePath(folder))
                          .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                      QStringList({"index.php"}));
            prompts.saveChanges.always(IDocumentPrompts::Answer::No);
            form->Documents->CloseAll();
        }
        EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
        form.reset();
    }
}

// The progress window of a remote save has a Cancel: with the server stalled in the
// middle of the upload it ends the save at once, rather than when the server is given up;
// the document stays modified and the server's file as it was, and the temporary upload
// goes once the server answers again, with the next remote operation.
TEST(RemoteDocumentSave, CancelInTheProgressWindowEndsAStalledSave)
{
    QTemporaryDir serverRoot;
    ASSERT_TRUE(QDir(serverRoot.path()).mkpath("www"));
    const QString onServer = serverRoot.filePath("www/index.php");
    const QString temp =
        serverRoot.filePath("www/" + TFSRemoteConnection::SaveTempName("index.php"));
    testsupport::writeFile(onServer, "<?php\n");
    testsupport::writeFile(serverRoot.filePath("www/other.php"), "<?php other;\n");
    peers::FtpServer server;
    ASSERT_TRUE(server.start(serverRoot.path(), "velm", "s3cret-pw", 64 * 1024))
        << server.log().toStdString();
    RemoteExitPrompts prompts;
    prompts.saveChanges.always(IDocumentPrompts::Answer::No);
    QTemporaryDir program;
    auto form = std::make_unique<TMainForm>(program.path());
    RegisterRemoteFsPart(*form);
    form->Create({});
    form->show();
    const QString address =
        QStringLiteral("ftp://velm:s3cret-pw@127.0.0.1:%1/www/").arg(server.port());
    form->OpenFile(address + "index.php");
    ASSERT_TRUE(testsupport::waitFor([&] { return form->Documents->count() == 1; }, 30000))
        << server.log().toStdString();
    TMainChildForm *doc = form->ActiveDocument();
    // Many seconds of upload at the server's pace, in lines the editor lays out quickly on a
    // busy machine.
    doc->EditMemo->insertAtCaret((QString(79, QLatin1Char('x')) + "\n").repeated(16 * 1024));
    doc->actSave();

    QProgressDialog *progress = nullptr;
    ASSERT_TRUE(testsupport::waitFor([&] {
        // The busy window belongs to the main window, shared by the work running in it.
        progress = doc->window()->findChild<QProgressDialog *>("TaskProgressDialog");
        return progress && progress->isVisible();
    }));
    ASSERT_TRUE(testsupport::waitFor([&] { return QFileInfo(temp).size() > 16 * 1024; }, 60000))
        << server.log().toStdString();
    ASSERT_EQ(::kill(pid_t(server.pid()), SIGSTOP), 0);
    auto *cancel = progress->findChild<QPushButton *>();
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(cancel->text(), "Cancel");
    QElapsedTimer cancelled;
    cancelled.start();
    cancel->click();
    // The server would be given up after a minute of silence.
    const bool endedSoon = testsupport::waitFor([&] { return doc->PendingSaves == 0; }, 15000);
    ::kill(pid_t(server.pid()), SIGCONT);
    ASSERT_TRUE(endedSoon);
    std::printf("the stalled save ended %lld ms after Cancel\n",
                static_cast<long long>(cancelled.elapsed()));
    EXPECT_TRUE(doc->Modified());
    ASSERT_EQ(prompts.errors.size(), 1);
    EXPECT_TRUE(prompts.errors[0].contains("cancelled")) << prompts.errors[0].toStdString();
    EXPECT_EQ(testsupport::readFile(onServer), "<?php\n");

    form->OpenFile(address + "other.php");
    ASSERT_TRUE(testsupport::waitFor([&] { return form->Documents->count() == 2; }, 30000));
    EXPECT_TRUE(testsupport::waitFor([&] { return !QFileInfo::exists(temp); }, 10000));
    EXPECT_EQ(QDir(serverRoot.filePath("www")).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              QStringList({"index.php", "other.php"}));
    EXPECT_EQ(testsupport::readFile(onServer), "<?php\n");
    form->close();
    form.reset();
}
