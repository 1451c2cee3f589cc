// Remote documents of the last session come back at the next start of the real main
// window with their login: the password an earlier login gave is in the desktop's keyring
// (gnome-keyring on a private session bus), else the user is asked once. No file of the
// settings folder ever holds the password. Its own program run: the session bus of a
// process is chosen once.
#include "projects/projectsfile.h"
#include "projects/ui/registerprojectspart.h"

#include "ownsession.h"
#include "restartedprogram.h"

#include <QAbstractButton>
#include <QMenu>
#include <QScreen>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>
#include <QWindow>

namespace {

using restarttest::LoginAnswers;

QString rectText(const QRectF &r)
{
    return QStringLiteral("%1x%2 at %3,%4").arg(r.width()).arg(r.height()).arg(r.x()).arg(r.y());
}

// What of a placed password question the user cannot read: its frame or a button out of
// the screen's work area or the window, an address other than the one given, a line of the
// address drawn outside its field's view (cut, or scrolled away) or the window, the password
// in any text it shows. lines counts the address's lines.
QStringList unreadable(const QDialog &ask, const QString &address, const QString &password,
                       int &lines)
{
    QStringList found;
    const QRect area = ask.screen()->availableGeometry();
    if (!area.contains(ask.frameGeometry()))
        found << "frame " + rectText(ask.frameGeometry()) + " outside the work area " +
                     rectText(area);
    const QRect window(ask.mapToGlobal(QPoint(0, 0)), ask.size());
    for (const QAbstractButton *button : ask.findChildren<QAbstractButton *>()) {
        const QRect shown(button->mapToGlobal(QPoint(0, 0)), button->size());
        if (button->isVisible() && (!area.contains(shown) || !window.contains(shown)))
            found << "button " + button->text() + " at " + rectText(shown);
    }
    const auto *field = ask.findChild<QTextEdit *>("edAddress");
    if (!field)
        return found << "no address field";
    if (field->toPlainText() != address)
        found << "the address shown is " + field->toPlainText();
    const QWidget *view = field->viewport();
    const QRect viewInWindow(view->mapTo(&ask, QPoint(0, 0)), view->size());
    if (!ask.rect().contains(viewInWindow))
        found << "the address's view " + rectText(viewInWindow) + " outside the window";
    // Where the field draws each line: the document's layout, moved by the scroll bars.
    const QPointF scrolled(-field->horizontalScrollBar()->value(),
                           -field->verticalScrollBar()->value());
    lines = 0;
    for (QTextBlock block = field->document()->begin(); block.isValid(); block = block.next()) {
        const QTextLayout *layout = block.layout();
        for (int i = 0; i < layout->lineCount(); ++i, ++lines) {
            const QRectF drawn =
                layout->lineAt(i).naturalTextRect().translated(layout->position() + scrolled);
            if (!QRectF(view->rect()).contains(drawn))
                found << QStringLiteral("line %1 drawn at %2 in a view of %3")
                             .arg(lines + 1)
                             .arg(rectText(drawn), rectText(view->rect()));
        }
    }
    QStringList texts = {ask.windowTitle(), field->toPlainText()};
    for (const QLabel *label : ask.findChildren<QLabel *>())
        texts << label->text();
    for (const QLineEdit *edit : ask.findChildren<QLineEdit *>())
        texts << edit->displayText();
    for (const QString &text : std::as_const(texts))
        if (text.contains(password))
            found << "the password shows in " + text;
    return found;
}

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
            EXPECT_EQ(question, "Password of web@127.0.0.1 to open:\n" + p.address("x.php") +
                                    "\n(kept in the desktop's keyring once the file is open)");
        EXPECT_TRUE(testsupport::waitFor(
            [&] { return service->lookup("Velmora", p.entry) == p.password.toUtf8(); }));
        EXPECT_EQ(p.filesHoldingThePassword(), QStringList());
    }
}

// A document deep in a folder tree reopened at a start asks for its password in a window
// that fits the screen, on a laptop's screen and on a small one at scale 2, each under a
// window manager: its address (hundreds of characters, a folder name among them too long
// for a line) wraps within the window, every line of it in sight, and the typed password
// shows nowhere.
TEST_F(RemoteRestart, ALongAddressIsReadWholeInAQuestionThatFitsTheScreen)
{
    if (!testsupport::OnALaptopAndAScaledScreen())
        return;

    restarttest::RestartedProgram p;
    ASSERT_TRUE(p.startServer()) << p.server.log().toStdString();
    QString deep = "www";
    for (const char *folder : {"customer-sites-and-their-archived-releases-of-the-last-years",
                               "release-candidates-waiting-for-the-acceptance-of-the-customer",
                               "templates-pages-and-scripts-of-the-public-part-of-the-site"})
        deep += '/' + QLatin1String(folder);
    deep += '/' + QStringLiteral("0123456789").repeated(15);
    testsupport::writeFile(p.serverRoot.filePath(deep + "/x.php"), "<?php echo 'deep';\n");
    const QString address = p.entry + '/' + deep + "/x.php";
    ASSERT_GT(address.size(), 350);
    p.leaveOpen({address});

    LoginAnswers answers;
    answers.password = p.password;
    answers.accept = true;
    QStringList problems;
    int lines = 0;
    // Judged once the window manager has placed it: its frame stays put for a few looks.
    QRect frame;
    int still = 0;
    answers.look = [&](QDialog &ask) {
        if (!ask.windowHandle() || !ask.windowHandle()->isExposed())
            return false;
        if (ask.frameGeometry() != frame) {
            frame = ask.frameGeometry();
            still = 0;
            return false;
        }
        if (++still < 5)
            return false;
        problems = unreadable(ask, address, p.password, lines);
        return true;
    };
    p.start();
    EXPECT_TRUE(testsupport::waitFor(
        [&] { return p.documentTexts() == QStringList{address + " <?php echo 'deep';\n"}; }, 30000))
        << p.documentTexts().join('|').toStdString() << answers.boxes.join('|').toStdString();
    ASSERT_EQ(answers.questions.size(), 1) << answers.questions.join('|').toStdString();
    EXPECT_TRUE(problems.isEmpty()) << problems.join('\n').toStdString();
    // Wrapped, and every line of it seen above.
    EXPECT_GT(lines, 2);
    EXPECT_TRUE(answers.boxes.isEmpty()) << answers.boxes.join('|').toStdString();
    EXPECT_EQ(p.filesHoldingThePassword(), QStringList());
}

