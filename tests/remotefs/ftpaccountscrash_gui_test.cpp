// The accounts file is on disk as soon as the FTP Manager changes it: a window killed
// with SIGKILL loses no account change, and two windows adding accounts at the same
// time both keep theirs. An open Manager and the FTP panel show what another window
// writes, and another window's lock never holds this window's loop. Each window runs
// in a process of its own (this test program, with the hidden tests below), as the
// program runs.
#include "app/services/services.h"
#include "app/ui/mainform.h"
#include "base/passwordcipher.h"
#include "projects/ui/registerprojectspart.h"
#include "remotefs/fsftpaccounts.h"
#include "remotefs/ui/dlgftpoverview.h"
#include "remotefs/ui/frmftpproperties.h"
#include "remotefs/ui/ftppanel.h"
#include "remotefs/ui/registerremotefspart.h"
#include "remotefs/ui/remotecommands.h"

#include "modalanswer.h"
#include "testsupport.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QLockFile>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include <utime.h>

namespace {

void fillAccount(TFrmFtpProperties *d, const QString &name, const QString &host)
{
    d->findChild<QTabWidget *>("pcFTPType")->setCurrentIndex(0);
    d->findChild<QLineEdit *>("edtFTPName")->setText(name);
    d->findChild<QLineEdit *>("edtFTPHost")->setText(host);
    d->findChild<QLineEdit *>("edtFTPPort")->setText("2121");
    d->findChild<QLineEdit *>("edtFTPUsername")->setText("web");
    d->findChild<QLineEdit *>("edtFTPPassword")->setText("pass of " + name);
    d->findChild<QLineEdit *>("ePath")->setText("/www");
    d->accept();
}

int rowNamed(TDlgFtpOverview *d, const QString &name)
{
    for (int row = 0; row < d->List()->count(); ++row)
        if (d->List()->item(row)->text() == name)
            return row;
    return -1;
}

QStringList rows(TDlgFtpOverview *d)
{
    QStringList out;
    for (int row = 0; row < d->List()->count(); ++row)
        out << d->List()->item(row)->text();
    return out;
}

std::unique_ptr<TMainForm> newWindow(const QString &program)
{
    auto form = std::make_unique<TMainForm>(program);
    RegisterRemoteFsPart(*form);
    RegisterProjectsPart(*form);
    form->Create({});
    form->show();
    return form;
}

TFtpPanel *ftpPanel(TMainForm &form)
{
    auto *commands = form.findChild<TRemoteCommands *>();
    return commands ? commands->Panel() : nullptr;
}

// The window of a child process that holds the accounts file's lock, as another
// window writing it does, until it is killed. The lock is kept fresh: one older than
// a few seconds counts as left behind.
TEST(FtpAccountsChild, DISABLED_HoldsTheLockUntilKilled)
{
    const QString lockName =
        FtpAccountsFileName(qEnvironmentVariable("VELMORA_CHILD_PROGRAM") + "/User") + ".lock";
    QLockFile lock(lockName);
    ASSERT_TRUE(lock.tryLock(60000));
    const QByteArray path = QFile::encodeName(lockName);
    QTimer fresh;
    QObject::connect(&fresh, &QTimer::timeout, [&] { ::utime(path.constData(), nullptr); });
    fresh.start(500);
    std::printf("locked\n");
    std::fflush(stdout);
    for (;;)
        QTest::qWait(100);
}

// The window of one child process. In the FTP Manager it adds the account
// VELMORA_CHILD_ACCOUNT (once the file VELMORA_CHILD_GO exists, when that is set);
// with VELMORA_CHILD_EDIT it also gives the account "Old" that host and deletes the
// account "Gone". Then it says "changed" and waits in the Manager until it is killed.
TEST(FtpAccountsChild, DISABLED_ChangesAccountsAndRunsUntilKilled)
{
    const QString program = qEnvironmentVariable("VELMORA_CHILD_PROGRAM");
    ASSERT_FALSE(program.isEmpty());
    TPasswordCipher cipher;
    InstallPasswordCallbacks(&cipher);
    auto form = newWindow(program);
    testsupport::ModalAnswer<TDlgFtpOverview> manager([](TDlgFtpOverview *d) {
        std::printf("ready\n");
        std::fflush(stdout);
        const QString go = qEnvironmentVariable("VELMORA_CHILD_GO");
        if (!go.isEmpty()) {
            ASSERT_TRUE(testsupport::waitFor([&] { return QFileInfo::exists(go); }, 60000));
        }
        const QString name = qEnvironmentVariable("VELMORA_CHILD_ACCOUNT");
        {
            testsupport::ModalAnswer<TFrmFtpProperties> editor(
                [&](TFrmFtpProperties *p) { fillAccount(p, name, "ftp.example.org"); });
            d->findChild<QPushButton *>("btnNew")->click();
            ASSERT_EQ(editor.count, 1);
        }
        const QString edit = qEnvironmentVariable("VELMORA_CHILD_EDIT");
        if (!edit.isEmpty()) {
            d->List()->setCurrentRow(rowNamed(d, "Old"));
            {
                testsupport::ModalAnswer<TFrmFtpProperties> editor([&](TFrmFtpProperties *p) {
                    p->findChild<QLineEdit *>("edtFTPHost")->setText(edit);
                    p->accept();
                });
                d->findChild<QPushButton *>("btnEdit")->click();
                ASSERT_EQ(editor.count, 1);
            }
            d->List()->setCurrentRow(rowNamed(d, "Gone"));
            testsupport::ModalAnswer<QMessageBox> sure(
                [](QMessageBox *box) { box->button(QMessageBox::Yes)->click(); });
            d->findChild<QPushButton *>("btnDelete")->click();
            ASSERT_EQ(sure.count, 1);
        }
        // Written: with the other window holding the file's lock, the write waits
        // for it on the event loop.
        ASSERT_TRUE(testsupport::waitFor([&] { return !d->Unwritten(); }, 60000));
        std::printf("changed\n");
        std::fflush(stdout);
        for (;;)
            QTest::qWait(100);
    });
    form->Action("btn_tools_ftp")->trigger();
}

class FtpAccountsWhileRunning : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(program.filePath("User")));
        InstallPasswordCallbacks(&cipher);
    }
    void TearDown() override
    {
        for (auto &child : children) {
            child->kill();
            child->waitForFinished();
        }
        InstallPasswordCallbacks(nullptr);
    }
    QProcess *
    startChild(const QString &account, const QString &edit = {}, const QString &go = {},
               const char *test = "FtpAccountsChild.DISABLED_ChangesAccountsAndRunsUntilKilled")
    {
        auto child = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("VELMORA_CHILD_PROGRAM", program.path());
        env.insert("VELMORA_CHILD_ACCOUNT", account);
        env.insert("VELMORA_CHILD_EDIT", edit);
        env.insert("VELMORA_CHILD_GO", go);
        child->setProcessEnvironment(env);
        child->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child->start(QCoreApplication::applicationFilePath(),
                     {QStringLiteral("--gtest_filter=") + test, "--gtest_also_run_disabled_tests"});
        EXPECT_TRUE(child->waitForStarted());
        children.push_back(std::move(child));
        return children.back().get();
    }
    static bool said(QProcess *child, const char *word)
    {
        child->waitForReadyRead(50);
        return child->peek(4096).contains(word);
    }
    QString accountsFile() const { return FtpAccountsFileName(program.filePath("User")); }
    // The accounts file holds these, each on old.example.org with its own password.
    void writeAccounts(const QStringList &names)
    {
        IXMLFtpType start = NewFtpAccounts();
        for (const QString &name : names) {
            TXMLItemType &item = start->Add();
            item.SetName(name);
            item.SetUsername("web");
            item.SetHost("old.example.org");
            item.SetPassword2("pass of " + name);
            item.SetPort(21);
            item.SetPassive(true);
        }
        start->Save(accountsFile());
    }
    // "name=host" of the accounts on disk now.
    QStringList accountsOnDisk() const
    {
        QStringList out;
        try {
            IXMLFtpType accounts = LoadFtpAccounts(accountsFile());
            for (int i = 0; i < accounts->GetCount(); ++i)
                out << accounts->Item(i).GetName() + "=" + accounts->Item(i).GetHost();
        } catch (...) {
        }
        return out;
    }
    // The Manager's rows and the passwords behind them in a window started again on the
    // same settings folder, as the next start of the program.
    QStringList accountsShownAgain()
    {
        QStringList shown;
        auto form = newWindow(program.path());
        testsupport::ModalAnswer<TDlgFtpOverview> manager([&](TDlgFtpOverview *d) {
            for (int row = 0; row < d->List()->count(); ++row) {
                d->List()->setCurrentRow(row);
                testsupport::ModalAnswer<TFrmFtpProperties> editor([&](TFrmFtpProperties *p) {
                    shown << d->List()->item(row)->text() + "=" +
                                 p->findChild<QLineEdit *>("edtFTPHost")->text() + " " +
                                 p->findChild<QLineEdit *>("edtFTPPassword")->text();
                    p->reject();
                });
                d->findChild<QPushButton *>("btnEdit")->click();
                EXPECT_EQ(editor.count, 1);
            }
            d->reject();
        });
        form->Action("btn_tools_ftp")->trigger();
        EXPECT_EQ(manager.count, 1);
        form.reset();
        Services() = TServices();
        return shown;
    }

    TPasswordCipher cipher;
    QTemporaryDir program;
    QTemporaryDir files;
    std::vector<std::unique_ptr<QProcess>> children;
};

