// Every box shows above the window the user is in, with the focus: under a real window
// manager (openbox on an X server of its own, where the test runs itself again), boxes of
// each kind are raised from the always-on-top "Find and Replace" window and from a modal
// dialog, and the window manager's own stacking list and active window are read while
// each box waits for its answer. The screen colour picker is tried there too, as it needs
// the X server's screen.
#include "app/api/services.h"
#include "app/ui/mainchildform.h"
#include "app/ui/mainform.h"
#include "platform/ui/editorcontrol.h"
#include "tools/ui/frmsearchreplace.h"
#include "tools/ui/searchcommands.h"
#include "tools/ui/toolsservices.h"

#include "ownsession.h"
#include "tests/app/scriptedprompts.h"
#include "tests/support/everypart.h"
#include "testsupport.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScreen>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using testsupport::kOwnSession;

// Runs this test again on an X server of its own (xvfb-run) under openbox; its result is
// the child's.
void runUnderOpenbox()
{
    testsupport::RunCurrentTestAgainUnderOpenbox(QSize(1366, 768));
}

// The windows a property of the root window names, as the X server holds it now.
QList<quint64> rootWindows(const char *property)
{
    const testsupport::ProcessResult r = testsupport::run(
        QStringLiteral("xprop"), {QStringLiteral("-root"), QLatin1String(property)});
    QList<quint64> windows;
    const QString text = QString::fromLatin1(r.out);
    const int hash = int(text.indexOf(QLatin1Char('#')));
    if (hash < 0)
        return windows;
    static const QRegularExpression id(QStringLiteral("0x[0-9a-fA-F]+"));
    for (auto it = id.globalMatch(text.mid(hash)); it.hasNext();)
        windows << it.next().captured().toULongLong(nullptr, 16);
    return windows;
}

// Watches for message boxes; each is judged against the window it must belong to (the
// window manager stacks it above that window and every other, and gives it the focus),
// then answered.
class BoxJudge : public QObject
{
public:
    struct Seen
    {
        QString text;
        QString title;
        QString owner;   // the object name of the window that owns it
        QString problem; // empty when it stood on top with the focus
    };
    QList<Seen> seen;
    QList<QMessageBox::StandardButton> presses; // in order; then the default button

    BoxJudge()
    {
        auto *timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, &BoxJudge::look);
        timer->start(30);
    }

private:
    void look()
    {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || box == m_judged || m_busy)
            return;
        m_busy = true;
        m_judged = box;
        QPointer<QMessageBox> alive(box);
        Seen s;
        s.text = box->text();
        s.title = box->windowTitle();
        QWidget *owner = box->parentWidget() ? box->parentWidget()->window() : nullptr;
        s.owner = owner ? owner->objectName() : QStringLiteral("(none)");
        const bool settled =
            testsupport::waitFor([&] { return alive && onTop(alive, owner, &s.problem); }, 10000);
        if (settled)
            s.problem.clear();
        seen << s;
        if (alive) {
            const auto press = presses.isEmpty() ? QMessageBox::NoButton : presses.takeFirst();
            QAbstractButton *b = press != QMessageBox::NoButton ? alive->button(press) : nullptr;
            if (!b)
                b = alive->defaultButton() ? alive->defaultButton() : alive->buttons().first();
            b->click();
        }
        m_busy = false;
    }
    // Whether box is the top of the window manager's stack, above owner, and the active
    // window for the window manager and for the program; problem says what is not so.
    static bool onTop(QMessageBox *box, QWidget *owner, QString *problem)
    {
        const QList<quint64> stack = rootWindows("_NET_CLIENT_LIST_STACKING");
        const QList<quint64> active = rootWindows("_NET_ACTIVE_WINDOW");
        const quint64 self = box->winId();
        const qsizetype at = stack.indexOf(self);
        const qsizetype ownerAt = owner ? stack.indexOf(owner->winId()) : -1;
        *problem = QStringLiteral("stack %1 of %2, owner at %3, active %4, box active %5")
                       .arg(at)
                       .arg(stack.size())
                       .arg(ownerAt)
                       .arg(active.value(0) == self ? QStringLiteral("the box")
                                                    : QStringLiteral("another window"))
                       .arg(box->isActiveWindow());
        return at >= 0 && at == stack.size() - 1 && ownerAt >= 0 && at > ownerAt &&
               active.value(0) == self && box->isActiveWindow();
    }

    QPointer<QMessageBox> m_judged;
    bool m_busy = false;
};