// The projects file with one project, "site", whose open files are files.
void writeProject(const QStringList &files)
{
    auto projects = ProjectsFile::NewProjects();
    TXMLProjectType *site = projects->Add();
    site->SetName("site");
    site->SetDescription("The site on the server");
    site->SetTotalOpenTime(0);
    for (const QString &file : files)
        site->LastOpenedFiles().Add(file);
    ASSERT_TRUE(projects->SaveToFile(QDir(SettingsFolder).filePath(ProjectsFile::kFileName)));
}

// A project whose open files hold remote documents reopens them at the next start with the
// project: their login takes the password an earlier login kept in the keyring, else asks
// once for the two. No file, the projects file among them, holds the password.
TEST_F(RemoteRestart, AProjectReopensItsRemoteDocumentsWithTheirLogin)
{
    struct Case
    {
        const char *name;
        bool kept; // an earlier login put the password in the keyring
    };
    const Case cases[] = {{"kept in the keyring", true}, {"asked for", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        restarttest::RestartedProgram p;
        p.moreParts = [](TMainForm &form) { RegisterProjectsPart(form); };
        ASSERT_TRUE(p.startServer()) << p.server.log().toStdString();
        LoginAnswers answers;
        answers.password = p.password;
        answers.accept = true;

        // The last session: the project was loaded; with the keyring, a file of the login
        // was opened with its password in the address.
        p.leaveOpen({});
        writeProject({});
        const QStringList earlier = {QStringLiteral("ftp://web:%1@127.0.0.1:%2/www/x.php")
                                         .arg(p.password)
                                         .arg(p.server.port())};
        p.start(c.kept ? earlier : QStringList());
        if (c.kept) {
            ASSERT_TRUE(testsupport::waitFor(
                [&] { return p.documentTexts() == QStringList{p.opened("x.php")}; }, 30000))
                << p.documentTexts().join('|').toStdString()
                << answers.boxes.join('|').toStdString();
            ASSERT_TRUE(testsupport::waitFor(
                [&] { return service->lookup("Velmora", p.entry) == p.password.toUtf8(); }));
        }
        QAction *load = nullptr;
        for (QAction *item : p.form->findChild<QMenu *>("btnProject")->actions())
            if (item->text() == "site" && item->isCheckable() && item->data().isValid())
                load = item;
        ASSERT_NE(load, nullptr);
        load->trigger();
        ASSERT_EQ(p.form->findChild<QLabel *>("ProjectLabel")->text(), "site");
        p.exit();
        // It left its two files open in the project, and nothing open besides.
        testsupport::writeFile(p.lastOpenedFiles, "");
        writeProject({p.address("x.php"), p.address("y.php")});

        p.start();
        const QStringList opened = {p.opened("x.php"), p.opened("y.php")};
        EXPECT_TRUE(testsupport::waitFor([&] { return p.documentTexts() == opened; }, 30000))
            << p.documentTexts().join('|').toStdString() << answers.boxes.join('|').toStdString();
        EXPECT_EQ(p.form->findChild<QLabel *>("ProjectLabel")->text(), "site");
        EXPECT_EQ(answers.questions.size(), c.kept ? 0 : 1)
            << answers.questions.join('|').toStdString();
        for (const QString &question : answers.questions)
            EXPECT_EQ(question, "Password of web@127.0.0.1 to open:\n" + p.address("x.php") +
                                    "\n(kept in the desktop's keyring once the file is open)");
        EXPECT_TRUE(answers.boxes.isEmpty()) << answers.boxes.join('|').toStdString();
        EXPECT_TRUE(testsupport::waitFor(
            [&] { return service->lookup("Velmora", p.entry) == p.password.toUtf8(); }));
        EXPECT_EQ(p.filesHoldingThePassword(), QStringList());
        p.exit();
        EXPECT_EQ(p.filesHoldingThePassword(), QStringList());
    }
}

} // namespace