TEST_F(FtpAccountsWhileRunning, AccountChangesSurviveSigkill)
{
    writeAccounts({"Old", "Gone"});

    QProcess *child = startChild("Made before the crash", "edited.example.org");
    // Written while the Manager is open, not when it closes, which never comes.
    const QStringList expected = {"Old=edited.example.org",
                                  "Made before the crash=ftp.example.org"};
    ASSERT_TRUE(testsupport::waitFor([&] { return said(child, "changed"); }, 60000));
    ASSERT_TRUE(testsupport::waitFor([&] {
        QStringList now = accountsOnDisk();
        now.sort();
        QStringList want = expected;
        want.sort();
        return now == want;
    })) << accountsOnDisk().join(", ").toStdString();
    child->kill(); // SIGKILL
    ASSERT_TRUE(child->waitForFinished());
    EXPECT_EQ(child->exitStatus(), QProcess::CrashExit);

    EXPECT_EQ(accountsShownAgain(),
              QStringList({"Old=edited.example.org pass of Old",
                           "Made before the crash=ftp.example.org pass of Made before the crash"}));
    EXPECT_FALSE(QFileInfo::exists(accountsFile() + ".lock"));
}

TEST_F(FtpAccountsWhileRunning, TwoWindowsAddingAccountsKeepBoth)
{
    const QString go = files.filePath("go");
    QProcess *first = startChild("First window's", {}, go);
    QProcess *second = startChild("Second window's", {}, go);
    // Both Managers have read the (missing) file before either adds its account.
    for (QProcess *child : {first, second})
        ASSERT_TRUE(testsupport::waitFor([child] { return said(child, "ready"); }, 60000));
    testsupport::writeFile(go, "");
    for (QProcess *child : {first, second})
        ASSERT_TRUE(testsupport::waitFor([child] { return said(child, "changed"); }, 60000));
    for (QProcess *child : {first, second}) {
        child->kill();
        child->waitForFinished();
    }
    QStringList shown = accountsShownAgain();
    shown.sort();
    EXPECT_EQ(shown, QStringList({"First window's=ftp.example.org pass of First window's",
                                  "Second window's=ftp.example.org pass of Second window's"}));
}

