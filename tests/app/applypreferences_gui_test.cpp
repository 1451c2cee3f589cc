/*
 * Starts the main window on a temporary folder and checks what a start leaves in SettingsFolder:
 * the colour-scheme files, written after the first paint or earlier when a highlighter needs one,
 * and the completion templates, copied during Create. Each test installs ScriptedPrompts before it
 * makes a window, so that errors are recorded, and clears that shared pointer once its windows are
 * gone. SettingsFolder is read only after Create.
 */
#include "app/ui/documenthighlighters.h"
#include "app/ui/documenttabs.h"
#include "app/ui/mainchildform.h"
#include "app/ui/mainform.h"
#include "app/ui/schemefiles.h"
#include "base/programfolders.h"
#include "platform/ui/editorcontrol.h"

#include "apptesthelpers.h"
#include "scriptedprompts.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <Qsci/qscilexer.h>

#include <gtest/gtest.h>

// A first start writes the twelve colour-scheme files into the "Syntax"
// folder, each an INI file that Python's configparser reads, once the window has
// painted; a later start keeps what is there.
TEST(ApplyPreferences, FirstStartWritesTheSchemeFiles)
{
    QTemporaryDir dir;
    ScriptedPrompts prompts;
    TMainChildForm::SetPrompts(&prompts);
    auto form = std::make_unique<TMainForm>(dir.path());
    form->Create({});
    const QString syntax = SettingsFolder + QStringLiteral("Syntax/");
    form->show();
    ASSERT_EQ(SchemeFiles::Files().size(), 12);
    const QString last = syntax + QLatin1String(SchemeFiles::Files().last().name);
    // Nothing has waited since show(), so the files must still be missing here; finding one would
    // mean the start wrote them before painting.
    EXPECT_FALSE(QFileInfo::exists(last));
    // The last file in the list stands for all of them, so the checks below count on the files
    // being written in list order.
    ASSERT_TRUE(testsupport::waitFor([&] { return QFileInfo::exists(last); }));
    EXPECT_TRUE(prompts.errors.isEmpty());
    QStringList paths;
    for (const SchemeFiles::TFile &file : SchemeFiles::Files()) {
        const QString path = syntax + QLatin1String(file.name);
        EXPECT_TRUE(QFileInfo(path).size() > 0) << file.name;
        paths << path;
    }
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    ASSERT_FALSE(python.isEmpty());
    // ConfigParser.read skips a file it cannot open without an error, so the assert on sections()
    // is what catches a missing or empty one. Interpolation is off so that a percent sign stays
    // plain text, and optionxform keeps the case of the keys. A failure ends the script with a
    // non-zero code before it prints ok.
    const auto result = testsupport::run(
        python, QStringList{QStringLiteral("-c"),
                            QStringLiteral("import configparser,sys\n"
                                           "for p in sys.argv[1:]:\n"
                                           "    c = configparser.ConfigParser(interpolation=None)\n"
                                           "    c.optionxform = str\n"
                                           "    c.read(p)\n"
                                           "    assert c.sections(), p\n"
                                           "print('ok')\n")} +
                    paths);
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_EQ(result.out.trimmed(), "ok");
    // The window goes while its prompts still exist; the pointer is cleared afterwards because
    // prompts ends with this test.
    form.reset();
    TMainChildForm::SetPrompts(nullptr);
}

