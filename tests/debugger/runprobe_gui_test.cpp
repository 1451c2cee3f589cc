// A Run against an interpreter that does not answer, in the real main window.
// A program of its own: the window is as fresh as a user's, with no embedded
// browser started by earlier tests.
#include "app/ui/editortoolbar.h"
#include "app/ui/mainchildform.h"
#include "app/ui/mainform.h"
#include "base/settingsstore.h"
#include "debugger/phpprobe.h"
#include "debugger/ui/registerdebuggerpart.h"
#include "debugger/ui/scriptrunner.h"

#include "testsupport.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>

namespace {
using testsupport::writeFile;

// Says what each modal box said and closes it.
class ProbeBoxes : public QObject
{
public:
    QStringList boxes;
    ProbeBoxes()
    {
        auto *timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, [this] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                boxes << box->text();
                box->buttons().first()->click();
            }
        });
        timer->start(20);
    }
};

class RunProbeWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        form = std::make_unique<TMainForm>(settingsDir.path());
        RegisterDebuggerPart(*form);
        form->Create({});
        form->Settings().setValue(Settings::up_xdebug_listenport_Position, 0);
        form->show();
        runner = form->findChild<TScriptRunner *>();
        ASSERT_NE(runner, nullptr);
    }
    void TearDown() override { form.reset(); }

    TMainChildForm *open(const QString &path)
    {
        form->OpenFile(path);
        EXPECT_TRUE(testsupport::waitFor([&] {
            return form->ActiveDocument() && form->ActiveDocument()->GetFileName() == path;
        }));
        return form->ActiveDocument();
    }
    void run(const char *action)
    {
        bool ended = false;
        auto c = QObject::connect(runner, &TScriptRunner::Finished, [&ended] { ended = true; });
        form->Action(QLatin1String(action))->trigger();
        EXPECT_TRUE(testsupport::waitFor([&] { return ended; })) << action;
        QObject::disconnect(c);
    }
    TSettingsStore &settings() { return form->Settings(); }

    QTemporaryDir settingsDir;
    QTemporaryDir dir;
    std::unique_ptr<TMainForm> form;
    TScriptRunner *runner = nullptr;
    ProbeBoxes answers;
};
} // namespace

namespace {
// An interpreter that writes each command line it gets to a log, then sleeps.
QString sleepingInterpreter(const QTemporaryDir &dir, const QString &log)
{
    const QString path = dir.filePath("slowphp");
    writeFile(path, ("#!/bin/sh\necho \"$*\" >> '" + log + "'\nexec sleep 30\n").toUtf8());
    QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner);
    return path;
}
} // namespace

// The interpreter is asked what it is on a worker: while it does not answer
// the window serves its events, the run waits for the answer (a failure too),
// the user stops it, and the answer is remembered until the program changes.
TEST_F(RunProbeWindow, SlowInterpreterNeverHoldsTheWindow)
{
    const QString log = dir.filePath("asked.log");
    const QString php = sleepingInterpreter(dir, log);
    settings().setValue(Settings::editDebugPathPHPInterpreter_Text, php);
    const QString path = dir.filePath("p.php");
    writeFile(path, "<?php echo 'page';\n");
    ASSERT_NE(open(path), nullptr);
    QAction *stop = form->Action("acRunStop");
    ASSERT_NE(stop, nullptr);
    EXPECT_EQ(stop->text(), "Stop Run");
    EXPECT_FALSE(stop->isEnabled());
    const auto lines = [&] {
        return QString::fromUtf8(testsupport::readFile(log)).split('\n', Qt::SkipEmptyParts);
    };
    const int waits = TPhpProbes::MainThreadWaits();
    const int asks = TPhpProbes::AskCount();

    bool ended = false;
    auto c = QObject::connect(runner, &TScriptRunner::Finished, [&ended] { ended = true; });
    form->Action("MenuItemRunDebug")->trigger();
    // The ask ends only at its bound, seconds from now: a window that waited for it
    // would come back here with its answer known.
    EXPECT_FALSE(TPhpProbes::Cached(php).has_value());
    EXPECT_TRUE(runner->IsRunning());
    EXPECT_TRUE(stop->isEnabled());
    // Meanwhile the window serves its events.
    ASSERT_TRUE(testsupport::waitFor([&] { return lines().size() == 1; }));
    bool served = false;
    QTimer::singleShot(0, form.get(), [&served] { served = true; });
    ASSERT_TRUE(testsupport::waitFor([&] { return served; }));
    // "-v" gets no answer within its bound; the run then starts all the same.
    ASSERT_TRUE(testsupport::waitFor([&] { return lines().size() == 2; },
                                     TPhpProbes::AskTimeoutMs + 20000));
    EXPECT_EQ(lines().first(), "-v");
    EXPECT_TRUE(lines().last().endsWith(path)) << lines().last().toStdString();
    EXPECT_EQ(TPhpProbes::MainThreadWaits(), waits);
    EXPECT_TRUE(runner->IsRunning());
    EXPECT_FALSE(ended);
    stop->trigger();
    ASSERT_TRUE(testsupport::waitFor([&] { return ended; }));
    EXPECT_FALSE(runner->IsRunning());
    EXPECT_FALSE(stop->isEnabled());
    EXPECT_TRUE(answers.boxes.isEmpty()) << answers.boxes.join('|').toStdString();

    // The failed answer is remembered: the next run starts at once.
    ended = false;
    form->Action("MenuItemRunDebug")->trigger();
    ASSERT_TRUE(testsupport::waitFor([&] { return lines().size() == 3; }));
    EXPECT_TRUE(lines().last().endsWith(path));
    EXPECT_EQ(TPhpProbes::AskCount(), asks + 1);
    stop->trigger();
    ASSERT_TRUE(testsupport::waitFor([&] { return ended; }));

    // A changed program is asked again; this one answers, and runs the page.
    writeFile(php, ("#!/bin/sh\necho \"$*\" >> '" + log + "'\nexec php \"$@\"\n").toUtf8());
    QFile::setPermissions(php, QFile::permissions(php) | QFileDevice::ExeOwner);
    run("MenuItemRunDebug");
    QObject::disconnect(c);
    EXPECT_EQ(TPhpProbes::AskCount(), asks + 2);
    const QStringList asked = lines();
    ASSERT_EQ(asked.size(), 6) << asked.join('|').toStdString();
    EXPECT_EQ(asked.mid(3, 2), (QStringList{"-v", "-m"}));
    EXPECT_EQ(form->ActiveDocument()->EditorToolbar->memoOutput->toPlainText(), "page");
    EXPECT_EQ(TPhpProbes::MainThreadWaits(), waits);
    EXPECT_TRUE(answers.boxes.isEmpty()) << answers.boxes.join('|').toStdString();
}
