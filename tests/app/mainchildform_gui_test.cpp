/*
 * Drives a TMainChildForm through loading, saving, outside changes, closing and naming, with
 * questions to the user answered by a script instead of a dialog. A form reaches its bytes through
 * its FileItem, so a test picks a real local file, a local file with delayed completions or one
 * held in memory to control when a save reports back and with what result. Saves are counted in
 * PendingSaves when they start and finish later, which is why tests wait or release a completion
 * before judging the modified flag. The scripted prompts and the active code page are set globally
 * around each test.
 */
#include "base/codepages.h"
#include "base/documenttext.h"
#include "app/document/localdocumentfile.h"
#include "base/settingsstore.h"
#include "app/ui/mainchildform.h"
#include "platform/ui/editorcontrol.h"

#include "apptesthelpers.h"
#include "scriptedprompts.h"
#include "testsupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <deque>

namespace {

// A real local file whose completions the test releases one by one, as a
// slow disk or server would deliver them.
struct HeldFile : TLocalDocumentFile
{
    using TLocalDocumentFile::TLocalDocumentFile;
    std::deque<std::pair<TDocumentFileResult, Handler>> held;
    bool fail = false;

    // The write happens at the call, and only the report to the form is held back. `fail` is read
    // here and not at release, so a test must set it before the save starts. A failed save leaves
    // the file on disk untouched.
    void Save(const QByteArray &data, QObject *, Handler done) override
    {
        TDocumentFileResult r = fail ? TDocumentFileResult{false, "disk full", {}} : SaveNow(data);
        held.emplace_back(r, std::move(done));
    }
    // Needs at least one held save, since front() on an empty deque is undefined. The entry leaves
    // the queue before its handler runs, so a handler that starts another save finds the queue
    // consistent.
    void releaseOne()
    {
        auto [r, done] = std::move(held.front());
        held.pop_front();
        done(r);
    }
};

// A remote file kept in memory, with the account names a server reported.
struct MemoryRemoteFile : IDocumentFile
{
    QString path, user, host;
    // Holds the bytes of the latest save and is what Load hands out.
    QByteArray stored;
    QString Path() const override { return path; }
    QString Name() const override { return path.section('/', -1); }
    // Keeps the trailing slash: "/www/index.php" gives "/www/", and a file at the root gives "/".
    QString ParentPath() const override { return path.section('/', 0, -2) + "/"; }
    bool IsLocal() const override { return false; }
    QString UserName() const override { return user; }
    QString Host() const override { return host; }
    int Port() const override { return 21; }
    void Load(QObject *c, Handler done) override
    {
        // Queued, so the handler runs from the event loop after Load has returned, and is dropped
        // if the context object is destroyed first. The lambda holds a plain `this`, so the file
        // must outlive the queued call.
        QMetaObject::invokeMethod(
            c,
            [done, this] {
                done({true, {}, stored});
            },
            Qt::QueuedConnection);
    }
    void Save(const QByteArray &data, QObject *c, Handler done) override
    {
        // The bytes are there at once, but the form learns of it only when the event loop runs. A
        // test therefore waits for PendingSaves to reach 0.
        stored = data;
        QMetaObject::invokeMethod(
            c,
            [done] {
                done({true, {}, {}});
            },
            Qt::QueuedConnection);
    }
};

class ChildForm : public ::testing::Test
{
protected:
    // A fixed code page makes ANSI bytes decode alike on each machine, for example 0xE9 as é.
    void SetUp() override
    {
        TMainChildForm::SetPrompts(&prompts);
        SetActiveCodePage(1252);
    }
    void TearDown() override
    {
        // This runs before the fixture's destructor, so the forms are deleted when no prompts are
        // installed any more.
        TMainChildForm::SetPrompts(nullptr);
        SetActiveCodePage(0);
    }
    TMainChildForm *makeForm()
    {
        auto *form = new TMainChildForm;
        form->SetSettings(&settings);
        // The form has no parent; the fixture deletes it at the end unless it has gone by itself.
        forms.emplace_back(form);
        return form;
    }
    // A document loaded from a copy of bytes in a real file.
    TMainChildForm *openFile(const QString &name, const QByteArray &bytes)
    {
        const QString path = dir.filePath(name);
        apptest::writeFile(path, bytes);
        TMainChildForm *form = makeForm();
        form->FileItem = std::make_shared<TLocalDocumentFile>(path);
        form->ReloadDocument();
        // Loading finishes later, and more than one line is the sign that the text has arrived.
        // The bytes passed in must therefore contain a line break, or the wait runs out.
        EXPECT_TRUE(testsupport::waitFor([form] { return form->EditMemo->lineCount() > 1; }));
        return form;
    }