class OwnedBoxes : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The first run only starts the second, under the window manager.
        if (!qEnvironmentVariableIsSet(kOwnSession))
            return;
        ASSERT_TRUE(testsupport::WaitForOpenbox());
        const QString data = program.filePath(QStringLiteral("Data"));
        ASSERT_TRUE(QDir().mkpath(data));
        for (const char *name : {"xmlPhp.xml", "html_attr.xml"})
            ASSERT_TRUE(QFile::copy(QStringLiteral(VELMORA_SOURCE_DIR "/data/") + name,
                                    QDir(data).filePath(QLatin1String(name))));
        form = std::make_unique<TMainForm>(program.path());
        testsupport::RegisterEveryPart(*form);
        form->Create({});
        form->show();
        ASSERT_TRUE(testsupport::waitFor([&] { return form->isActiveWindow(); }));
    }
    void TearDown() override
    {
        if (TfrmSearchReplace *w = TfrmSearchReplace::Instance())
            w->close();
        if (form)
            for (TMainChildForm *doc : form->Documents->Documents())
                doc->EditMemo->setModified(false);
        form.reset();
    }
    QAction *action(const char *name) { return form->findChild<QAction *>(QLatin1String(name)); }

    QTemporaryDir program;
    std::unique_ptr<TMainForm> form;
};

// A port nothing listens on.
quint16 closedPort()
{
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost, 0))
        return 0;
    const quint16 port = server.serverPort();
    server.close();
    return port;
}

// Runs the command and hands the screen colour picker to look once it shows; Escape then
// leaves it. False when it did not show.
bool onScreenPicker(QAction *command, const std::function<void(QWidget *)> &look)
{
    bool shown = false;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (w->objectName() != QLatin1String("ScreenColourPick") || !w->isVisible())
                continue;
            timer.stop();
            shown = true;
            look(w);
            QTest::keyClick(w, Qt::Key_Escape);
            return;
        }
    });
    timer.start(30);
    command->trigger();
    return shown;
}

} // namespace

