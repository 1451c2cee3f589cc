#include "app/ui/documenttabs.h"
#include "app/ui/mainform.h"
#include "remotefs/fsaction.h"
#include "remotefs/fsactionkinds.h"
#include "remotefs/fsftpdirectoryitem.h"
#include "remotefs/ui/frmqueue.h"
#include "remotefs/ui/frmtaskqueuedialog.h"
#include "remotefs/ui/ftppanel.h"
#include "remotefs/ui/registerremotefspart.h"
#include "remotefs/ui/remotecommands.h"

#include "remotepeers.h"

#include "testsupport.h"

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QPointer>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <thread>

namespace {

using testsupport::waitFor;

class TaskListWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        form = std::make_unique<TMainForm>(dir.path());
        RegisterRemoteFsPart(*form);
        form->Create({});
        panel = form->findChild<TRemoteCommands *>()->Panel();
        ASSERT_NE(panel, nullptr);
    }
    void TearDown() override { form.reset(); }

    QTemporaryDir dir;
    std::unique_ptr<TMainForm> form;
    TFtpPanel *panel = nullptr;
};

TEST(TaskListTexts, ProgressAndStatusCells)
{
    struct Case
    {
        qint64 position, max;
        const char *text;
    };
    const Case cases[] = {
        {0, 0, "0.00%"},
        {2048, 0, "2048"},
        {50, 200, "25.00%"},
        // 64-bit sizes: a 6 GiB transfer half done.
        {3LL << 30, 6LL << 30, "50.00%"},
        {5000000000LL, 0, "5000000000"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TFrmQueue::ProgressText(c.position, c.max), c.text);
    EXPECT_EQ(TFrmQueue::StatusText("Listing", ""), "Listing");
    EXPECT_EQ(TFrmQueue::StatusText("Listing", "refused"), "[refused] Listing");
}

// The task list's log collects from the start, though the window is made only when
// the panel's menu shows it: lines come in batches with a header at each change of
// account, and the pane is trimmed to the newest 512 lines past 544.
TEST_F(TaskListWindow, ItsLogCollectsFromTheStartAndIsTrimmed)
{
    EXPECT_EQ(TFrmQueue::Instance(), nullptr);
    TFrmQueue::AddLogLine("ftp://a@h:21", "USER a", true);
    TFrmQueue::AddLogLine("ftp://a@h:21", "331 Password required", false);
    TFrmQueue::AddLogLine("sftp://b@h:22", "*** Status: Connected: h", true);

    QMenu *menu = panel->ConnectionMenu();
    QAction *show = menu->findChild<QAction *>("btn_ftp_task_list");
    ASSERT_NE(show, nullptr);
    show->trigger();
    TFrmQueue *queue = TFrmQueue::Instance();
    ASSERT_NE(queue, nullptr);
    EXPECT_TRUE(queue->isVisible());
    EXPECT_EQ(queue->windowTitle(), "Task list");
    EXPECT_EQ(queue->parentWidget(), form.get());

    ASSERT_TRUE(waitFor([&] { return queue->Log()->document()->blockCount() >= 5; }));
    const QStringList lines = queue->Log()->toPlainText().split('\n');
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[0], "*** ftp://a@h:21");
    EXPECT_TRUE(lines[1].startsWith("> ") && lines[1].endsWith(": USER a"));
    EXPECT_TRUE(lines[2].startsWith("< ") && lines[2].endsWith(": 331 Password required"));
    EXPECT_EQ(lines[3], "*** sftp://b@h:22");

    // Lines from a connection's own thread.
    std::thread([] {
        for (int i = 0; i < 600; ++i)
            TFrmQueue::AddLogLine("sftp://b@h:22", QStringLiteral("line %1").arg(i), false);
    }).join();
    ASSERT_TRUE(waitFor([&] { return queue->Log()->toPlainText().endsWith("line 599"); }));
    EXPECT_EQ(queue->Log()->document()->blockCount(), TFrmQueue::kLogKeep);
}

// Before the window is made, the waiting lines are trimmed as the pane would be.
TEST_F(TaskListWindow, LinesBeforeTheWindowAreTrimmedAlike)
{
    for (int i = 0; i < 600; ++i)
        TFrmQueue::AddLogLine("ftp://a@h:21", QStringLiteral("line %1").arg(i), false);
    TFrmQueue::ShowQueue();
    TFrmQueue *queue = TFrmQueue::Instance();
    ASSERT_NE(queue, nullptr);
    ASSERT_TRUE(waitFor([&] { return queue->Log()->toPlainText().endsWith("line 599"); }));
    const int kept = queue->Log()->document()->blockCount();
    EXPECT_GE(kept, TFrmQueue::kLogKeep);
    EXPECT_LE(kept, TFrmQueue::kLogMax);
    // The newest lines, in order.
    EXPECT_TRUE(queue->Log()->document()->firstBlock().text().endsWith(
        QStringLiteral(": line %1").arg(600 - kept)));
}