    QTemporaryDir dir;
    TSettingsStore settings;
    ScriptedPrompts prompts;
    // QPointer turns null when a form is destroyed elsewhere, as a closed window may be, which
    // keeps the destructor from deleting it twice.
    std::vector<QPointer<TMainChildForm>> forms;

public:
    // Deleting in the destructor's body comes before the members are destroyed, so the settings
    // the forms point to still exist.
    ~ChildForm() override
    {
        for (auto &f : forms)
            delete f.data();
    }
};

} // namespace

// Loading through the file item and saving back gives the same bytes for each
// encoding, mark and line-break style.
TEST_F(ChildForm, SaveWritesBackWhatWasLoaded)
{
    struct Case
    {
        const char *fixture;
        int encoding;
        bool bom;
        int lineBreak;
    };
    const Case cases[] = {
        {"utf8-bom-crlf.txt", encUtf8, true, lbWindows},
        {"utf8-nobom-lf.txt", encUtf8, false, lbUnix},
        {"utf8-bom-ls.txt", encUtf8, true, lbUnicode},
        {"utf16le-bom-crlf.txt", encUtf16LE, true, lbWindows},
        {"utf16be-nobom-lf.txt", encUtf16BE, false, lbUnix},
        {"ansi1252-cr.txt", encAnsi, false, lbMac},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.fixture);
        const QByteArray bytes =
            testsupport::readFile(testsupport::fixture(QString("app/encodings/") + c.fixture));
        ASSERT_FALSE(bytes.isEmpty());
        TMainChildForm *form = openFile(c.fixture, bytes);
        EXPECT_EQ(form->Encoding, c.encoding);
        EXPECT_EQ(form->WithBOM, c.bom);
        EXPECT_EQ(form->LineBreak, c.lineBreak);
        EXPECT_FALSE(form->Modified());
        EXPECT_EQ(form->GetFileLocation(), TMainChildForm::flLocal);

        // Without this the final comparison would also pass if the save wrote nothing. Only the
        // flag is set afterwards, so the text stays exactly as loaded.
        apptest::writeFile(form->GetFileName(), "changed meanwhile");
        form->EditMemo->setModifiedFlag(true);
        form->actSave();
        EXPECT_EQ(form->PendingSaves, 1);
        ASSERT_TRUE(testsupport::waitFor([form] { return form->PendingSaves == 0; }));
        EXPECT_EQ(testsupport::readFile(form->GetFileName()), bytes);
        EXPECT_FALSE(form->Modified());
        // The form's own write changes the file's time, so the remembered time has to move along
        // with it.
        EXPECT_EQ(form->FileAge, QFileInfo(form->GetFileName()).lastModified());
    }
    EXPECT_TRUE(prompts.errors.isEmpty()) << prompts.errors.join("\n").toStdString();
}

// Only the completion of the last running save marks the document saved; a
// failed one leaves it modified and says why.
TEST_F(ChildForm, PendingSavesKeepTheDocumentModified)
{
    const QString path = dir.filePath("a.php");
    apptest::writeFile(path, "<?php\n");
    TMainChildForm *form = makeForm();
    auto file = std::make_shared<HeldFile>(path);
    form->FileItem = file;
    form->EditMemo->setAllText("<?php\necho 1;\n");
    form->EditMemo->setModifiedFlag(true);

    // Neither completion is released yet, so both saves count as running: PendingSaves goes 2, 1,
    // 0 with the two releases, and the modified flag falls only at 0.
    form->actSave();
    form->actSave();
    ASSERT_EQ(file->held.size(), 2u);
    EXPECT_EQ(form->PendingSaves, 2);
    file->releaseOne();
    EXPECT_TRUE(form->Modified());
    EXPECT_EQ(form->PendingSaves, 1);
    file->releaseOne();
    EXPECT_FALSE(form->Modified());
    EXPECT_EQ(form->PendingSaves, 0);

    form->EditMemo->insertAtCaret("x");
    // Set before actSave because HeldFile fixes the result when the save starts.
    file->fail = true;
    form->actSave();
    file->releaseOne();
    EXPECT_TRUE(form->Modified());
    // The file is named, the system's reason follows.
    EXPECT_EQ(prompts.errors, QStringList{"The file " + form->GetFileName() +
                                          " could not be saved.\r\n\r\nThe system says: disk "
                                          "full"});
}

