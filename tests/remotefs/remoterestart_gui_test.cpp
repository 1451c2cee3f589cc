// Remote documents of the last session come back at the next start of the real main
// window with their login: the password an earlier login gave is in the desktop's keyring
// (gnome-keyring on a private session bus), else the user is asked once. No file of the
// settings folder ever holds the password. Its own program run: the session bus of a
// process is chosen once.
#include "restartedprogram.h"

namespace {

using restarttest::LoginAnswers;

class RemoteRestart : public peers::KeyringSuite
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(keyringRunning());
        InstallPasswordCallbacks(nullptr);
    }
};

// Opened from the command line with its password in the address: the next start reopens
// it with the password from the keyring, without asking.
TEST_F(RemoteRestart, AddressPasswordComesBackFromTheKeyring)
{
    restarttest::RestartedProgram p;
    ASSERT_TRUE(p.startServer()) << p.server.log().toStdString();
    LoginAnswers answers;
    p.start({QStringLiteral("ftp://web:%1@127.0.0.1:%2/www/x.php")
                 .arg(p.password)
                 .arg(p.server.port())});
    const QStringList opened = {p.opened("x.php")};
    ASSERT_TRUE(testsupport::waitFor([&] { return p.documentTexts() == opened; }, 30000))
        << p.documentTexts().join('|').toStdString() << answers.boxes.join('|').toStdString();
    EXPECT_EQ(service->lookup("Velmora", p.entry), p.password.toUtf8());
    p.exit();
    EXPECT_EQ(QString::fromUtf8(testsupport::readFile(p.lastOpenedFiles)).trimmed(),
              p.address("x.php"));

    p.start();
    EXPECT_TRUE(testsupport::waitFor([&] { return p.documentTexts() == opened; }, 30000))
        << p.documentTexts().join('|').toStdString() << answers.boxes.join('|').toStdString()
        << "\n"
        << p.server.log().toStdString();
    EXPECT_TRUE(answers.questions.isEmpty()) << answers.questions.join('|').toStdString();
    EXPECT_TRUE(answers.boxes.isEmpty()) << answers.boxes.join('|').toStdString();
    EXPECT_EQ(p.filesHoldingThePassword(), QStringList());
}

// Reopened with no password anywhere: the user is asked once for the two files of the
// login. The right password opens both and goes into the keyring; a wrong one or a
// Cancel leaves both closed, the message saying why, and nothing kept. Opened again,
// such a file asks again.
TEST_F(RemoteRestart, AsksOnceWhenNothingKnowsThePassword)
{
    struct Case
    {
        const char *name;
        bool right;  // the right password typed, else a wrong one
        bool accept; // OK, else Cancel
        const char *why;
    };
    const Case cases[] = {
        {"the right password", true, true, nullptr},
        {"a wrong password", false, true, "the server refused the user name or password"},
        {"Cancel", true, false, "no password was given for web@127.0.0.1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A login of its own (a server on another port) for each case.
        restarttest::RestartedProgram p;
        ASSERT_TRUE(p.startServer()) << p.server.log().toStdString();
        p.leaveOpen({p.address("x.php"), p.address("y.php")});

        LoginAnswers answers;
        answers.password = c.right ? p.password : QStringLiteral("wrong");
        answers.accept = c.accept;
        p.start();
        if (c.why) {
            // The server may take its time over each refusal: one message or two.
            ASSERT_TRUE(testsupport::waitFor(
                [&] {
                    const QString shown = answers.boxes.join('\n');
                    for (const char *file : {"x.php", "y.php"})
                        if (!shown.contains(p.address(file)))
                            return false;
                    return true;
                },
                60000))
                << answers.boxes.join('|').toStdString() << p.server.log().toStdString();
            for (const QString &box : answers.boxes)
                EXPECT_TRUE(box.contains(QLatin1String(c.why))) << box.toStdString();
            EXPECT_EQ(p.documentTexts(), QStringList());
            EXPECT_EQ(service->lookup("Velmora", p.entry), QByteArray());
            EXPECT_EQ(answers.questions.size(), 1) << answers.questions.join('|').toStdString();

            answers.password = p.password;
            answers.accept = true;
            p.form->OpenFile(p.address("x.php"));
            EXPECT_TRUE(testsupport::waitFor(
                [&] { return p.documentTexts() == QStringList{p.opened("x.php")}; }, 30000))
                << p.documentTexts().join('|').toStdString()
                << answers.boxes.join('|').toStdString();
            ASSERT_EQ(answers.questions.size(), 2) << answers.questions.join('|').toStdString();
        } else {
            const QStringList opened = {p.opened("x.php"), p.opened("y.php")};
            EXPECT_TRUE(testsupport::waitFor([&] { return p.documentTexts() == opened; }, 30000))
                << p.documentTexts().join('|').toStdString()
                << answers.boxes.join('|').toStdString();
            EXPECT_TRUE(answers.boxes.isEmpty()) << answers.boxes.join('|').toStdString();
            ASSERT_EQ(answers.questions.size(), 1) << answers.questions.join('|').toStdString();
        }
        for (const QString &question : answers.questions)
            EXPECT_EQ(question, "Password of web@127.0.0.1 to open " + p.address("x.php") +
                                    ":\n(kept in the desktop's keyring once the file is open)");
        EXPECT_TRUE(testsupport::waitFor(
            [&] { return service->lookup("Velmora", p.entry) == p.password.toUtf8(); }));
        EXPECT_EQ(p.filesHoldingThePassword(), QStringList());
    }
}

} // namespace
