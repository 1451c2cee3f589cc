// Expanding one folder of 20,000 files in a tree view: a local folder through the item
// model the views use, beside QFileSystemModel on the same folder; the same folder over
// SFTP (OpenSSH's sshd on loopback, as the tests start it) through the item model, beside
// "sftp -b" listing it. Reported as entries per second. Each expansion starts from a folder
// never listed: the items of the previous one are gone. The SFTP connection is made once
// before the measured runs; "sftp -b" logs in on every run, as a user running it would.
// VELMORA_BENCH_LISTING_FILES sets another count (a small one to try the program).
#include "benchmain.h"
#include "remotefs/fsbaseitem.h"
#include "remotefs/fsftpconnectionsftp.h"
#include "remotefs/fsftpdirectoryitem.h"
#include "remotefs/fsftpsettings.h"
#include "remotefs/fslocaldirectoryitem.h"
#include "remotefs/fsuserprompt.h"
#include "remotefs/ui/fsitemmodel.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileSystemModel>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QTreeView>

#include <benchmark/benchmark.h>

#include <csignal>
#include <functional>
#include <memory>

namespace {

// Times how long one flat folder takes to appear as rows in two item models, and how long a
// command-line client takes to list it. The folder and the SSH server are function-local statics,
// built on first use and shared by the cases that need them. The model cases pass through
// expandInView, whose seconds become the iteration time; the command-line case uses the wall
// clock. The SFTP model case installs its prompt and key store before it lists anything.
int listingFileCount()
{
    bool ok = false;
    const int count = qEnvironmentVariableIntValue("VELMORA_BENCH_LISTING_FILES", &ok);
    // Unset, non-numeric, zero and negative values all give 20000, so the count is at least 1.
    return ok && count > 0 ? count : 20000;
}

struct ListingFolder
{
    QTemporaryDir dir;
    QString path;
    int files = 0;
};

// Built on the first call, which each case makes before its timing loop, so writing the files is
// not measured. The QTemporaryDir inside the static removes them at program exit.
const ListingFolder &listingFolder()
{
    static ListingFolder folder = [] {
        ListingFolder made;
        made.path = made.dir.filePath(QStringLiteral("site"));
        QDir().mkpath(made.path);
        made.files = listingFileCount();
        const char *const extensions[] = {".php", ".css", ".js", ".html"};
        for (int i = 0; i < made.files; ++i) {
            QFile file(made.path +
                       QStringLiteral("/file%1%2").arg(i).arg(QLatin1String(extensions[i % 4])));
            file.open(QIODevice::WriteOnly);
            file.write("<?php\n");
        }
        return made;
    }();
    return folder;
}

QString run(const QString &program, const QStringList &args, const QByteArray &input = {})
{
    QProcess p;
    p.start(program, args);
    p.waitForStarted();
    if (!input.isEmpty())
        p.write(input);
    // Gives the child end of file on its standard input; a program that reads to the end would
    // otherwise wait until the time-out.
    p.closeWriteChannel();
    p.waitForFinished(600000);
    return QString::fromUtf8(p.readAllStandardError());
}

// OpenSSH's sshd on a free loopback port, with a fresh host key, taking one user key for
// the user running the benchmark.
class BenchSshServer
{
public:
    // Waits after the kill so that the server is gone before the members, and with them its key
    // folder, are destroyed.
    ~BenchSshServer()
    {
        if (m_process) {
            m_process->kill();
            m_process->waitForFinished(10000);
        }
    }
    bool start()
    {
        const QString dir = m_dir.path();
        QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        run(QStringLiteral("ssh-keygen"),
            {QStringLiteral("-q"), QStringLiteral("-t"), QStringLiteral("ed25519"),
             QStringLiteral("-N"), QString(), QStringLiteral("-f"), HostKey()});
        run(QStringLiteral("ssh-keygen"),
            {QStringLiteral("-q"), QStringLiteral("-t"), QStringLiteral("ed25519"),
             QStringLiteral("-N"), QString(), QStringLiteral("-f"), UserKey()});
        QFile::copy(UserKey() + QStringLiteral(".pub"), dir + QStringLiteral("/authorized_keys"));
        {
            // Listening without a port number makes the system pick a free one. The inner block
            // then closes the probe, since sshd could not bind the port while it is held.
            QTcpServer probe;
            probe.listen(QHostAddress::LocalHost);
            m_port = probe.serverPort();
        }
        QDir().mkpath(QStringLiteral("/run/sshd"));
        QFile config(dir + QStringLiteral("/sshd_config"));
        config.open(QIODevice::WriteOnly);
        // After the port fills %1, the two-argument arg() fills %2 and both %3 in one pass, so a
        // percent sign in the first path is not taken for a placeholder. StrictModes is off
        // because sshd would otherwise check the owner and mode of the key file and its folders.
        config.write(QStringLiteral("Port %1\nListenAddress 127.0.0.1\nHostKey %2\n"
                                    "PidFile %3/sshd.pid\nAuthorizedKeysFile %3/authorized_keys\n"
                                    "PasswordAuthentication no\nPubkeyAuthentication yes\n"
                                    "KbdInteractiveAuthentication no\nPermitRootLogin yes\n"
                                    "StrictModes no\nUsePAM no\nBanner none\n"
                                    "Subsystem sftp internal-sftp\n")
                         .arg(m_port)
                         .arg(HostKey(), dir)
                         .toUtf8());
        config.close();
        m_process = std::make_unique<QProcess>();
        // -D keeps sshd in the foreground, so m_process is the server itself and the destructor's
        // kill reaches it.
        m_process->start(
            QStringLiteral("/usr/sbin/sshd"),
            {QStringLiteral("-D"), QStringLiteral("-e"), QStringLiteral("-f"), config.fileName()});
        if (!m_process->waitForStarted(10000))
            return false;
        // A started process may not be listening yet, so the port is tried up to 100 times. With
        // 200 ms per attempt and 50 ms between, this gives up after about 25 s at most.
        for (int i = 0; i < 100; ++i) {
            QTcpSocket socket;
            socket.connectToHost(QHostAddress::LocalHost, m_port);
            if (socket.waitForConnected(200))
                return true;
            QThread::msleep(50);
        }
        return false;
    }
    quint16 Port() const { return m_port; }
    QString HostKey() const { return m_dir.path() + QStringLiteral("/host_key"); }
    QString UserKey() const { return m_dir.path() + QStringLiteral("/user_key"); }
    QString KeyStore() const { return m_dir.path() + QStringLiteral("/Keys"); }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<QProcess> m_process;
    quint16 m_port = 0;
};

// Null when the server did not start. That outcome is kept too, so a later case does not try
// again; the SFTP cases test for null first.
BenchSshServer *sshServer()
{
    static std::unique_ptr<BenchSshServer> server = [] {
        auto made = std::make_unique<BenchSshServer>();
        if (!made->start())
            made.reset();
        return made;
    }();
    return server.get();
}

// The host key of the benchmark's own server is accepted when first seen.
class BenchAcceptingPrompt : public IFSUserPrompt
{
public:
    int Ask(const QString &, Buttons) override { return Ok; }
};

QString userName()
{
    const QString user = qEnvironmentVariable("USER");
    return user.isEmpty() ? QStringLiteral("root") : user;
}

// Dereferences sshServer() without a test, so call it only after that has returned non-null.
TFSFtpSettings sftpAccount()
{
    TFSFtpSettings account =
        InitSettings(QStringLiteral("127.0.0.1"), userName(), QString(), sshServer()->Port(), true,
                     false, TFSFtpSettings::ctSftpKey);
    account.PrivateKey = sshServer()->UserKey();
    return account;
}

// Expands root in a shown tree view and waits, as the window does, until all rows are
// there. Returns the seconds that took, or a negative number when they never came.
double expandInView(QAbstractItemModel &model, const QModelIndex &root, int rows,
                    const std::function<void()> &expand)
{
    QTreeView view;
    view.setModel(&model);
    view.resize(800, 600);
    view.show();
    QElapsedTimer timer;
    timer.start();
    // Runs before root is used: root is a reference, and the QFileSystemModel case assigns the
    // caller's index inside this callback. Expanding first would act on an invalid index.
    expand();
    view.expand(root);
    while (model.rowCount(root) < rows) {
        if (timer.elapsed() > 600000)
            return -1;
        // Rows delivered by queued events can only arrive while the event loop runs. The short
        // limit returns control to the row count and the ten-minute time-out.
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
    return timer.nsecsElapsed() / 1e9;
}

// files is the count for one iteration; the library multiplies it by the iterations and divides by
// the measured time. Five runs of 20,000 files in 0.5 s total give 200,000 entries/s.
void reportEntries(benchmark::State &state, int files)
{
    state.counters["entries/s"] =
        benchmark::Counter(double(files), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_ExpandLocalItemModel(benchmark::State &state)
{
    const ListingFolder &folder = listingFolder();
    for (auto _ : state) {
        TFSItemModel model;
        const IFSDirectoryItem item = TFSLocalDirectoryItem::GetItem(folder.path, 2);
        // An item that already holds its listing would show rows without reading the folder, so
        // the case stops rather than record a time for it.
        if (item->GetLoadState() != lsNotLoaded) {
            state.SkipWithError("the folder was still listed from the run before");
            return;
        }
        const QModelIndex root = model.AddRootItem(item);
        const double seconds = expandInView(model, root, folder.files, [&] {
            if (model.canFetchMore(root))
                model.fetchMore(root);
        });
        if (seconds < 0) {
            state.SkipWithError("the rows never came");
            return;
        }
        state.SetIterationTime(seconds);
    }
    reportEntries(state, folder.files);
}
// Manual time makes the library use the value from SetIterationTime, so building and destroying
// the model and view stay out of the result.
BENCHMARK(BM_ExpandLocalItemModel)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_ExpandLocalQFileSystemModel(benchmark::State &state)
{
    const ListingFolder &folder = listingFolder();
    for (auto _ : state) {
        QFileSystemModel model;
        QModelIndex root;
        const double seconds =
            expandInView(model, root, folder.files, [&] { root = model.setRootPath(folder.path); });
        if (seconds < 0) {
            state.SkipWithError("the rows never came");
            return;
        }
        state.SetIterationTime(seconds);
    }
    reportEntries(state, folder.files);
}
BENCHMARK(BM_ExpandLocalQFileSystemModel)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_ExpandSftpItemModel(benchmark::State &state)
{
    const ListingFolder &folder = listingFolder();
    if (!sshServer()) {
        state.SkipWithError("sshd did not start");
        return;
    }
    BenchAcceptingPrompt prompt;
    // The pointer refers to a local object, so it has to be cleared before this function returns.
    // That is why the loop below leaves by break and not by return.
    SetFSUserPrompt(&prompt);
    TFSFtpConnectionSFTP::SetKeyStoreFolder(sshServer()->KeyStore());
    // The connection (host key, login) is made before the measured runs and kept.
    const IFSDirectoryItem top = TFSFtpDirectoryItem::GetItem(sftpAccount(), QStringLiteral("/"));
    {
        TFSItemModel model;
        const QModelIndex root = model.AddRootItem(top);
        // One row is enough here: when an entry of / appears, the login and a first listing are
        // done.
        expandInView(model, root, 1, [&] {
            if (model.canFetchMore(root))
                model.fetchMore(root);
        });
    }
    for (auto _ : state) {
        TFSItemModel model;
        const IFSDirectoryItem item = TFSFtpDirectoryItem::GetItem(sftpAccount(), folder.path);
        if (item->GetLoadState() != lsNotLoaded) {
            state.SkipWithError("the folder was still listed from the run before");
            break;
        }
        const QModelIndex root = model.AddRootItem(item);
        const double seconds = expandInView(model, root, folder.files, [&] {
            if (model.canFetchMore(root))
                model.fetchMore(root);
        });
        if (seconds < 0) {
            state.SkipWithError("the rows never came");
            break;
        }
        state.SetIterationTime(seconds);
    }
    SetFSUserPrompt(nullptr);
    reportEntries(state, folder.files);
}
BENCHMARK(BM_ExpandSftpItemModel)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_SftpBatchList(benchmark::State &state)
{
    const ListingFolder &folder = listingFolder();
    if (!sshServer()) {
        state.SkipWithError("sshd did not start");
        return;
    }
    // "-b -" reads the commands from standard input. The host key is new in each program run, so
    // it is neither checked against a known one nor remembered.
    const QStringList args = {QStringLiteral("-q"),
                              QStringLiteral("-b"),
                              QStringLiteral("-"),
                              QStringLiteral("-i"),
                              sshServer()->UserKey(),
                              QStringLiteral("-P"),
                              QString::number(sshServer()->Port()),
                              QStringLiteral("-o"),
                              QStringLiteral("StrictHostKeyChecking=no"),
                              QStringLiteral("-o"),
                              QStringLiteral("UserKnownHostsFile=/dev/null"),
                              userName() + QStringLiteral("@127.0.0.1")};
    const QByteArray batch = "ls -l " + QFile::encodeName(folder.path) + "\n";
    for (auto _ : state) {
        QProcess sftp;
        sftp.start(QStringLiteral("sftp"), args);
        sftp.write(batch);
        sftp.closeWriteChannel();
        sftp.waitForFinished(600000);
        // ls -l prints one entry a line, and sftp also echoes the batch command, so 20,000 files
        // can give 20,001 lines; hence a lower bound and not equality.
        const qsizetype lines = sftp.readAllStandardOutput().count('\n');
        if (lines < folder.files) {
            state.SkipWithError("sftp listed too few entries");
            return;
        }
    }
    reportEntries(state, folder.files);
}
// Wall-clock time, because the listing is done by other processes, whose CPU time does not count
// as this one's.
BENCHMARK(BM_SftpBatchList)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    return RunBenchmarks(argc, argv, TBenchApplication::Gui);
}