TEST_F(OwnedBoxes, EachBoxStandsAboveTheWindowItCameFromWithTheFocus)
{
    if (!qEnvironmentVariableIsSet(kOwnSession)) {
        runUnderOpenbox();
        return;
    }
    QTemporaryDir tree;
    testsupport::writeFile(tree.filePath("one.php"), "<?php\n// foo\n");
    testsupport::writeFile(tree.filePath("two.php"), "<?php\n// foo foo\n");
    const QString open = tree.filePath("open.php");
    testsupport::writeFile(open, "<?php\n");
    form->OpenFile(open);
    ASSERT_TRUE(testsupport::waitFor([&] { return form->IsDocumentOpen(open); }));
    const quint16 port = closedPort();
    ASSERT_NE(port, 0);
    const QString ftp = QStringLiteral("ftp://ann@127.0.0.1:%1/www").arg(port);
    // The file changes under the open document, as another program would change it; the
    // check that follows asks whether to reload it.
    int edits = 0;
    const auto changeOnDisk = [&] {
        testsupport::writeFile(open, "<?php\n// changed " + QByteArray::number(++edits) + "\n");
        // Later than the time the document read, whatever the clock's steps.
        QFile file(open);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(60 * edits),
                                     QFileDevice::FileModificationTime));
    };
    const QString reload = "has been modified by another program";

    BoxJudge judge;
    TSearchCommands *search =
        static_cast<TToolsServices *>(form->Services().SearchTemplates)->Search;
    ASSERT_NE(search, nullptr);

    // From the find window, which stays on top of the main window.
    action("MenuItemSearchReplace")->trigger();
    TfrmSearchReplace *w = TfrmSearchReplace::Instance();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(testsupport::waitFor([&] { return w->isActiveWindow(); }));
    w->cbCloseDialog->setChecked(false);
    w->rbPlainText->setChecked(true);
    w->rbSelectedDirectory->setChecked(true);
    w->cbDirectory->setEditText(tree.path());
    w->cbMasks->setEditText("one.php;two.php");
    w->cbSearch->setEditText("foo");
    w->cbReplace->setEditText("bar");
    judge.presses = {QMessageBox::Yes};
    w->btnReplaceAll->click(); // the question, then the result
    w->rbRegExpr->setChecked(true);
    w->cbSearch->setEditText("(");
    w->btnFindAll->click();
    w->rbPlainText->setChecked(true);
    w->cbSearch->setEditText("bar");
    w->cbDirectory->setEditText(ftp);
    w->btnFindAll->click();
    changeOnDisk();
    judge.presses = {QMessageBox::No};
    emit form->Core().ApplicationActivated();
    ASSERT_TRUE(testsupport::waitFor([&] { return judge.seen.size() == 5; }));
    EXPECT_EQ(testsupport::readFile(tree.filePath("two.php")), "<?php\n// bar bar\n");

    // From a modal dialog, while it waits for the user.
    w->close();
    QDialog modal(form.get());
    modal.setObjectName(QStringLiteral("ModalDialog"));
    modal.resize(500, 300);
    auto &settings = search->Engine().Settings;
    QTimer::singleShot(0, &modal, [&] {
        if (!testsupport::waitFor([&] { return modal.isActiveWindow(); })) {
            ADD_FAILURE() << "the modal dialog never became active";
            modal.reject();
            return;
        }
        settings.searchMethod = 0;
        settings.searchScope = 5;
        settings.directoryPath = tree.path();
        settings.directoryMasks = QStringLiteral("one.php;two.php");
        settings.searchText = QStringLiteral("bar");
        settings.replaceText = QStringLiteral("baz");
        judge.presses = {QMessageBox::Yes};
        search->RunSearchRequest(4);
        settings.searchMethod = 2;
        settings.searchText = QStringLiteral("(");
        search->RunSearchRequest(2);
        settings.searchMethod = 0;
        settings.searchText = QStringLiteral("baz");
        settings.directoryPath = ftp;
        search->RunSearchRequest(2);
        changeOnDisk();
        judge.presses = {QMessageBox::No};
        emit form->Core().ApplicationActivated();
        modal.accept();
    });
    modal.exec();
    ASSERT_EQ(judge.seen.size(), 10);

    // What each box said, in the order they came: from the find window, then the same
    // kinds from the modal dialog.
    const QStringList expected = {
        "Replace 3 occurrence(s) of \"foo\" with \"bar\" in 2 file(s)?",
        "Replaced 3 occurrence(s) of \"foo\" with \"bar\" in 2 document(s).",
        "missing closing parenthesis",
        QStringLiteral("The folder \"%1\" cannot be reached: ").arg(ftp),
        reload,
        "Replace 3 occurrence(s) of \"bar\" with \"baz\" in 2 file(s)?",
        "Replaced 3 occurrence(s) of \"bar\" with \"baz\" in 2 document(s).",
        "missing closing parenthesis",
        QStringLiteral("The folder \"%1\" cannot be reached: ").arg(ftp),
        reload,
    };
    for (int i = 0; i < judge.seen.size(); ++i) {
        const BoxJudge::Seen &s = judge.seen[i];
        SCOPED_TRACE(s.text.toStdString());
        EXPECT_TRUE(s.text.contains(expected[i])) << expected[i].toStdString();
        // One title on every box: the program's.
        EXPECT_EQ(s.title, QCoreApplication::applicationName());
        EXPECT_EQ(s.owner.toStdString(), i < 5 ? "frmSearchReplace" : "ModalDialog");
        EXPECT_EQ(s.problem.toStdString(), "");
    }
    EXPECT_EQ(testsupport::readFile(tree.filePath("two.php")), "<?php\n// baz baz\n");
}