// A change made by another program is asked about once; Yes loads the new
// text, No keeps the editor's text and marks it modified.
TEST_F(ChildForm, OutsideChangeIsDetected)
{
    for (bool reload : {true, false}) {
        SCOPED_TRACE(reload);
        // Both turns share one prompts object, so the count of questions has to start from zero.
        prompts.asked.clear();
        prompts.reload.always(reload);
        TMainChildForm *form = openFile(reload ? "yes.txt" : "no.txt", "one\ntwo\n");
        form->CheckChangedOnDisk(false);
        EXPECT_TRUE(prompts.asked.isEmpty());

        QFile file(form->GetFileName());
        apptest::writeFile(form->GetFileName(), "three\nfour\nfive\n");
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        // The time is set by hand because two quick writes could carry the same time. It comes
        // after the write, which would otherwise replace it with the current time.
        file.setFileTime(form->FileAge.addSecs(5), QFileDevice::FileModificationTime);
        file.close();

        form->CheckChangedOnDisk(false);
        ASSERT_EQ(prompts.asked.size(), 1);
        EXPECT_TRUE(prompts.asked[0].startsWith("The file " + form->GetFileName() +
                                                "\r\n"
                                                "has been modified by another program"));
        if (reload) {
            EXPECT_TRUE(testsupport::waitFor(
                [form] { return form->EditMemo->allText() == "three\nfour\nfive\n"; }));
            EXPECT_FALSE(form->Modified());
        } else {
            EXPECT_EQ(form->EditMemo->allText(), "one\ntwo\n");
            EXPECT_TRUE(form->Modified());
        }
        // The answer settles this change whichever it was, so a second check of the same file time
        // stays silent.
        form->CheckChangedOnDisk(false);
        EXPECT_EQ(prompts.asked.size(), 1);
    }
    settings.setValue(Settings::chk_automatic_detect_document_changes_Checked, false);
    TMainChildForm *form = openFile("off.txt", "a\nb\n");
    apptest::writeFile(form->GetFileName(), "c\n");
    QFile file(form->GetFileName());
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    file.setFileTime(form->FileAge.addSecs(5), QFileDevice::FileModificationTime);
    file.close();
    prompts.asked.clear();
    form->CheckChangedOnDisk(false);
    EXPECT_TRUE(prompts.asked.isEmpty());
    // With detection switched off in the settings, passing true still checks and asks, while false
    // does not.
    form->CheckChangedOnDisk(true);
    EXPECT_EQ(prompts.asked.size(), 1);
}

// Text the ANSI code page cannot hold is never dropped: the user agrees to
// UTF-8 or nothing is written.
TEST_F(ChildForm, AnsiSaveOfForeignCharactersAsks)
{
    for (bool agree : {false, true}) {
        SCOPED_TRACE(agree);
        prompts.utf8.always(agree);
        prompts.asked.clear();
        TMainChildForm *form = openFile(agree ? "y.txt" : "n.txt", "caf\xe9\r\nok\r\n");
        ASSERT_EQ(form->Encoding, encAnsi);
        // Line and column count from 0, so this is the second line, just after "ok".
        form->EditMemo->setCaret(1, 2);
        form->EditMemo->insertAtCaret(QString::fromUtf8(" \u4e2d"));
        form->actSave();
        ASSERT_EQ(prompts.asked.size(), 1);
        EXPECT_TRUE(prompts.asked[0].contains("U+4e2d"));
        // When the user declines, no save is started and the wait ends at once.
        testsupport::waitFor([form] { return form->PendingSaves == 0; });
        if (agree) {
            // The whole file changes encoding, not just the new character: é goes from the one
            // byte E9 to C3 A9, and U+4E2D becomes E4 B8 AD. No mark is added.
            EXPECT_EQ(testsupport::readFile(form->GetFileName()),
                      QByteArray("caf\xc3\xa9\r\nok \xe4\xb8\xad\r\n"));
            EXPECT_EQ(form->Encoding, encUtf8);
            EXPECT_FALSE(form->Modified());
        } else {
            EXPECT_EQ(testsupport::readFile(form->GetFileName()), QByteArray("caf\xe9\r\nok\r\n"));
            EXPECT_EQ(form->PendingSaves, 0);
            EXPECT_TRUE(form->Modified());
        }
    }
}

// "Yes, save" at the close keeps the window until its save has succeeded; a
// failed save leaves it open with its text; Cancel keeps it open.
TEST_F(ChildForm, CloseWaitsForItsSave)
{
    for (bool fail : {false, true}) {
        SCOPED_TRACE(fail);
        const QString path = dir.filePath(fail ? "f.php" : "s.php");
        apptest::writeFile(path, "old");
        TMainChildForm *form = makeForm();
        // After the release the form may be deleted, so its state has to be asked through this
        // pointer first.
        QPointer<TMainChildForm> alive(form);
        auto file = std::make_shared<HeldFile>(path);
        file->fail = fail;
        form->FileItem = file;
        form->show();
        form->EditMemo->setAllText("new text");
        form->EditMemo->setModifiedFlag(true);

        prompts.saveChanges.always(IDocumentPrompts::Answer::Yes);
        // The close is refused for now because the save it started has not reported back.
        EXPECT_FALSE(form->close());
        EXPECT_TRUE(form->isVisible());
        ASSERT_EQ(file->held.size(), 1u);
        EXPECT_FALSE(form->close()); // asked again while saving: still waits, no second save
        EXPECT_EQ(file->held.size(), 1u);
        file->releaseOne();
        // An object deleted with deleteLater goes only when its deferred delete event is handled.
        // Sending these events here makes that happen without running an event loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (fail) {
            ASSERT_FALSE(alive.isNull());
            EXPECT_TRUE(form->isVisible());
            EXPECT_EQ(form->EditMemo->allText(), "new text");
            EXPECT_TRUE(form->Modified());
            // Yes would start another save on the failing file. Cancel keeps the window, and No
            // then closes it without saving.
            prompts.saveChanges.always(IDocumentPrompts::Answer::Cancel);
            EXPECT_FALSE(form->close());
            prompts.saveChanges.always(IDocumentPrompts::Answer::No);
            EXPECT_TRUE(form->close());
        } else {
            EXPECT_TRUE(alive.isNull() || !alive->isVisible());
            EXPECT_EQ(testsupport::readFile(path), "new text");
        }
    }
}