// A stock highlighter that reads its scheme before the window has painted has the
// files written first and shows the file's colours, as on any later start.
TEST(ApplyPreferences, ASchemeReadBeforeTheFirstPaintIsWrittenFirst)
{
    QTemporaryDir dir;
    ScriptedPrompts prompts;
    TMainChildForm::SetPrompts(&prompts);
    auto form = std::make_unique<TMainForm>(dir.path());
    form->Create({});
    form->show();
    TMainChildForm *early = form->NewDocumentWindow(QStringLiteral("Untitled"));
    // Applied with no wait after show(), so the file has to be there as soon as this call returns,
    // as the next line checks.
    DocumentHighlighters::Apply(early->EditMemo, DocumentHighlighters::syntax_java);
    EXPECT_TRUE(QFileInfo::exists(SettingsFolder + QStringLiteral("Syntax/syntax_java.dat")));
    // A document of the same language once the files are there.
    ASSERT_TRUE(testsupport::waitFor([&] {
        // Another language's file is waited for, because syntax_java.dat exists already and would
        // not tell that the later writing has run.
        return QFileInfo::exists(SettingsFolder + QStringLiteral("Syntax/syntax_ruby.dat"));
    }));
    TMainChildForm *later = form->NewDocumentWindow(QStringLiteral("Untitled 2"));
    DocumentHighlighters::Apply(later->EditMemo, DocumentHighlighters::syntax_java);
    const QsciLexer *a = early->EditMemo->lexer();
    const QsciLexer *b = later->EditMemo->lexer();
    // Two separate lexers are needed, or the loop would compare one object with itself.
    ASSERT_TRUE(a && b && a != b);
    for (int style = 0; style < 128; ++style) {
        EXPECT_EQ(a->color(style), b->color(style)) << style;
        EXPECT_EQ(a->paper(style), b->paper(style)) << style;
    }
    // The answer is set before closing, so a question about saving cannot hold up CloseAll.
    prompts.saveChanges.always(IDocumentPrompts::Answer::No);
    form->Documents->CloseAll();
    form.reset();
    TMainChildForm::SetPrompts(nullptr);
}

// A "Syntax" folder that cannot be made is reported as "Syntax Error!".
TEST(ApplyPreferences, UnmakeableSchemeFolderIsReported)
{
    QTemporaryDir dir;
    ScriptedPrompts prompts;
    TMainChildForm::SetPrompts(&prompts);
    auto form = std::make_unique<TMainForm>(dir.path());
    form->Create({});
    // The settings folder is emptied and remade before show(), then a plain file takes the name
    // Syntax, so no folder of that name can be made when the schemes are written.
    QDir(SettingsFolder).removeRecursively();
    QDir().mkpath(SettingsFolder);
    apptest::writeFile(SettingsFolder + QStringLiteral("Syntax"), "a file, not a folder");
    form->show();
    EXPECT_TRUE(testsupport::waitFor(
        [&] { return prompts.errors.contains(QStringLiteral("Syntax Error!")); }));
    form.reset();
    TMainChildForm::SetPrompts(nullptr);
}

// A first run seeds "autocomplete.xml" from the program's data; a later run
// keeps the user's file.
TEST(ApplyPreferences, FirstRunSeedsTheCompletionTemplates)
{
    QTemporaryDir dir;
    // The program's data has to be in place before the window is made, since Create copies from
    // it.
    ASSERT_TRUE(QDir().mkpath(dir.filePath("Data")));
    ASSERT_TRUE(QFile::copy(QStringLiteral(VELMORA_SOURCE_DIR "/data/autocomplete.xml"),
                            dir.filePath("Data/autocomplete.xml")));
    ScriptedPrompts prompts;
    TMainChildForm::SetPrompts(&prompts);
    {
        auto form = std::make_unique<TMainForm>(dir.path());
        form->Create({});
        const QString own = SettingsFolder + QStringLiteral("autocomplete.xml");
        // The window is never shown here: unlike the scheme files, the templates are there when
        // Create returns.
        EXPECT_EQ(testsupport::readFile(own),
                  testsupport::readFile(dir.filePath("Data/autocomplete.xml")));
        // This text differs from the seed, so a second copy over the user's file would show in the
        // comparison below. The first window is destroyed at the end of its block, before the next
        // start uses the same folder.
        apptest::writeFile(own, "<autocomplete/>");
    }
    {
        auto form = std::make_unique<TMainForm>(dir.path());
        form->Create({});
        EXPECT_EQ(testsupport::readFile(SettingsFolder + QStringLiteral("autocomplete.xml")),
                  "<autocomplete/>");
    }
    TMainChildForm::SetPrompts(nullptr);
}
