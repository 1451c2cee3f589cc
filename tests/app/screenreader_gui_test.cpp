// A screen reader hears every change of the editor's text in the window the program
// builds: typing, deleting, typing over a selection, Replace All, and their Undo and
// Redo. Accessibility is switched on as a screen reader switches it on, through the
// AT-SPI status on the session bus; for that the test runs itself again inside a
// display (xvfb-run) and a session bus (dbus-run-session) of its own.

#include "app/ui/documenttabs.h"
#include "app/ui/mainchildform.h"
#include "app/ui/mainform.h"
#include "platform/ui/editorcontrol.h"
#include "tools/ui/frmsearchreplace.h"

#include "ownsession.h"
#include "tests/app/scriptedprompts.h"
#include "tests/app/typingreplay.h"
#include "tests/support/everypart.h"
#include "testsupport.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

using testsupport::kOwnSession;

// What a screen reader knows of the editor's text: the text it read once, changed by
// every notice it heard since. A notice that does not fit that text is a fault.
struct HeardText
{
    const QObject *editor = nullptr;
    QString text;
    int notices = 0;
    QStringList faults;

    void hear(QAccessibleEvent *event)
    {
        QObject *object = event->object();
        if (!object && event->accessibleInterface())
            object = event->accessibleInterface()->object();
        if (object != editor)
            return;
        QString removed;
        QString inserted;
        int at = 0;
        switch (event->type()) {
        case QAccessible::TextInserted: {
            const auto *e = static_cast<QAccessibleTextInsertEvent *>(event);
            at = e->changePosition();
            inserted = e->textInserted();
            break;
        }
        case QAccessible::TextRemoved: {
            const auto *e = static_cast<QAccessibleTextRemoveEvent *>(event);
            at = e->changePosition();
            removed = e->textRemoved();
            break;
        }
        case QAccessible::TextUpdated: {
            const auto *e = static_cast<QAccessibleTextUpdateEvent *>(event);
            at = e->changePosition();
            removed = e->textRemoved();
            inserted = e->textInserted();
            break;
        }
        default:
            return;
        }
        ++notices;
        if (at < 0 || at + removed.size() > text.size() ||
            QStringView(text).mid(at, removed.size()) != removed) {
            faults << QStringLiteral("at %1 \"%2\" was told removed from \"%3\"")
                          .arg(at)
                          .arg(removed, text);
            return;
        }
        text.replace(at, removed.size(), inserted);
    }
};

HeardText *g_heard = nullptr;

void hearUpdate(QAccessibleEvent *event)
{
    if (g_heard)
        g_heard->hear(event);
}

// Runs this test again under dbus-run-session and xvfb-run; its result is the child's.
void runInOwnSession()
{
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("xvfb-run")).isEmpty());
    ASSERT_TRUE(QFile::exists(QStringLiteral("/usr/libexec/at-spi-bus-launcher")))
        << "at-spi2-core is not installed";
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The session bus finds the accessibility bus's service among the system's data;
    // the child's test main makes its own private folders again. The accessibility bus
    // puts its socket in the runtime folder.
    env.insert(QStringLiteral("XDG_DATA_DIRS"), QStringLiteral("/usr/local/share:/usr/share"));
    env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    env.remove(QStringLiteral("AT_SPI_BUS_ADDRESS"));
    env.remove(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"));
    testsupport::RunCurrentTestAgain(
        {QStringLiteral("dbus-run-session"), QStringLiteral("--"), QStringLiteral("xvfb-run"),
         QStringLiteral("-a"), QStringLiteral("-n"), QStringLiteral("%display"),
         QStringLiteral("-s"), QStringLiteral("-screen 0 1280x1024x24")},
        env);
}

// Says on the session bus that a screen reader runs, as one does, and waits for Qt's
// bridge to come up.
void switchScreenReaderOn()
{
    QDBusMessage on = QDBusMessage::createMethodCall(
        QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Set"));
    on << QStringLiteral("org.a11y.Status") << QStringLiteral("ScreenReaderEnabled")
       << QVariant::fromValue(QDBusVariant(true));
    const QDBusMessage reply =
        QDBusConnection::sessionBus().call(on, QDBus::Block, testsupport::scaled(30000));
    ASSERT_NE(reply.type(), QDBusMessage::ErrorMessage) << reply.errorMessage().toStdString();
    ASSERT_TRUE(testsupport::waitFor([] { return QAccessible::isActive(); }, 30000));
}

} // namespace

