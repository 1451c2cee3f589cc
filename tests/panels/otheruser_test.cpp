// A test that runs itself again as another user does so wherever the build lies: this
// program, copied with its modules and the sanitizers' suppression files into a folder only
// root may enter (as a clone in root's home lies), still runs as that user, with its modules
// beside it and a home, a temporary folder and a working folder of its own.
#include "platform/programmodule.h"

#include "otheruser.h"
#include "testsupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <memory>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

namespace {

const QString kAlsoDisabled = QStringLiteral("--gtest_also_run_disabled_tests");

TEST(OtherUserRuns, ThisProgramFromAFolderOnlyRootEnters)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root may run something as another user";
    QTemporaryDir closed;
    ASSERT_TRUE(closed.isValid());
    ASSERT_TRUE(QFile::setPermissions(closed.path(),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    const QString program =
        closed.filePath(QFileInfo(QCoreApplication::applicationFilePath()).fileName());
    ASSERT_TRUE(QFile::copy(QCoreApplication::applicationFilePath(), program));
    const QDir built(QStringLiteral(VELMORA_BINARY_DIR "/bin"));
    const QStringList modules = built.entryList({QStringLiteral("libvelmora-*.so")}, QDir::Files);
    ASSERT_TRUE(modules.contains(ProgramModule::FileName(QStringLiteral("sql"))));
    for (const QString &module : modules)
        ASSERT_TRUE(QFile::copy(built.filePath(module), closed.filePath(module)));
    // The sanitizers' suppression files lie in the closed folder too.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const QString uncopied = testsupport::OtherUser::MoveSuppressions(
        env, [&closed](const QString &file, const QString &variable) {
            const QString copy = closed.filePath(variable + QStringLiteral(".supp"));
            return QFile::copy(file, copy) ? copy : QString();
        });
    ASSERT_EQ(uncopied, QString());
    std::vector<std::unique_ptr<testsupport::ScopedEnvironment>> options;
    for (const char *name : {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS", "TSAN_OPTIONS"})
        if (env.contains(QLatin1String(name)))
            options.push_back(std::make_unique<testsupport::ScopedEnvironment>(
                name, env.value(QLatin1String(name))));

    const testsupport::ProcessResult r = testsupport::run(
        program,
        {QStringLiteral("--gtest_filter=OtherUserRuns.DISABLED_AsRootFromThere"), kAlsoDisabled},
        300000);
    EXPECT_TRUE(r.finished);
    EXPECT_EQ(r.exitCode, 0) << r.out.constData() << r.err.constData();
    EXPECT_TRUE(r.out.contains("[  PASSED  ] 1 test")) << r.out.constData();
}

// Run by the case above, from the folder only root enters.
TEST(OtherUserRuns, DISABLED_AsRootFromThere)
{
    testsupport::OtherUser user;
    ASSERT_EQ(user.error(), QString());
    const QString here = QCoreApplication::applicationFilePath();
    // What the user cannot reach is said in words.
    EXPECT_EQ(user.cannotReach(here, true),
              QStringLiteral("user 65534 cannot reach %1 (%2 is closed to it)")
                  .arg(here, QCoreApplication::applicationDirPath()));
    EXPECT_EQ(user.cannotReach(user.home()), QString());

    const testsupport::ProcessResult r = user.runThisProgram(
        {QStringLiteral("--gtest_filter=OtherUserRuns.DISABLED_AsTheUser"), kAlsoDisabled}, 60000);
    EXPECT_TRUE(r.finished) << r.err.constData();
    EXPECT_EQ(r.exitCode, 0) << r.out.constData() << r.err.constData();
    EXPECT_TRUE(r.out.contains("[  PASSED  ] 1 test")) << r.out.constData();
}

// Run as the other user by the case above.
TEST(OtherUserRuns, DISABLED_AsTheUser)
{
    EXPECT_EQ(::getuid(), testsupport::OtherUser::Id);
    EXPECT_EQ(::geteuid(), testsupport::OtherUser::Id);
    EXPECT_EQ(::getgid(), testsupport::OtherUser::Id);
    EXPECT_EQ(::getgroups(0, nullptr), 0);
    // Its home is its temporary and working folder, and is its own.
    const QString home = qEnvironmentVariable("HOME");
    EXPECT_FALSE(home.isEmpty());
    EXPECT_EQ(QDir::current().canonicalPath(), QFileInfo(home).canonicalFilePath());
    EXPECT_EQ(qEnvironmentVariable("TMPDIR"), home);
    QTemporaryFile written(home + QStringLiteral("/written-XXXXXX"));
    EXPECT_TRUE(written.open());
    // The program's modules lie beside it, where it looks first.
    const QString module = ProgramModule::Find(QStringLiteral("sql"));
    EXPECT_EQ(QFileInfo(module).absolutePath(), QCoreApplication::applicationDirPath());
    EXPECT_TRUE(QFileInfo(module).isReadable());
}

} // namespace
