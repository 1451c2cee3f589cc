#include "app/ui/documenttabs.h"
#include "app/ui/filemenu.h"
#include "app/ui/mainchildform.h"
#include "app/ui/mainform.h"
#include "base/codepages.h"
#include "base/documenttext.h"
#include "platform/ui/editorcontrol.h"

#include "apptesthelpers.h"
#include "scriptedprompts.h"
#include "testsupport.h"

#include <QAction>
#include <QDateTime>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressDialog>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <sys/stat.h>

// What the user has written is never lost: files that are not text load whole and
// write back byte for byte, mixed line breaks survive a save, and the program's exit
// asks about every document before any closes and waits for the saves it agreed to.
namespace {

class DocumentSafety : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TMainChildForm::SetPrompts(&prompts);
        SetActiveCodePage(1252);
        form = std::make_unique<TMainForm>(programDir.path());
        form->Create({});
        form->show();
        menu = form->findChild<TFileMenu *>();
        ASSERT_NE(menu, nullptr);
    }
    void TearDown() override
    {
        prompts.saveChanges.always(IDocumentPrompts::Answer::No);
        if (form)
            form->Documents->CloseAll();
        form.reset();
        TMainChildForm::SetPrompts(nullptr);
        SetActiveCodePage(0);
    }

    QString file(const QString &name, const QByteArray &content)
    {
        const QString path = dir.filePath(name);
        QDir().mkpath(QFileInfo(path).path());
        apptest::writeFile(path, content);
        return path;
    }
    TMainChildForm *open(const QString &path)
    {
        form->OpenFile(path);
        EXPECT_TRUE(testsupport::waitFor([&] { return form->IsDocumentOpen(path); }));
        return form->ActiveDocument();
    }
    QAction *action(const char *name) const
    {
        return form->findChild<QAction *>(QLatin1String(name));
    }
    QString label(const char *name) const
    {
        return form->findChild<QLabel *>(QLatin1String(name))->text();
    }
    // Save from the File menu, for the active document.
    void save(TMainChildForm *doc)
    {
        form->Documents->setCurrentWidget(doc);
        action("MenuItemFileSave")->trigger();
        ASSERT_TRUE(testsupport::waitFor([doc] { return doc->PendingSaves == 0; }));
    }

    QTemporaryDir programDir;
    QTemporaryDir dir;
    ScriptedPrompts prompts;
    std::unique_ptr<TMainForm> form;
    TFileMenu *menu = nullptr;
};

} // namespace

// A 20,000-byte file with a NUL at byte 8 used to show 8 bytes and save them over
// the file. It opens only when the user agrees, whole, and saves byte for byte.
TEST_F(DocumentSafety, FileWithNulBytesLoadsWholeAndNeverSavesShorter)
{
    QByteArray content(20000, 'a');
    content[8] = '\0';
    content[15000] = '\0';
    content += "\ntail";
    const QString path = file("data.bin", content);

    prompts.openBinary.always(false);
    form->OpenFile(path);
    QCoreApplication::processEvents();
    ASSERT_TRUE(testsupport::waitFor([&] { return !prompts.openBinary.asked.isEmpty(); }));
    EXPECT_FALSE(form->IsDocumentOpen(path));
    EXPECT_EQ(form->Documents->count(), 0);
    EXPECT_TRUE(prompts.openBinary.asked.first().contains(path));

    prompts.openBinary.always(true);
    TMainChildForm *doc = open(path);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->EditMemo->allText().size(), content.size());
    EXPECT_EQ(doc->EditMemo->allText().toLatin1(), content);
    // An edit that removes nothing: the file only grows.
    doc->EditMemo->setCaret(1, 4);
    doc->EditMemo->insertAtCaret("!");
    save(doc);
    EXPECT_TRUE(prompts.errors.isEmpty()) << prompts.errors.join("\n").toStdString();
    EXPECT_EQ(testsupport::readFile(path), content + "!");
    EXPECT_FALSE(doc->Modified());
}