// The names of new, local and remote documents.
TEST_F(ChildForm, DocumentNames)
{
    TMainChildForm *fresh = makeForm();
    fresh->StoredName = "Untitled 3";
    EXPECT_EQ(fresh->GetFileLocation(), TMainChildForm::flNone);
    EXPECT_EQ(fresh->GetDocumentPath(), "Untitled 3");
    // Passing true asks for the folder alone, which a document without a file does not have.
    EXPECT_EQ(fresh->GetDocumentPath(true), "");
    EXPECT_EQ(fresh->GetFileDir(), "");
    EXPECT_EQ(fresh->GetShortFileName(), "Untitled 3");

    TMainChildForm *local = makeForm();
    // The path is cleaned as text: "sub/.." drops out although no folder "sub" was created, and
    // the case of the name is kept.
    local->FileItem = std::make_shared<TLocalDocumentFile>(dir.filePath("sub/../Page.PHP"));
    EXPECT_EQ(local->GetFileName(), QDir::cleanPath(dir.path()) + "/Page.PHP");
    EXPECT_EQ(local->GetFileDir(), QDir::cleanPath(dir.path()) + "/");
    EXPECT_EQ(local->GetShortFileName(), "Page.PHP");
    local->SetDebuggerFileName("/srv/www/Page.PHP");
    EXPECT_EQ(local->GetDebuggerFileName(), "/srv/www/Page.PHP");
    local->SetDebuggerFileName(local->GetFileName());
    EXPECT_EQ(local->GetDebuggerFileName(), local->GetFileName());

    TMainChildForm *remote = makeForm();
    auto file = std::make_shared<MemoryRemoteFile>();
    file->path = "/www/index.php";
    file->user = "anna";
    file->host = "example.org";
    remote->FileItem = file;
    EXPECT_EQ(remote->GetFileLocation(), TMainChildForm::flRemote);
    EXPECT_EQ(remote->GetDocumentPath(), "ftp://anna@example.org:21/www/index.php");
    EXPECT_EQ(remote->GetDocumentPath(true), "ftp://anna@example.org:21/www/");
    remote->EditMemo->setModifiedFlag(true);
    EXPECT_EQ(remote->windowTitle(), "ftp://anna@example.org:21/www/index.php *");
    settings.setValue(Settings::chkFilesystemShowFile_Checked, false);
    // Changing the modified flag refreshes the title by itself, but a changed setting shows only
    // after this call.
    remote->UpdateCaption();
    EXPECT_EQ(remote->windowTitle(), "index.php *");
}

// A remote save leaves a copy in the backup folder, under folders named after
// the account and the remote folders, never outside it.
TEST_F(ChildForm, RemoteSaveKeepsABackupInsideItsFolder)
{
    const QString root = dir.filePath("backup");
    QDir().mkpath(root);
    settings.setValue(Settings::chkFtpBackup_Checked, true);
    settings.setValue(Settings::edtFtpBackup_Text, root);
    TMainChildForm *form = makeForm();
    auto file = std::make_shared<MemoryRemoteFile>();
    // The ".." parts are left out rather than resolved: "www" stays although ".." follows it, and
    // the user name ".." adds no folder. What remains is example.org/www/x.php.bak below the root.
    file->path = "/../../www/../x.php";
    file->user = "..";
    file->host = "example.org";
    form->FileItem = file;
    form->EditMemo->setAllText("<?php\n");
    form->actSave();
    ASSERT_TRUE(testsupport::waitFor([form] { return form->PendingSaves == 0; }));
    EXPECT_EQ(file->stored, "<?php\n");
    // The backup holds the text just saved, as the remote file was empty before.
    EXPECT_EQ(testsupport::readFile(root + "/example.org/www/x.php.bak"), "<?php\n");
    EXPECT_TRUE(prompts.errors.isEmpty());
}
