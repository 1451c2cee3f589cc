#include "app/singleinstance.h"
#include "base/velmoraerror.h"

#include "testsupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {
// A copy of the program in a folder of its own (the marker files sit beside
// it), and a runtime folder of its own, so that tests never meet each other
// or a Velmora the user runs.
class Installation
{
public:
    Installation()
    {
        const QString built = QStringLiteral(VELMORA_BINARY_DIR "/bin/velmora");
        m_exe = m_program.filePath("velmora");
        if (::link(QFile::encodeName(built).constData(), QFile::encodeName(m_exe).constData()) != 0)
            QFile::copy(built, m_exe);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
        // The debugger listens on a port the system picks, never on the default one that
        // another program on the machine may hold.
        testsupport::writeFile(m_program.filePath("velmora.xml"),
                               "<?xml version=\"1.0\"?>\n<Configuration><MainForm>"
                               "<up_xdebug_listenport_Position>0</up_xdebug_listenport_Position>"
                               "</MainForm></Configuration>\n");
    }
    ~Installation()
    {
        for (auto &p : m_processes) {
            p->kill();
            p->waitForFinished(testsupport::scaled(5000));
        }
        qunsetenv("XDG_RUNTIME_DIR");
    }

    bool ok() const { return QFileInfo(m_exe).isExecutable(); }
    QString folder() const { return m_program.path(); }
    void setMarker()
    {
        QFile f(m_program.filePath("nomultipleinstance.dat"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // Every program started afterwards runs under this home folder.
    void setHome(const QString &home) { m_home = home; }
    QString endpoint() const
    {
        return TSingleInstance::EndpointPath(TSingleInstance::InstanceName);
    }

    QProcess *start(const QStringList &args, const QString &workingFolder = {})
    {
        auto p = std::make_unique<QProcess>();
        if (!workingFolder.isEmpty())
            p->setWorkingDirectory(workingFolder);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_RUNTIME_DIR", m_runtime.path());
        if (!m_home.isEmpty())
            env.insert("HOME", m_home);
        env.insert("QT_QPA_PLATFORM", "offscreen");
        p->setProcessEnvironment(env);
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start(m_exe, args);
        p->waitForStarted(testsupport::scaled(10000));
        m_processes.push_back(std::move(p));
        return m_processes.back().get();
    }

private:
    QTemporaryDir m_program;
    QTemporaryDir m_runtime;
    QString m_exe;
    QString m_home;
    std::vector<std::unique_ptr<QProcess>> m_processes;
};

struct Received
{
    quint32 count;
    QString text;
    bool operator==(const Received &o) const { return count == o.count && text == o.text; }
};

bool delivered(const QString &endpoint)
{
    return TSingleInstance::SendOnce(endpoint, {"probe.php"}, 1000) ==
           TSingleInstance::TSendResult::Delivered;
}

bool exitedWithZero(QProcess *p, int timeoutMs)
{
    return testsupport::waitFor([p] { return p->state() == QProcess::NotRunning; }, timeoutMs) &&
           p->exitStatus() == QProcess::NormalExit && p->exitCode() == 0;
}
} // namespace

TEST(SingleInstance, WithoutTheMarkerEveryStartRunsItsOwnWindow)
{
    Installation inst;
    ASSERT_TRUE(inst.ok());
    QProcess *first = inst.start({});
    QProcess *second = inst.start({"a.php"});
    EXPECT_FALSE(testsupport::waitFor(
        [&] {
            return first->state() == QProcess::NotRunning ||
                   second->state() == QProcess::NotRunning;
        },
        3000))
        << "both keep running";
    EXPECT_FALSE(QFile::exists(inst.endpoint() + ".lock")) << "no check is made";
}

// This test is the first instance; the real program is started as the second.
TEST(SingleInstance, SecondStartHandsItsParametersOverAndEnds)
{
    Installation inst;
    ASSERT_TRUE(inst.ok());
    inst.setMarker();
    TSingleInstance first;
    ASSERT_FALSE(first.AlreadyRunning(TSingleInstance::InstanceName, true, {}));
    std::vector<Received> got;
    ASSERT_TRUE(first.Listen([&](quint32 count, const QString &text) {
        got.push_back({count, text});
    }));

    struct Case
    {
        QStringList args;
        std::vector<Received> expected;
    };
    // Started from another folder: local names arrive absolute, as that start
    // meant them; remote names and switches arrive as they were.
    QTemporaryDir elsewhere;
    const QString here = QDir(elsewhere.path()).canonicalPath();
    const Case cases[] = {
        {{"/tmp/one file.php"}, {{1, "/tmp/one file.php"}}},
        {{"a.php", "ftp://u@h:21/b.php", "sub/../c d.php", "-debug"},
         {{4, here + "/a.php\r\nftp://u@h:21/b.php\r\n" + here + "/c d.php\r\n-debug\r\n"}}},
        {{}, {}}, // nothing to hand over: ends at once, sends nothing
    };
    for (const Case &c : cases) {
        got.clear();
        QProcess *second = inst.start(c.args, here);
        EXPECT_TRUE(exitedWithZero(second, 20000)) << c.args.join(' ').toStdString();
        QCoreApplication::processEvents();
        EXPECT_EQ(got, c.expected) << c.args.join(' ').toStdString();
    }
}

// The second start finds the first instance still without its window and
// tries again once a second until the hand-over is taken.
TEST(SingleInstance, SecondStartRetriesUntilTheFirstListens)
{
    Installation inst;
    ASSERT_TRUE(inst.ok());
    inst.setMarker();
    TSingleInstance first;
    ASSERT_FALSE(first.AlreadyRunning(TSingleInstance::InstanceName, true, {}));
    QTemporaryDir elsewhere;
    const QString here = QDir(elsewhere.path()).canonicalPath();
    QProcess *second = inst.start({"late.php"}, here);
    std::vector<Received> got;
    EXPECT_FALSE(
        testsupport::waitFor([&] { return second->state() == QProcess::NotRunning; }, 2500))
        << "still trying";
    ASSERT_TRUE(first.Listen([&](quint32 count, const QString &text) {
        got.push_back({count, text});
    }));
    EXPECT_TRUE(exitedWithZero(second, 20000));
    EXPECT_EQ(got, (std::vector<Received>{{1, here + "/late.php"}}));
}

// Two real programs: the first takes over the socket a crashed instance left,
// the second hands over to it and ends while the first runs on.
TEST(SingleInstance, FirstProgramTakesOverAStaleSocketAndTakesHandOvers)
{
    Installation inst;
    ASSERT_TRUE(inst.ok());
    inst.setMarker();
    {
        // What a killed instance leaves: a socket file nobody listens on.
        const QByteArray path = QFile::encodeName(inst.endpoint());
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        ASSERT_LT(size_t(path.size()), sizeof(addr.sun_path));
        memcpy(addr.sun_path, path.constData(), size_t(path.size()));
        ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof(addr)), 0);
        ::close(fd);
        QFile lock(inst.endpoint() + ".lock");
        ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
        lock.write("12345\n");
    }
    ASSERT_EQ(TSingleInstance::SendOnce(inst.endpoint(), {"x"}, 1000),
              TSingleInstance::TSendResult::NotReached)
        << "the socket is stale";