// An open Manager and the FTP panel show what another window writes as it comes. An
// account editor that is open keeps what the user typed, the list behind it stays as
// it was until it closes, and its OK merges with the other window's changes, also
// when the file held its accounts in an older form (some attributes missing).
TEST_F(FtpAccountsWhileRunning, ManagerAndPanelFollowAnotherWindow)
{
    writeAccounts({"Old", "Gone", "Kept"});
    auto form = newWindow(program.path());
    TFtpPanel *panel = ftpPanel(*form);
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->AccountNames(), QStringList({"Old", "Gone", "Kept"}));
    const auto panelShows = [panel](const QStringList &names) {
        return testsupport::waitFor([&] {
            return panel->AccountNames() == names && panel->Model()->rowCount() == names.size();
        });
    };
    const QStringList merged = {"Old", "Kept", "Added while editing"};
    const QStringList later = merged + QStringList{"Added later"};
    QStringList listWhileEditing;
    QString typedAfter;
    testsupport::ModalAnswer<TDlgFtpOverview> manager([&](TDlgFtpOverview *d) {
        d->List()->setCurrentRow(rowNamed(d, "Kept"));
        testsupport::ModalAnswer<TFrmFtpProperties> editor([&](TFrmFtpProperties *p) {
            auto *host = p->findChild<QLineEdit *>("edtFTPHost");
            host->setText("typed.example.org");
            // Meanwhile another window edits "Old", deletes "Gone" and adds an account.
            QProcess *other = startChild("Added while editing", "edited.example.org");
            EXPECT_TRUE(testsupport::waitFor([&] { return said(other, "changed"); }, 60000));
            EXPECT_TRUE(panelShows(merged)) << panel->AccountNames().join(", ").toStdString();
            listWhileEditing = rows(d);
            typedAfter = host->text();
            p->accept();
        });
        d->findChild<QPushButton *>("btnEdit")->click();
        ASSERT_EQ(editor.count, 1);
        EXPECT_EQ(listWhileEditing, QStringList({"Old", "Gone", "Kept"}));
        EXPECT_EQ(typedAfter, "typed.example.org");
        EXPECT_EQ(rows(d), merged);

        // With nothing open in this Manager, another window's account shows by itself.
        QProcess *third = startChild("Added later");
        ASSERT_TRUE(testsupport::waitFor([&] { return said(third, "changed"); }, 60000));
        EXPECT_TRUE(testsupport::waitFor([&] { return rows(d) == later; }))
            << rows(d).join(", ").toStdString();
        EXPECT_TRUE(panelShows(later)) << panel->AccountNames().join(", ").toStdString();
        d->reject();
    });
    form->Action("btn_tools_ftp")->trigger();
    ASSERT_EQ(manager.count, 1);
    EXPECT_EQ(accountsOnDisk(),
              QStringList({"Old=edited.example.org", "Kept=typed.example.org",
                           "Added while editing=ftp.example.org", "Added later=ftp.example.org"}));
    EXPECT_TRUE(panelShows(later));
    form.reset();
    Services() = TServices();
}