// The guard behind it all: text that would be written shorter than the file it was
// loaded from, although nothing was removed, is not saved; removing text is an edit
// like any other.
TEST_F(DocumentSafety, ShorterSaveWithoutARemovingEditIsRefused)
{
    const QString path = file("short.txt", "abc\ndef\n");
    TMainChildForm *doc = open(path);
    ASSERT_NE(doc, nullptr);
    // What a load that lost bytes would leave: the editor holds less than the file.
    TTextLoadOptions options = doc->LoadOptions();
    doc->LoadDecoded(DocumentText::Decode("abc\ndef\n", options), 5000);
    doc->EditMemo->setCaret(0, 3);
    doc->EditMemo->insertAtCaret("+");
    save(doc);
    ASSERT_EQ(prompts.errors.size(), 1);
    EXPECT_TRUE(prompts.errors.first().contains("5000")) << prompts.errors.first().toStdString();
    EXPECT_EQ(testsupport::readFile(path), "abc\ndef\n");
    EXPECT_TRUE(doc->Modified());

    doc->EditMemo->SendScintilla(QsciScintillaBase::SCI_DELETERANGE, 0L, 2L);
    save(doc);
    EXPECT_EQ(prompts.errors.size(), 1);
    EXPECT_EQ(testsupport::readFile(path), "c+\ndef\n");
    EXPECT_FALSE(doc->Modified());
}

// 203 LF lines and one CRLF line: a Unix file whose odd line keeps its break through
// edits and saves; only an explicit File Format choice converts it.
TEST_F(DocumentSafety, MixedLineBreaksSurviveASave)
{
    QByteArray content;
    for (int i = 0; i < 203; ++i)
        content += "line " + QByteArray::number(i) + "\n";
    content.insert(content.indexOf("line 150\n") + 8, '\r');
    const QString path = file("mixed.txt", content);
    TMainChildForm *doc = open(path);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->LineBreak, lbUnix);
    EXPECT_EQ(label("EncodingFormat"), " Unix (LF) | UTF-8");

    // Two new lines above the odd one and one removed line further up.
    doc->EditMemo->setCaret(10, 0);
    doc->EditMemo->insertAtCaret("new a\nnew b\n");
    const long from = doc->EditMemo->positionAt(2, 0);
    doc->EditMemo->SendScintilla(QsciScintillaBase::SCI_DELETERANGE, from,
                                 doc->EditMemo->positionAt(3, 0) - from);
    save(doc);
    QByteArray expected = content;
    expected.insert(expected.indexOf("line 10\n"), "new a\nnew b\n");
    expected.remove(expected.indexOf("line 2\n"), 7);
    EXPECT_EQ(testsupport::readFile(path), expected);

    action("FileFormatUnix")->trigger();
    save(doc);
    QByteArray unix = expected;
    unix.replace("\r\n", "\n");
    EXPECT_EQ(testsupport::readFile(path), unix);
    EXPECT_TRUE(prompts.errors.isEmpty()) << prompts.errors.join("\n").toStdString();
}

// New documents on this system are UTF-8 without a mark, with LF breaks, and the
// status bar names the formats as this system does.
TEST_F(DocumentSafety, NewDocumentsAreUtf8WithLf)
{
    action("MenuItemFileNewPHP")->trigger();
    TMainChildForm *doc = form->ActiveDocument();
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->Encoding, encUtf8);
    EXPECT_FALSE(doc->WithBOM);
    EXPECT_EQ(doc->LineBreak, lbUnix);
    EXPECT_EQ(label("EncodingFormat"), " Unix (LF) | UTF-8");
    // A first start has the built-in PHP start, its fields filled in.
    EXPECT_TRUE(doc->EditMemo->allText().startsWith("<?php\n\n/**\n * @author"))
        << doc->EditMemo->allText().toStdString();
    EXPECT_FALSE(doc->EditMemo->allText().contains("[$"));
    action("FileFormatWin")->trigger();
    action("btn_encoding_ansi")->trigger();
    EXPECT_EQ(label("EncodingFormat"), " Windows (CRLF) | Latin-1/Windows-1252");
}