    QProcess *first = inst.start({});
    ASSERT_TRUE(testsupport::waitFor([&] { return delivered(inst.endpoint()); }, 20000))
        << "the first program listens on the taken-over socket";

    QProcess *second = inst.start({"a.php", "b.php", "c.php"});
    EXPECT_TRUE(exitedWithZero(second, 20000));
    EXPECT_EQ(first->state(), QProcess::Running);
}

// Two real programs under one home folder, the second started while the first still
// builds its window: the second hands its file over and ends, and the file opens in the
// first (seen as the first opening it, and in the files it keeps open at its close).
TEST(SingleInstance, SecondStartDuringTheFirstsStartHandsItsFileOver)
{
    Installation inst;
    ASSERT_TRUE(inst.ok());
    inst.setMarker();
    QTemporaryDir home;
    inst.setHome(home.path());
    QTemporaryDir files;
    const QString file = QDir(files.path()).canonicalPath() + "/handed over.php";
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<?php echo 1;\n");
    }
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, QFile::encodeName(file).constData(), IN_OPEN), 0);
    const auto opened = [watch] {
        char events[4096];
        return ::read(watch, events, sizeof events) > 0;
    };

    QProcess *first = inst.start({});
    // The first holds the lock before the second looks; the window is far from ready.
    ASSERT_TRUE(
        testsupport::waitFor([&] { return QFile::exists(inst.endpoint() + ".lock"); }, 20000));
    QProcess *second = inst.start({file});
    EXPECT_TRUE(exitedWithZero(second, 60000));
    EXPECT_TRUE(testsupport::waitFor(opened, 60000)) << "the first reads the file";
    ::close(watch);
    // Read is not yet shown: the document's window is in the open-documents list, which
    // the program writes within a second of a change.
    const QString list = inst.folder() + "/User/LastOpenedFiles.txt";
    EXPECT_TRUE(testsupport::waitFor(
        [&] { return testsupport::readFile(list).contains(QFile::encodeName(file)); }, 60000))
        << "the first shows the file";
    ::kill(pid_t(first->processId()), SIGTERM);
    ASSERT_TRUE(exitedWithZero(first, 30000));
    const QByteArray kept = testsupport::readFile(list);
    EXPECT_TRUE(kept.contains(QFile::encodeName(file))) << kept.toStdString();
}