// A listing that fails stays in the list with its error, in a window made after it;
// "Clean up" removes it; its progress dialog shows "Failed" and the error; a second
// call reuses it.
TEST_F(TaskListWindow, FailedActionRowsDetailsAndCleanUp)
{
    const quint16 closed = peers::freePort();
    IFSDirectoryItem folder = TFSFtpDirectoryItem::GetItem(
        InitSettings("127.0.0.1", "nobody", "secret", closed, true, false, 0), "/");
    IFSActionReload reload = folder->Reload();
    ASSERT_TRUE(reload);
    ASSERT_TRUE(waitFor([&] { return reload->GetState() == TFSAction::asFailed; }));
    ASSERT_EQ(TFrmQueue::Instance(), nullptr);
    TFrmQueue::ShowQueue();
    TFrmQueue *queue = TFrmQueue::Instance();
    ASSERT_NE(queue, nullptr);
    queue->Refresh();
    ASSERT_EQ(queue->List()->topLevelItemCount(), 1);
    QTreeWidgetItem *row = queue->List()->topLevelItem(0);
    EXPECT_EQ(row->text(0), "Reload \"/\"");
    EXPECT_TRUE(row->text(2).startsWith("[")) << row->text(2).toStdString();
    EXPECT_FALSE(queue->Log()->toPlainText().contains("secret"));

    row->setSelected(true);
    queue->List()->setCurrentItem(row);
    EXPECT_TRUE(queue->Command("acShowTask")->isEnabled());
    queue->Command("acShowTask")->trigger();
    const QList<TFrmTaskQueueDialog *> open = TFrmTaskQueueDialog::OpenDialogs();
    ASSERT_EQ(open.size(), 1);
    EXPECT_TRUE(open[0]->isVisible());
    EXPECT_TRUE(open[0]->Status().startsWith("Failed\n"));
    EXPECT_EQ(TFrmTaskQueueDialog::ShowAction(reload, 0), open[0]);
    open[0]->close();

    queue->Command("acCleanUp")->trigger();
    EXPECT_EQ(queue->List()->topLevelItemCount(), 0);
}

// The progress window's own keys (Ctrl+R resumes, Delete cancels): opened over the
// main window while a document is open, Ctrl+R is the main window's word wrap too.
TEST_F(TaskListWindow, TheProgressWindowsKeysWorkItsButtons)
{
    form->show();
    QApplication::setActiveWindow(form.get());
    ASSERT_TRUE(waitFor([&] { return QApplication::activeWindow() == form.get(); }));
    form->Documents->NewExecute();
    IFSDirectoryItem folder = TFSFtpDirectoryItem::GetItem(
        InitSettings("127.0.0.1", "nobody", "secret", peers::freePort(), true, false, 0), "/");
    IFSActionReload reload = folder->Reload();
    ASSERT_TRUE(reload);
    ASSERT_TRUE(waitFor([&] { return reload->GetState() == TFSAction::asFailed; }));
    QPointer<TFrmTaskQueueDialog> dialog = TFrmTaskQueueDialog::ShowAction(reload, 0);
    ASSERT_TRUE(dialog);
    ASSERT_EQ(dialog->parentWidget(), form.get());
    QApplication::setActiveWindow(dialog);
    ASSERT_TRUE(waitFor([&] { return QApplication::activeWindow() == dialog; }));

    auto *wrap = form->findChild<QAction *>(QStringLiteral("MenuItemEditWordwrap"));
    ASSERT_NE(wrap, nullptr);
    ASSERT_EQ(wrap->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_R));
    // Command states follow the document on the next pass of the event loop.
    ASSERT_TRUE(waitFor([&] { return wrap->isEnabled(); }));
    QSignalSpy wrapped(wrap, &QAction::triggered);
    auto *resume = dialog->findChild<QPushButton *>(QStringLiteral("btnResume"));
    auto *cancel = dialog->findChild<QPushButton *>(QStringLiteral("btnRemove"));
    QSignalSpy resumed(resume, &QAbstractButton::clicked);
    QSignalSpy cancelled(cancel, &QAbstractButton::clicked);
    dialog->findChild<QWidget *>(QStringLiteral("btnTasks"))->setFocus();

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_R, Qt::ControlModifier);
    EXPECT_TRUE(waitFor([&] { return resumed.size() == 1; }));
    EXPECT_EQ(wrapped.size(), 0);
    // Started again, the listing fails again: the server is still not there.
    ASSERT_TRUE(waitFor([&] { return reload->GetState() == TFSAction::asFailed; }));
    ASSERT_TRUE(waitFor([&] { return dialog && cancel->isEnabled(); }));
    QApplication::setActiveWindow(dialog);
    ASSERT_TRUE(waitFor([&] { return QApplication::activeWindow() == dialog; }));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
    EXPECT_TRUE(waitFor([&] { return cancelled.size() == 1; }));
    if (dialog)
        dialog->close();
    reload->Remove();
}

} // namespace