// The screen colour picker freezes the screen as a picture: it says so, and how to pick
// and how to leave; Escape leaves it and picks nothing.
TEST_F(OwnedBoxes, ScreenColourPickerSaysHowToPickAndHowToLeave)
{
    if (!qEnvironmentVariableIsSet(kOwnSession)) {
        runUnderOpenbox();
        return;
    }
    TMainChildForm *doc = form->Documents->NewExecute();
    ASSERT_NE(doc, nullptr);
    const QString before = doc->EditMemo->allText();
    QAction *picker = action("TBXItem94");
    ASSERT_NE(picker, nullptr);
    QString hint;
    bool hintShown = false;
    EXPECT_TRUE(onScreenPicker(picker, [&](QWidget *w) {
        if (auto *label = w->findChild<QLabel *>(QStringLiteral("ScreenColourPickHint"))) {
            hint = label->text();
            hintShown = label->isVisible() && w->rect().contains(label->geometry());
        }
    })) << "the picker did not show";
    EXPECT_EQ(hint, "Click a colour on the screen to pick it, or press Escape to cancel.");
    EXPECT_TRUE(hintShown);
    EXPECT_EQ(doc->EditMemo->allText(), before);
}

// Format > Color Picker... puts the window away and freezes the screen as a picture to
// pick from: the picture is the screen as the user saw it when choosing the command,
// the program's own window with its document in it, not an empty black screen.
TEST_F(OwnedBoxes, ScreenColourPickerShowsTheScreenAsTheUserSawIt)
{
    if (!qEnvironmentVariableIsSet(kOwnSession)) {
        runUnderOpenbox();
        return;
    }
    TMainChildForm *doc = form->Documents->NewExecute();
    ASSERT_NE(doc, nullptr);
    doc->EditMemo->setText(QStringLiteral("<p style=\"color: #336699\">Some text</p>\n"));
    QScreen *screen = QGuiApplication::primaryScreen();
    // The window drawn and still.
    QImage seen;
    ASSERT_TRUE(testsupport::waitFor([&] {
        const QImage now = screen->grabWindow(0).toImage();
        const bool still = now == seen;
        seen = now;
        return still;
    }));
    QImage picture;
    ASSERT_TRUE(onScreenPicker(action("btn_item_colorpicker"), [&](QWidget *w) {
        // What the picker draws, without its hint.
        if (auto *hint = w->findChild<QLabel *>(QStringLiteral("ScreenColourPickHint")))
            hint->hide();
        picture = w->grab().toImage();
    })) << "the picker did not show";
    ASSERT_FALSE(picture.isNull());
    picture = picture.convertToFormat(seen.format()).scaled(seen.size());
    qint64 same = 0;
    qint64 black = 0;
    for (int y = 0; y < seen.height(); y += 4)
        for (int x = 0; x < seen.width(); x += 4) {
            same += picture.pixel(x, y) == seen.pixel(x, y);
            black += qGray(picture.pixel(x, y)) == 0;
        }
    const qint64 looked = qint64((seen.height() + 3) / 4) * ((seen.width() + 3) / 4);
    EXPECT_GT(same, looked * 95 / 100)
        << same << " of " << looked << " alike, " << black << " black";
    // The window came back as it was.
    EXPECT_TRUE(testsupport::waitFor([&] { return form->isVisible() && !form->isMinimized(); }));
}