// A first start on an empty folder, closed the way the system asks a desktop
// program to end, leaves the settings file beside the program and the state
// files in "User/".
TEST(FirstStart, CleanCloseWritesTheSettingsAndStateFiles)
{
    Installation inst;
    ASSERT_TRUE(inst.ok());
    inst.setMarker(); // only to learn when the window exists: it then takes hand-overs
    QProcess *program = inst.start({});
    ASSERT_TRUE(testsupport::waitFor([&] { return delivered(inst.endpoint()); }, 20000));
    ::kill(pid_t(program->processId()), SIGTERM);
    EXPECT_TRUE(exitedWithZero(program, 20000));

    // Written whole by the close, not only the one setting the test put there.
    const QByteArray settings = testsupport::readFile(inst.folder() + "/velmora.xml");
    EXPECT_TRUE(settings.contains("<chkAppUpdate_Checked>")) << settings.left(300).constData();
    EXPECT_TRUE(settings.contains("<up_xdebug_listenport_Position>0<"));
    const QString user = inst.folder() + "/User/";
    for (const char *name :
         {"mru.ini", "debug_arguments.txt", "colors.txt", "declarations_history.txt", "todo.ini",
          "todo.txt", "bug.ini", "bug.txt", "filebrowser.txt", "LastOpenedFiles.txt"})
        EXPECT_TRUE(QFileInfo(user + name).isFile()) << name;
    EXPECT_FALSE(QFile::exists(inst.endpoint())) << "the socket goes with the program";
}

TEST(SingleInstance, UnusableLockFolderIsReportedWithItsName)
{
    qputenv("XDG_RUNTIME_DIR", "/proc"); // nothing can be made there, not even by root
    TSingleInstance instance;
    QString message;
    try {
        instance.AlreadyRunning(TSingleInstance::InstanceName, true, {"a.php"});
    } catch (const EVelmoraError &e) {
        message = e.Message();
    }
    qunsetenv("XDG_RUNTIME_DIR");
    EXPECT_TRUE(message.startsWith("Error creating shared memory /proc/"
                                   "{F9282B27-42AF-4C6E-BBB0-CBCEA4116712}-"))
        << message.toStdString();
    EXPECT_TRUE(message.endsWith(")")) << message.toStdString();
}