// Exit asks every modified document before any closes: Cancel keeps all of them
// open and modified, and saves run only once every document has answered. The
// program exits after the saves it started have succeeded; a failed one stops it.
TEST_F(DocumentSafety, ExitAsksAllFirstAndWaitsForItsSaves)
{
    using A = IDocumentPrompts::Answer;
    struct Row
    {
        const char *name;
        QList<A> answers; // for the active document first, then from the last tab back
        bool failSecond;  // the second document's folder is gone: its save fails
        bool exits;
        bool firstSaved;
        bool secondSaved;
    };
    const Row rows[] = {
        {"cancel on the second keeps both", {A::Yes, A::Cancel}, false, false, false, false},
        {"no to both exits and writes nothing", {A::No, A::No}, false, true, false, false},
        {"yes and no saves one and exits", {A::Yes, A::No}, false, true, true, false},
        {"yes to both saves both and exits", {A::Yes, A::Yes}, false, true, true, true},
        {"a failed save stops the exit", {A::Yes, A::Yes}, true, false, true, false},
    };
    int n = 0;
    // A program folder per start: a new start would reopen the files the last one had.
    std::vector<std::unique_ptr<QTemporaryDir>> programs;
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        if (!form) {
            programs.push_back(std::make_unique<QTemporaryDir>());
            form = std::make_unique<TMainForm>(programs.back()->path());
            form->Create({});
            form->show();
        }
        const QString folder = QStringLiteral("run%1").arg(n++);
        const QString first = file(folder + "/first.php", "<?php\n");
        const QString second = file(folder + "/sub/second.php", "<?php\n");
        TMainChildForm *b = open(second);
        TMainChildForm *a = open(first);
        ASSERT_TRUE(a && b);
        a->EditMemo->insertAtCaret("// a\n");
        b->EditMemo->insertAtCaret("// b\n");
        // A folder where the file was: its save fails with a message.
        if (r.failSecond) {
            ASSERT_TRUE(QFile::remove(second) && QDir().mkdir(second));
        }
        prompts.saveChanges.answers = r.answers;
        prompts.saveChanges.fallback = A::Cancel;
        prompts.saveChanges.asked.clear();
        prompts.errors.clear();

        action("MenuItemFileExit")->trigger();
        // Every document was asked before anything was written or closed.
        EXPECT_EQ(prompts.saveChanges.asked.size(), r.answers.size());
        if (r.exits) {
            EXPECT_TRUE(testsupport::waitFor([&] { return !form->isVisible(); }));
        } else {
            ASSERT_TRUE(testsupport::waitFor(
                [&] { return a->PendingSaves == 0 && b->PendingSaves == 0; }));
            testsupport::waitFor([] { return false; }, 100);
            EXPECT_TRUE(form->isVisible());
            EXPECT_EQ(form->Documents->count(), 2);
            EXPECT_EQ(b->EditMemo->allText(), "// b\n<?php\n");
            EXPECT_TRUE(b->Modified());
        }
        EXPECT_EQ(testsupport::readFile(first),
                  r.firstSaved ? QByteArray("// a\n<?php\n") : QByteArray("<?php\n"));
        if (!r.failSecond) {
            EXPECT_EQ(testsupport::readFile(second),
                      r.secondSaved ? QByteArray("// b\n<?php\n") : QByteArray("<?php\n"));
        }
        EXPECT_EQ(prompts.errors.isEmpty(), !r.failSecond);
        if (r.exits) {
            form.reset();
        } else {
            prompts.saveChanges.always(A::No);
            form->Documents->CloseAll();
        }
    }
}

