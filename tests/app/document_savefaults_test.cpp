#include "app/document/localdocumentfile.h"
#include "app/settings/statefiles.h"
#include "base/listfiles.h"
#include "base/passwordcipher.h"
#include "base/safefile.h"
#include "base/settingsfile.h"
#include "base/settingsstore.h"

#include "childprocess.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// Saves survive a full disk and a kill: the old file stays whole, the failure says
// why, and nothing is left beside the file.
namespace {

using testsupport::fileSizeLimit;
using testsupport::inChild;

QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

} // namespace

// Every writer of the user's files, over a file-size limit: the failure names the
// reason, the old file is unchanged and no other file is left in the folder.
TEST(SaveFaults, FullDiskKeepsTheOldFile)
{
    struct Row
    {
        const char *file;
        // Writes a version far over the limit; answers the error text ("" saved).
        std::function<QString(const QString &path)> save;
    };
    const QByteArray big(512 * 1024, 'n');
    const QString bigText = QString::fromLatin1(big);
    const Row rows[] = {
        {"page.php",
         [&](const QString &path) {
             const TDocumentFileResult r = TLocalDocumentFile(path).SaveNow(big);
             return r.done ? QString() : r.error;
         }},
        {"velmora.xml",
         [&](const QString &path) {
             TSettingsStore store;
             store.setValue(Settings::edtFtpBackup_Text, bigText);
             QString error;
             return TSettingsFile::save(path, store, &error) ? QString() : error;
         }},
        {"declarations_history.txt",
         [&](const QString &path) {
             TStateFiles state;
             state.DeclarationsHistory = QStringList(2000, bigText.left(300));
             QStringList errors;
             state.save(QFileInfo(path).path(), &errors);
             return errors.join(QLatin1Char('\n'));
         }},
        {"database.xml",
         [&](const QString &path) {
             TListRows rows(2000, QStringList{bigText.left(200), "h", "u", "p", "d", "3306"});
             QString error;
             return SaveDatabaseConnections(rows, QFileInfo(path).path() + "/",
                                            QFileInfo(path).fileName(), TPasswordCipher(), &error)
                        ? QString()
                        : error;
         }},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.file);
        QTemporaryDir dir;
        const QString path = dir.filePath(r.file);
        const QByteArray old = "the old version\n";
        {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(old);
        }
        const QStringList before = entries(dir.path());
        const QString error = inChild(fileSizeLimit(64 * 1024), [&] { return r.save(path); });
        EXPECT_TRUE(error.contains(QString::fromLocal8Bit(std::strerror(EFBIG))))
            << error.toStdString();
        EXPECT_EQ(testsupport::readFile(path), old);
        // No temporary file is left beside it (the state files write others too).
        for (const QString &name : entries(dir.path()))
            EXPECT_FALSE(name.startsWith(QString::fromLatin1(r.file) + '.')) << name.toStdString();
        // Without the limit the same save goes through.
        EXPECT_EQ(inChild([] {}, [&] { return r.save(path); }), QString());
        EXPECT_NE(testsupport::readFile(path), old);
    }
}

// A writable file in a folder that takes no new files is saved in place; over a
// size limit that save fails before it touches the old text.
TEST(SaveFaults, WritableFileInReadOnlyFolder)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath("locked");
    ASSERT_TRUE(QDir().mkdir(folder));
    const QString path = folder + "/page.php";
    const QByteArray old(10000, 'o');
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(old);
    }
    // The folder belongs to root and takes nothing from others; the file is anyone's.
    ::chmod(QFile::encodeName(folder).constData(), 0755);
    ::chmod(QFile::encodeName(path).constData(), 0666);
    ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
    const bool root = ::geteuid() == 0;
    const auto asOther = [root](const std::function<void()> &more) {
        return [root, more] {
            if (root) {
                (void)::setgid(65534);
                (void)::setuid(65534);
            }
            more();
        };
    };
    if (!root)
        ::chmod(QFile::encodeName(folder).constData(), 0555);
    const auto save = [&path](const QByteArray &data) {
        const TDocumentFileResult r = TLocalDocumentFile(path).SaveNow(data);
        return r.done ? QString() : r.error;
    };

    const QByteArray shorter = "short\n";
    EXPECT_EQ(inChild(asOther([] {}), [&] { return save(shorter); }), QString());
    EXPECT_EQ(testsupport::readFile(path), shorter);

    const QByteArray longer(200 * 1024, 'L');
    const QString error =
        inChild(asOther(fileSizeLimit(64 * 1024)), [&] { return save(longer); });
    EXPECT_TRUE(error.contains(QString::fromLocal8Bit(std::strerror(EFBIG))))
        << error.toStdString();
    EXPECT_EQ(testsupport::readFile(path), shorter);
    EXPECT_EQ(entries(folder), QStringList{"page.php"});
    ::chmod(QFile::encodeName(folder).constData(), 0755);
}

// A process killed at any moment of its saves leaves each file as one whole
// version, old or new, and never part of one beside it.
TEST(SaveFaults, KillDuringSavesLeavesWholeVersions)
{
    QTemporaryDir dir;
    const QString document = dir.filePath("big.php");
    const QString settings = dir.filePath("velmora.xml");
    const qsizetype size = 4 * 1024 * 1024;
    const QByteArray versions[] = {QByteArray(size, 'a'), QByteArray(size, 'b')};
    ASSERT_TRUE(TSafeFile::write(document, versions[0]));
    TSettingsStore stores[2];
    stores[0].setValue(Settings::edtFtpBackup_Text, QString(200000, 'a'));
    stores[1].setValue(Settings::edtFtpBackup_Text, QString(200000, 'b'));
    const QByteArray settingsVersions[] = {TSettingsFile::toXml(stores[0]),
                                           TSettingsFile::toXml(stores[1])};
    ASSERT_TRUE(TSettingsFile::save(settings, stores[0]));

    // Kills after a spread of delays, so that some land inside a write and some
    // between the write and the rename.
    for (int delayMs : {0, 1, 3, 7, 15, 30, 60, 120}) {
        SCOPED_TRACE(delayMs);
        const pid_t pid = ::fork();
        if (pid == 0) {
            for (int i = 0;; ++i) {
                TLocalDocumentFile(document).SaveNow(versions[i % 2]);
                TSettingsFile::save(settings, stores[i % 2]);
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        const QByteArray saved = testsupport::readFile(document);
        EXPECT_TRUE(saved == versions[0] || saved == versions[1]) << saved.size();
        const QByteArray xml = testsupport::readFile(settings);
        EXPECT_TRUE(xml == settingsVersions[0] || xml == settingsVersions[1]) << xml.size();
        // A commit links the finished text under a temporary name and then renames it
        // over the file; a kill between the two leaves that name behind, which no
        // save can avoid. It must then hold a whole version, never part of one.
        for (const QString &name : entries(dir.path())) {
            if (name == "big.php" || name == "velmora.xml")
                continue;
            const QByteArray stray = testsupport::readFile(dir.filePath(name));
            if (name.startsWith("big.php."))
                EXPECT_TRUE(stray == versions[0] || stray == versions[1]) << stray.size();
            else if (name.startsWith("velmora.xml."))
                EXPECT_TRUE(stray == settingsVersions[0] || stray == settingsVersions[1])
                    << stray.size();
            else
                ADD_FAILURE() << name.toStdString();
            QFile::remove(dir.filePath(name));
        }
    }
}
