// The whole program under AddressSanitizer and UBSan: the window with every part opens a
// PHP, an HTML, a CSS and a JavaScript document, runs each language's formatter and
// closes; the program itself starts with those files and ends as the desktop asks it to.
// Any report of the sanitizers (they are set to stop the process at the first) fails it.
#include "app/ui/documenttabs.h"
#include "app/ui/mainchildform.h"
#include "app/ui/mainform.h"
#include "platform/ui/editorcontrol.h"
#include "tools/ui/dlgformatter.h"

#include "tests/app/scriptedprompts.h"
#include "tests/support/everypart.h"
#include "testsupport.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <unistd.h>

namespace {

struct Sample
{
    const char *name;
    const char *text;
    const char *formatter; // its command
};

const Sample kSamples[] = {
    {"page.php", "<?php\nfunction f($a){if($a){return 1;}return 2;}\n", "btn_cb_current"},
    {"page.html", "<html><body><p>one two</p><div><span>x</span></div></body></html>\n",
     "btnFormatterHTML"},
    {"style.css", "a{color:red;margin:0}b{padding:1px}\n", "SpTBXItem317"},
    {"script.js", "function f(a){if(a){return 1;}return 2;}\n", "btnJavaScriptFormatter"},
};

QStringList writeSamples(const QTemporaryDir &files)
{
    QStringList names;
    for (const Sample &s : kSamples) {
        names << QDir(files.path()).filePath(QLatin1String(s.name));
        testsupport::writeFile(names.last(), s.text);
    }
    return names;
}

// The settings the tests start from: the debugger listens on a port the system picks,
// never on one another program holds.
void writeSettings(const QString &programFolder)
{
    testsupport::writeFile(QDir(programFolder).filePath(QStringLiteral("velmora.xml")),
                           "<?xml version=\"1.0\"?>\n<Configuration><MainForm>"
                           "<up_xdebug_listenport_Position>0</up_xdebug_listenport_Position>"
                           "</MainForm></Configuration>\n");
}

} // namespace

TEST(WholeProgramWindow, OpensEachLanguageRunsItsFormatterAndCloses)
{
    QTemporaryDir program;
    QTemporaryDir files;
    writeSettings(program.path());
    const QStringList names = writeSamples(files);
    ScriptedPrompts prompts;
    prompts.saveChanges.always(IDocumentPrompts::Answer::No);
    TMainChildForm::SetPrompts(&prompts);
    {
        auto form = std::make_unique<TMainForm>(program.path());
        testsupport::RegisterEveryPart(*form);
        // As named on the command line.
        form->Create(names);
        form->show();
        ASSERT_TRUE(testsupport::waitFor(
            [&] { return form->Documents->Documents().size() == int(std::size(kSamples)); },
            60000));
        for (const Sample &s : kSamples) {
            SCOPED_TRACE(s.name);
            TMainChildForm *doc = nullptr;
            for (TMainChildForm *d : form->Documents->Documents())
                if (QFileInfo(d->GetFileName()).fileName() == QLatin1String(s.name))
                    doc = d;
            ASSERT_NE(doc, nullptr);
            form->ActivateDocument(doc);
            const QString before = doc->EditMemo->text();
            auto *command = form->findChild<QAction *>(QLatin1String(s.formatter));
            ASSERT_NE(command, nullptr);
            ASSERT_TRUE(testsupport::waitFor([&] {
                form->CommandStatesChanged();
                return command->isEnabled();
            }));
            // The formatters of the web languages ask in a dialog first; the answer is Ok.
            QTimer answer;
            QObject::connect(&answer, &QTimer::timeout, [] {
                if (auto *d = qobject_cast<Tdlg_formatter *>(QApplication::activeModalWidget()))
                    d->btnOk->click();
            });
            answer.start(20);
            command->trigger();
            answer.stop();
            EXPECT_NE(doc->EditMemo->text(), before);
        }
        form->close();
    }
    TMainChildForm::SetPrompts(nullptr);
}

// The program itself: started with the four files, ended as the desktop ends it. Its
// exit status is nonzero when a sanitizer reported anything on the way.
TEST(WholeProgram, StartsWithTheFilesAndEndsCleanly)
{
    QTemporaryDir program;
    QTemporaryDir files;
    QTemporaryDir runtime;
    const QString built = QStringLiteral(VELMORA_BINARY_DIR "/bin/velmora");
    ASSERT_TRUE(QFileInfo(built).isExecutable()) << qPrintable(built);
    const QString exe = QDir(program.path()).filePath(QStringLiteral("velmora"));
    if (::link(QFile::encodeName(built).constData(), QFile::encodeName(exe).constData()) != 0)
        ASSERT_TRUE(QFile::copy(built, exe));
    writeSettings(program.path());
    const QStringList names = writeSamples(files);

    QProcess velmora;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    env.insert(QStringLiteral("HOME"), files.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    velmora.setProcessEnvironment(env);
    velmora.start(exe, names);
    ASSERT_TRUE(velmora.waitForStarted(testsupport::scaled(30000)));
    // Every file is shown once it is in the list of open documents, which the program
    // writes within a second of a change.
    const QString list = QDir(program.path()).filePath(QStringLiteral("User/LastOpenedFiles.txt"));
    EXPECT_TRUE(testsupport::waitFor(
        [&] {
            const QByteArray written = testsupport::readFile(list);
            for (const QString &name : names)
                if (!written.contains(QFile::encodeName(name)))
                    return false;
            return velmora.state() == QProcess::Running;
        },
        120000));
    ::kill(pid_t(velmora.processId()), SIGTERM);
    ASSERT_TRUE(velmora.waitForFinished(testsupport::scaled(120000)));
    const QByteArray errors = velmora.readAllStandardError();
    EXPECT_EQ(velmora.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(velmora.exitCode(), 0) << errors.constData();
    for (const char *report : {"runtime error:", "AddressSanitizer", "LeakSanitizer"})
        EXPECT_FALSE(errors.contains(report)) << errors.constData();
}