TEST(ScreenReaderWindow, HearsEveryChangeOfTheText)
{
    if (!qEnvironmentVariableIsSet(kOwnSession)) {
        runInOwnSession();
        return;
    }

    // Nothing listens yet: Qt's bridge is off until a screen reader says it runs.
    EXPECT_FALSE(QAccessible::isActive());
    switchScreenReaderOn();
    if (::testing::Test::HasFatalFailure())
        return;

    // The window the program builds, with every part.
    QTemporaryDir programDir;
    const QString data = programDir.filePath(QStringLiteral("Data"));
    ASSERT_TRUE(QDir().mkpath(data));
    for (const char *name : {"xmlPhp.xml", "html_attr.xml"})
        ASSERT_TRUE(QFile::copy(QStringLiteral(VELMORA_SOURCE_DIR "/data/") + name,
                                QDir(data).filePath(QLatin1String(name))));
    ScriptedPrompts prompts;
    TMainChildForm::SetPrompts(&prompts);
    auto form = std::make_unique<TMainForm>(programDir.path());
    testsupport::RegisterEveryPart(*form);
    form->Create({});
    form->show();
    QApplication::setActiveWindow(form.get());
    // Replace All tells its count in a box.
    QTimer boxes;
    QObject::connect(&boxes, &QTimer::timeout, [] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()))
            box->buttons().first()->click();
    });
    boxes.start(10);

    TMainChildForm *doc = form->Documents->NewExecute();
    form->Documents->SetHighlighterItem(doc, QStringLiteral("PHP"));
    EditorControl *e = doc->EditMemo;
    e->setEolMode(QsciScintilla::EolUnix);
    e->setAllText(QStringLiteral("<?php\n$bird = 'čáp';\n$fish = 'čáp' . 'úhoř';\n"));
    e->setCaret(3, 0);
    e->setFocus();
    ASSERT_TRUE(testsupport::waitFor([&] { return QApplication::focusWidget() == e; }));

    HeardText heard;
    heard.editor = e;
    heard.text = e->allText();
    g_heard = &heard;
    const QAccessible::UpdateHandler before = QAccessible::installUpdateHandler(hearUpdate);
    const auto action = [&](const char *name) {
        QAction *a = form->findChild<QAction *>(QLatin1String(name));
        ASSERT_NE(a, nullptr) << name;
        // The commands' states follow the editor once the window is idle.
        EXPECT_TRUE(testsupport::waitFor([a] { return a->isEnabled(); })) << name;
        a->trigger();
    };
    const auto replaceAll = [&](const QString &what, const QString &with) {
        action("MenuItemSearchReplace");
        TfrmSearchReplace *w = TfrmSearchReplace::Instance();
        ASSERT_NE(w, nullptr);
        w->cbSearch->setEditText(what);
        w->cbReplace->setEditText(with);
        w->rbPlainText->setChecked(true);
        w->rbCurrentGlobal->setChecked(true);
        w->btnReplaceAll->click();
        if (w->isVisible())
            w->close();
        e->setFocus();
    };
    struct Step
    {
        const char *what;
        std::function<void()> act;
    };
    const Step steps[] = {
        {"typing with closers the editor adds",
         [&] { typingreplay::typeText(e, QStringLiteral("echo f(\"žluť\");")); }},
        {"Enter with indentation", [&] { QTest::keyClick(e, Qt::Key_Return); }},
        {"Backspace", [&] { QTest::keyClick(e, Qt::Key_Backspace); }},
        {"Delete",
         [&] {
             e->setCaret(1, 0);
             QTest::keyClick(e, Qt::Key_Delete);
         }},
        {"typing over a selection",
         [&] {
             e->setSelectionPositions(e->positionAt(2, 1), e->positionAt(2, 5));
             typingreplay::typeText(e, QStringLiteral("rybí"));
         }},
        {"Undo", [&] { action("MenuItemEditUndo"); }},
        {"Redo", [&] { action("MenuItemEditRedo"); }},
        {"Replace All in lines",
         [&] { replaceAll(QStringLiteral("čáp"), QStringLiteral("sýkora")); }},
        {"Undo of Replace All", [&] { action("MenuItemEditUndo"); }},
        {"Redo of Replace All", [&] { action("MenuItemEditRedo"); }},
        {"Replace All shorter", [&] { replaceAll(QStringLiteral("sýkora"), QStringLiteral("a")); }},
        {"Undo of the shorter Replace All", [&] { action("MenuItemEditUndo"); }},
        {"Replace All over lines",
         [&] { replaceAll(QStringLiteral("';"), QStringLiteral("';\n")); }},
        {"Undo of Replace All over lines", [&] { action("MenuItemEditUndo"); }},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        const QString textBefore = e->allText();
        const int noticesBefore = heard.notices;
        step.act();
        QApplication::processEvents();
        EXPECT_NE(e->allText().toStdString(), textBefore.toStdString()); // each step changes the text
        EXPECT_GT(heard.notices, noticesBefore);
        EXPECT_EQ(heard.text.toStdString(), e->allText().toStdString());
        EXPECT_TRUE(heard.faults.isEmpty()) << heard.faults.join('\n').toStdString();
        heard.faults.clear();
        heard.text = e->allText(); // each step is judged on its own
    }
    QAccessible::installUpdateHandler(before);
    g_heard = nullptr;

    prompts.saveChanges.always(IDocumentPrompts::Answer::No);
    form->Documents->CloseAll();
    form.reset();
    TMainChildForm::SetPrompts(nullptr);
}

