// The projects and the open documents are on disk while the program runs: a window
// killed with SIGKILL loses neither, and two windows adding projects at the same time
// both keep theirs. Each window runs in a process of its own (this test program, with
// the hidden test below), as the program runs.
#include "app/api/services.h"
#include "app/services/services.h"
#include "app/ui/mainchildform.h"
#include "app/ui/mainform.h"
#include "projects/projectsfile.h"
#include "projects/ui/projectservices.h"
#include "projects/ui/registerprojectspart.h"

#include "tests/app/scriptedprompts.h"
#include "testsupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

namespace {

// The window of one child process: it adds the project VELMORA_CHILD_PROJECT (once the
// file VELMORA_CHILD_GO exists, when that is set), opens VELMORA_CHILD_DOCUMENT when
// set, and runs until it is killed.
TEST(ProjectsFileChild, DISABLED_AddsAProjectAndRunsUntilKilled)
{
    const QString program = qEnvironmentVariable("VELMORA_CHILD_PROGRAM");
    ASSERT_FALSE(program.isEmpty());
    ScriptedPrompts prompts;
    TMainChildForm::SetPrompts(&prompts);
    TMainForm form(program);
    RegisterProjectsPart(form);
    auto *services = dynamic_cast<TProjectServices *>(Services().Projects);
    ASSERT_NE(services, nullptr);
    services->OnWarn = [](const QString &text) { std::printf("warned: %s\n", qPrintable(text)); };
    form.Create({});
    form.show();
    std::printf("ready\n");
    std::fflush(stdout);
    const QString go = qEnvironmentVariable("VELMORA_CHILD_GO");
    if (!go.isEmpty()) {
        ASSERT_TRUE(testsupport::waitFor([&] { return QFileInfo::exists(go); }, 60000));
    }
    TXMLProjectType *project = services->Projects()->Add();
    project->SetName(qEnvironmentVariable("VELMORA_CHILD_PROJECT"));
    const QString document = qEnvironmentVariable("VELMORA_CHILD_DOCUMENT");
    if (!document.isEmpty())
        form.OpenFile(document);
    for (;;)
        QTest::qWait(100);
}

class ProjectsFileWhileRunning : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(QDir().mkpath(program.filePath("User"))); }
    void TearDown() override
    {
        for (auto &child : children) {
            child->kill();
            child->waitForFinished();
        }
    }
    QProcess *startChild(const QString &project, const QString &document = {},
                         const QString &go = {})
    {
        auto child = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("VELMORA_CHILD_PROGRAM", program.path());
        env.insert("VELMORA_CHILD_PROJECT", project);
        env.insert("VELMORA_CHILD_DOCUMENT", document);
        env.insert("VELMORA_CHILD_GO", go);
        child->setProcessEnvironment(env);
        child->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child->start(QCoreApplication::applicationFilePath(),
                     {"--gtest_filter=ProjectsFileChild.*", "--gtest_also_run_disabled_tests"});
        EXPECT_TRUE(child->waitForStarted());
        children.push_back(std::move(child));
        return children.back().get();
    }
    QString projectsFile() const
    {
        return program.filePath(QStringLiteral("User/") + ProjectsFile::kFileName);
    }
    // The names of the projects the file holds now.
    QStringList projectsOnDisk() const
    {
        QStringList names;
        try {
            auto projects = ProjectsFile::LoadProjects(projectsFile());
            for (int i = 0; i < projects->Count(); ++i)
                names << projects->Project(i)->Name();
        } catch (...) {
        }
        return names;
    }
    // A window started on the same settings folder, as the next start of the program.
    std::unique_ptr<TMainForm> startAgain()
    {
        TMainChildForm::SetPrompts(&prompts);
        auto form = std::make_unique<TMainForm>(program.path());
        RegisterProjectsPart(*form);
        form->Create({});
        form->show();
        return form;
    }
    QStringList projectsShown() const
    {
        QStringList names;
        IProjectServices *projects = Services().Projects;
        auto *services = dynamic_cast<TProjectServices *>(projects);
        for (int i = 0; services && i < services->Projects()->Count(); ++i)
            names << services->Projects()->Project(i)->Name();
        return names;
    }
    void closeAgain(std::unique_ptr<TMainForm> &form)
    {
        prompts.saveChanges.always(IDocumentPrompts::Answer::No);
        form->close();
        form.reset();
        Services() = TServices();
        TMainChildForm::SetPrompts(nullptr);
    }

    QTemporaryDir program;
    QTemporaryDir files;
    ScriptedPrompts prompts;
    std::vector<std::unique_ptr<QProcess>> children;
};

TEST_F(ProjectsFileWhileRunning, AProjectAndTheOpenDocumentsSurviveSigkill)
{
    const QString document = files.filePath("shop.php");
    testsupport::writeFile(document, "<?php echo 1;\n");
    QProcess *child = startChild("Made before the crash", document);
    // Written while the window runs, not at its exit, which never comes.
    const QString opened = program.filePath("User/LastOpenedFiles.txt");
    ASSERT_TRUE(testsupport::waitFor([&] {
        return projectsOnDisk().contains("Made before the crash") &&
               testsupport::readFile(opened).contains(document.toUtf8());
    })) << projectsOnDisk().join(", ").toStdString();
    child->kill(); // SIGKILL
    ASSERT_TRUE(child->waitForFinished());
    EXPECT_EQ(child->exitStatus(), QProcess::CrashExit);

    auto form = startAgain();
    EXPECT_TRUE(projectsShown().contains("Made before the crash"));
    EXPECT_TRUE(testsupport::waitFor([&] { return form->IsDocumentOpen(document); }));
    EXPECT_FALSE(QFileInfo::exists(projectsFile() + ".lock"));
    closeAgain(form);
}

TEST_F(ProjectsFileWhileRunning, TwoWindowsAddingProjectsKeepBoth)
{
    const QString go = files.filePath("go");
    QProcess *first = startChild("First window's", {}, go);
    QProcess *second = startChild("Second window's", {}, go);
    // Both have read the (missing) file before either adds its project.
    for (QProcess *child : {first, second})
        ASSERT_TRUE(testsupport::waitFor([child] {
            child->waitForReadyRead(50);
            return child->peek(4096).contains("ready");
        }));
    testsupport::writeFile(go, "");
    ASSERT_TRUE(testsupport::waitFor([&] {
        const QStringList names = projectsOnDisk();
        return names.contains("First window's") && names.contains("Second window's");
    })) << projectsOnDisk().join(", ").toStdString();
    for (QProcess *child : {first, second}) {
        child->kill();
        child->waitForFinished();
    }
    auto form = startAgain();
    QStringList shown = projectsShown();
    shown.sort();
    EXPECT_EQ(shown, QStringList({"First window's", "Second window's"}));
    closeAgain(form);
}

} // namespace
