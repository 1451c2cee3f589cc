// Without a secret service (a private session bus on which none runs) a remote document
// of the last session asks for its password at each start: what the user typed is kept
// nowhere, least of all in a file of the settings folder. Its own program run: the session
// bus of a process is chosen once.
#include "restartedprogram.h"

namespace {

TEST(RemoteRestartWithoutKeyring, AsksAtEachStartAndKeepsNothing)
{
    peers::SecretService bus;
    ASSERT_TRUE(bus.start(false)) << bus.log().toStdString();
    InstallPasswordCallbacks(nullptr);
    restarttest::RestartedProgram p;
    ASSERT_TRUE(p.startServer()) << p.server.log().toStdString();
    p.leaveOpen({p.address("x.php")});

    restarttest::LoginAnswers answers;
    answers.password = p.password;
    answers.accept = true;
    for (int start = 1; start <= 2; ++start) {
        SCOPED_TRACE(start);
        p.start();
        EXPECT_TRUE(testsupport::waitFor(
            [&] { return p.documentTexts() == QStringList{p.opened("x.php")}; }, 30000))
            << p.documentTexts().join('|').toStdString() << answers.boxes.join('|').toStdString();
        ASSERT_EQ(answers.questions.size(), start) << answers.questions.join('|').toStdString();
        // Nothing says it will be kept.
        EXPECT_EQ(answers.questions.last(),
                  "Password of web@127.0.0.1 to open:\n" + p.address("x.php"));
        EXPECT_TRUE(answers.boxes.isEmpty()) << answers.boxes.join('|').toStdString();
        EXPECT_EQ(p.filesHoldingThePassword(), QStringList());
        p.exit();
    }
}

} // namespace