// An editor shown before the screen reader starts follows nothing for it meanwhile;
// once the reader runs, it reads the editor's whole text and hears its changes.
TEST(ScreenReaderWindow, ReadsAnEditorShownBeforeTheReaderStarted)
{
    if (!qEnvironmentVariableIsSet(kOwnSession)) {
        runInOwnSession();
        return;
    }

    ASSERT_FALSE(QAccessible::isActive());
    EditorControl e;
    e.setAllText(QStringLiteral("<?php\n$bird = 'čáp';\n"));
    e.resize(400, 300);
    e.show();
    QApplication::setActiveWindow(&e);
    e.setFocus();
    ASSERT_TRUE(testsupport::waitFor([&] { return QApplication::focusWidget() == &e; }));
    e.setCaret(1, 0);
    typingreplay::typeText(&e, QStringLiteral("ž"));
    QAccessibleInterface *quiet = QAccessible::queryAccessibleInterface(&e);
    ASSERT_NE(quiet, nullptr);
    EXPECT_EQ(quiet->role(), QAccessible::EditableText);
    EXPECT_EQ(quiet->textInterface(), nullptr) << "nothing is counted without a reader";

    switchScreenReaderOn();
    if (::testing::Test::HasFatalFailure())
        return;

    QAccessibleInterface *full = QAccessible::queryAccessibleInterface(&e);
    ASSERT_NE(full, nullptr);
    QAccessibleTextInterface *text = full->textInterface();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(0, text->characterCount()).toStdString(), e.allText().toStdString());
    // The caret as it stood, without a move of the user's.
    const int caret = int(QStringLiteral("<?php\nž").size());
    testsupport::waitFor([&] { return text->cursorPosition() == caret; });
    EXPECT_EQ(text->cursorPosition(), caret);

    HeardText heard;
    heard.editor = &e;
    heard.text = e.allText();
    g_heard = &heard;
    const QAccessible::UpdateHandler before = QAccessible::installUpdateHandler(hearUpdate);
    typingreplay::typeText(&e, QStringLiteral("úhoř"));
    QTest::keyClick(&e, Qt::Key_Backspace);
    QApplication::processEvents();
    QAccessible::installUpdateHandler(before);
    g_heard = nullptr;
    EXPECT_GT(heard.notices, 0);
    EXPECT_TRUE(heard.faults.isEmpty()) << heard.faults.join('\n').toStdString();
    EXPECT_EQ(heard.text.toStdString(), e.allText().toStdString());
    EXPECT_EQ(text->characterCount(), int(e.allText().size()));
}