// A load that does not end (a pipe no one has written yet) runs beside the window:
// the window keeps handling events, shows its progress after a quarter of a second,
// and the document opens once the data has come.
TEST_F(DocumentSafety, SlowLoadKeepsTheWindowResponsive)
{
    const QString fifo = dir.filePath("pipe.php");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    form->OpenFile(fifo);
    EXPECT_TRUE(testsupport::waitFor([] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<QProgressDialog *>(w) && w->isVisible())
                return true;
        return false;
    }));
    // Still held: the window handles what comes meanwhile.
    bool handled = false;
    QTimer::singleShot(0, form.get(), [&handled] { handled = true; });
    EXPECT_TRUE(testsupport::waitFor([&handled] { return handled; }));
    EXPECT_FALSE(form->IsDocumentOpen(fifo));
    {
        QFile writer(fifo);
        ASSERT_TRUE(writer.open(QIODevice::WriteOnly));
        writer.write("<?php\necho 1;\n");
    }
    ASSERT_TRUE(testsupport::waitFor([&] { return form->IsDocumentOpen(fifo); }));
    EXPECT_EQ(form->ActiveDocument()->EditMemo->allText(), "<?php\necho 1;\n");
}

// Files named together that cannot be opened give one message naming them all.
TEST_F(DocumentSafety, FailedOpensMakeOneMessage)
{
    const QString one = dir.filePath("gone1.php");
    const QString two = dir.filePath("gone2.php");
    form->OpenFile(one);
    form->OpenFile(two);
    ASSERT_TRUE(testsupport::waitFor([&] { return !prompts.errors.isEmpty(); }));
    testsupport::waitFor([] { return false; }, 400);
    ASSERT_EQ(prompts.errors.size(), 1) << prompts.errors.join("\n---\n").toStdString();
    EXPECT_TRUE(prompts.errors.first().contains(one));
    EXPECT_TRUE(prompts.errors.first().contains(two));
}

// Another program's change is noticed when the document's tab comes to the front
// and, for every document, when the program becomes active again.
TEST_F(DocumentSafety, OutsideChangesAreCheckedOnTabSwitchAndReactivation)
{
    const QString first = file("first.php", "<?php // 1\n");
    const QString second = file("second.php", "<?php // 2\n");
    TMainChildForm *a = open(first);
    TMainChildForm *b = open(second);
    ASSERT_TRUE(a && b);
    const auto changeOutside = [](const QString &path, const QByteArray &content, int seconds) {
        apptest::writeFile(path, content);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.setFileTime(QDateTime::currentDateTime().addSecs(seconds),
                      QFileDevice::FileModificationTime);
    };
    changeOutside(first, "<?php // changed\n", 10);
    prompts.reload.always(true);
    form->Documents->setCurrentWidget(a);
    ASSERT_TRUE(
        testsupport::waitFor([&] { return a->EditMemo->allText() == "<?php // changed\n"; }));
    EXPECT_EQ(prompts.reload.asked.size(), 1);

    changeOutside(first, "<?php // again\n", 20);
    changeOutside(second, "<?php // too\n", 20);
    emit form->Core().ApplicationActivated();
    ASSERT_TRUE(testsupport::waitFor([&] {
        return a->EditMemo->allText() == "<?php // again\n"
               && b->EditMemo->allText() == "<?php // too\n";
    }));
    EXPECT_EQ(prompts.reload.asked.size(), 3);
}

// The window title names the document in front with its modified mark, then the
// program; with no document it is the program's title alone.
TEST_F(DocumentSafety, WindowTitleNamesTheActiveDocument)
{
    const QString program = form->windowTitle();
    const QString one = file("one.php", "<?php\n");
    const QString two = file("two.php", "<?php\n");
    TMainChildForm *a = open(one);
    TMainChildForm *b = open(two);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(form->windowTitle(), two + " - " + program);
    b->EditMemo->insertAtCaret("x");
    EXPECT_TRUE(
        testsupport::waitFor([&] { return form->windowTitle() == two + " * - " + program; }))
        << form->windowTitle().toStdString();
    form->Documents->setCurrentWidget(a);
    EXPECT_EQ(form->windowTitle(), one + " - " + program);
    prompts.saveChanges.always(IDocumentPrompts::Answer::No);
    form->Documents->CloseAll();
    EXPECT_EQ(form->windowTitle(), program);
}