// While another window holds the accounts file's lock, the Manager's write is tried
// again from the event loop: the window keeps turning, nothing is lost, and a close
// waits (the Manager disabled) until the list is written.
TEST_F(FtpAccountsWhileRunning, AnotherWindowsLockNeverHoldsTheWindow)
{
    auto form = newWindow(program.path());
    TFtpPanel *panel = ftpPanel(*form);
    ASSERT_NE(panel, nullptr);
    // The window's loop: a tick every 10 ms, and the longest time between two.
    QElapsedTimer sinceTick;
    qint64 longest = 0;
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        if (sinceTick.isValid())
            longest = qMax(longest, sinceTick.elapsed());
        sinceTick.start();
        ++ticks;
    });
    testsupport::ModalAnswer<QMessageBox> boxes([](QMessageBox *box) { box->close(); });
    testsupport::ModalAnswer<TDlgFtpOverview> manager([&](TDlgFtpOverview *d) {
        QProcess *holder =
            startChild({}, {}, {}, "FtpAccountsChild.DISABLED_HoldsTheLockUntilKilled");
        ASSERT_TRUE(testsupport::waitFor([&] { return said(holder, "locked"); }, 60000));
        ticker.start(10);
        {
            testsupport::ModalAnswer<TFrmFtpProperties> editor(
                [](TFrmFtpProperties *p) { fillAccount(p, "While locked", "ftp.example.org"); });
            d->findChild<QPushButton *>("btnNew")->click();
            ASSERT_EQ(editor.count, 1);
        }
        EXPECT_EQ(rows(d), QStringList({"While locked"}));
        d->findChild<QPushButton *>("btnClose")->click();
        EXPECT_TRUE(d->isVisible());
        EXPECT_FALSE(d->isEnabled());
        const int ticksAtClose = ticks;
        ASSERT_TRUE(testsupport::waitFor([&] { return ticks >= ticksAtClose + 30; }));
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(holder->state(), QProcess::Running);
        EXPECT_EQ(accountsOnDisk(), QStringList());
        // The other window lets go (its lock is left behind, as a crash leaves it).
        holder->kill();
        holder->waitForFinished();
        EXPECT_TRUE(testsupport::waitFor([&] { return !d->isVisible(); }));
        ticker.stop();
    });
    form->Action("btn_tools_ftp")->trigger();
    ASSERT_EQ(manager.count, 1);
    EXPECT_EQ(boxes.count, 0);
    // The old wait held the window for 5 s.
    EXPECT_LT(longest, 4000);
    EXPECT_EQ(accountsOnDisk(), QStringList({"While locked=ftp.example.org"}));
    EXPECT_TRUE(testsupport::waitFor(
        [&] { return panel->AccountNames() == QStringList({"While locked"}); }));
    form.reset();
    Services() = TServices();
    EXPECT_EQ(accountsShownAgain(),
              QStringList({"While locked=ftp.example.org pass of While locked"}));
}

} // namespace
