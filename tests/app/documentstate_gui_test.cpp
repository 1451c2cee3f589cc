#include "base/codepages.h"
#include "base/documenttext.h"
#include "app/document/localdocumentfile.h"
#include "app/services/services.h"
#include "base/settingsstore.h"
#include "app/ui/documenttabs.h"
#include "app/ui/fileformatmenu.h"
#include "app/ui/mainchildform.h"
#include "app/ui/mainform.h"
#include "platform/ui/editorcontrol.h"

#include "apptesthelpers.h"
#include "scriptedprompts.h"
#include "tests/codeinsight/fakecodeinsightservices.h"
#include "tests/debugger/fakedebuggerservices.h"
#include "tests/panels/fakepanelservices.h"
#include "tests/projects/fakeprojectservices.h"
#include "testsupport.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QProgressDialog>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <deque>

namespace {

// What these tests follow of the code manager: who holds a document and under which name.
const auto kManagerCalls = {"DetachEditor", "RemoveFile", "SetActiveEditor", "EditorChanged",
                            "RenameFile"};

// The main window with its File menu and status bar, documents opened from
// real files, and recording services behind the seams.
class DocumentState : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TMainChildForm::SetPrompts(&prompts);
        SetActiveCodePage(1252);
        main = std::make_unique<TMainForm>(programDir.path());
        main->Create({});
        main->Documents->SetSettings(&settings);
        main->show();
        Services().Debugger = &debugger;
        projects.current = &projects.project;
        Services().Projects = &projects;
        Services().CodeInsight = &insight;
        Services().Panels = &panels;
    }
    void TearDown() override
    {
        prompts.saveChanges.always(IDocumentPrompts::Answer::No);
        main->Documents->CloseAll();
        main.reset();
        Services() = TServices();
        TMainChildForm::SetPrompts(nullptr);
        SetActiveCodePage(0);
    }

    TMainChildForm *open(const QString &name, const QByteArray &bytes)
    {
        const QString path = dir.filePath(name);
        apptest::writeFile(path, bytes);
        main->OpenFile(path);
        EXPECT_TRUE(testsupport::waitFor([&] { return main->IsDocumentOpen(path); }));
        return main->ActiveDocument();
    }
    QAction *action(const char *name) const
    {
        return main->findChild<QAction *>(QLatin1String(name));
    }
    QString label(const char *name) const
    {
        return main->findChild<QLabel *>(QLatin1String(name))->text();
    }
    static void save(TMainChildForm *doc)
    {
        doc->actSave();
        ASSERT_TRUE(testsupport::waitFor([doc] { return doc->PendingSaves == 0; }));
    }

    QTemporaryDir programDir;
    QTemporaryDir dir;
    TSettingsStore settings;
    ScriptedPrompts prompts;
    FakeDebuggerServices debugger;
    FakeProjectServices projects;
    FakeCodeInsightServices insight;
    FakePanelServices panels;
    std::unique_ptr<TMainForm> main;
};

QByteArray utf16(const QString &text, bool bigEndian)
{
    QByteArray out;
    for (QChar c : text) {
        const char hi = char(c.unicode() >> 8), lo = char(c.unicode() & 0xFF);
        out += bigEndian ? QByteArray{&hi, 1} + QByteArray{&lo, 1}
                         : QByteArray{&lo, 1} + QByteArray{&hi, 1};
    }
    return out;
}

} // namespace

// The encoding and line-break commands change how the active document is
// written at its next save (the text is not touched), mark it modified and
// show the new form in the menu and the status bar.
TEST_F(DocumentState, FileFormatCommandsChangeTheNextSave)
{
    const QString text = QString::fromUtf8("<?php\r\n// caf\xC3\xA9\r\n");
    const QByteArray loaded = text.toUtf8();
    struct Case
    {
        std::vector<const char *> commands;
        int encoding;
        bool bom;
        int lineBreak;
        QByteArray written;
        const char *status;
    };
    const Case cases[] = {
        // The encoding it already has still marks the document modified.
        {{"btn_encoding_utf8"}, encUtf8, false, lbWindows, loaded, " Windows (CRLF) | UTF-8"},
        {{"btn_encoding_utf16le", "btn_encoding_BOM"},
         encUtf16LE,
         true,
         lbWindows,
         QByteArray("\xFF\xFE", 2) + utf16(text, false),
         " Windows (CRLF) | UTF-16 LE"},
        {{"btn_encoding_utf16be"},
         encUtf16BE,
         false,
         lbWindows,
         utf16(text, true),
         " Windows (CRLF) | UTF-16 BE"},
        {{"FileFormatUnix"},
         encUtf8,
         false,
         lbUnix,
         QString(text).replace("\r\n", "\n").toUtf8(),
         " Unix (LF) | UTF-8"},
        {{"FileFormatMac"},
         encUtf8,
         false,
         lbMac,
         QString(text).replace("\r\n", "\r").toUtf8(),
         " Mac (CR) | UTF-8"},
        // A mark is never written for ANSI, whatever the flag says.
        {{"btn_encoding_ansi", "btn_encoding_BOM"},
         encAnsi,
         true,
         lbWindows,
         QByteArray("<?php\r\n// caf\xE9\r\n"),
         " Windows (CRLF) | Latin-1/Windows-1252"},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.status);
        TMainChildForm *doc = open(QString("f%1.php").arg(n++), loaded);
        ASSERT_NE(doc, nullptr);
        ASSERT_EQ(doc->Encoding, encUtf8);
        EXPECT_FALSE(doc->Modified());
        EXPECT_FALSE(action("MenuItemFileSave")->isEnabled());
        const QString before = doc->EditMemo->allText();
        for (const char *command : c.commands)
            action(command)->trigger();
        EXPECT_EQ(doc->Encoding, c.encoding);
        EXPECT_EQ(doc->WithBOM, c.bom);
        EXPECT_EQ(doc->LineBreak, c.lineBreak);
        EXPECT_TRUE(doc->Modified());
        EXPECT_TRUE(action("MenuItemFileSave")->isEnabled());
        EXPECT_EQ(doc->EditMemo->allText(), before);
        EXPECT_EQ(label("EncodingFormat"), c.status);
        save(doc);
        EXPECT_EQ(testsupport::readFile(doc->GetFileName()), c.written);
        EXPECT_FALSE(doc->Modified());
    }
    EXPECT_TRUE(prompts.errors.isEmpty()) << prompts.errors.join("\n").toStdString();
}

// The menu checks follow the document that becomes active; the mark item is
// offered only for Unicode encodings, and no encoding item at all while
// encodings are switched off.
TEST_F(DocumentState, MenuFollowsTheActiveDocumentAndThePreference)
{
    TMainChildForm *ansi = open("plain.txt", "pl\xE9in\n");
    TMainChildForm *unicode = open("bom.txt", QByteArray("\xEF\xBB\xBFx\r\ny\r\n"));
    ASSERT_EQ(ansi->Encoding, encAnsi);
    ASSERT_TRUE(unicode->WithBOM);
    auto *menu = main->findChild<TFileFormatMenu *>();
    ASSERT_NE(menu, nullptr);
    const char *encodingItems[] = {"btn_encoding_ansi", "btn_encoding_utf8", "btn_encoding_utf16le",
                                   "btn_encoding_utf16be"};

    menu->MenuItemFileFileEncodingPopup();
    EXPECT_TRUE(action("btn_encoding_utf8")->isChecked());
    EXPECT_TRUE(action("FileFormatWin")->isChecked());
    EXPECT_TRUE(action("btn_encoding_BOM")->isVisible());
    EXPECT_TRUE(action("btn_encoding_BOM")->isChecked());

    main->Documents->setCurrentWidget(ansi);
    menu->MenuItemFileFileEncodingPopup();
    EXPECT_TRUE(action("btn_encoding_ansi")->isChecked());
    EXPECT_TRUE(action("FileFormatUnix")->isChecked());
    EXPECT_FALSE(action("btn_encoding_BOM")->isVisible());
    EXPECT_EQ(label("EncodingFormat"), " Unix (LF) | Latin-1/Windows-1252");

    settings.setValue(Settings::chk_fileencoding_Checked, false);
    main->Documents->setCurrentWidget(unicode);
    menu->MenuItemFileFileEncodingPopup();
    for (const char *name : encodingItems)
        EXPECT_FALSE(action(name)->isVisible()) << name;
    EXPECT_FALSE(action("btn_encoding_BOM")->isVisible());
    EXPECT_FALSE(action("brnFileEncodingConfigure")->isVisible());

    settings.setValue(Settings::chk_fileencoding_Checked, true);
    menu->MenuItemFileFileEncodingPopup();
    for (const char *name : encodingItems)
        EXPECT_TRUE(action(name)->isVisible()) << name;
    EXPECT_TRUE(action("btn_encoding_BOM")->isVisible());
}

// The status bar and the edit commands follow caret, selection and changes
// of the active document; the tab shows the name, path and modified mark.
TEST_F(DocumentState, StatusBarAndCommandsFollowTheEditor)
{
    auto *cut = new QAction(main.get());
    cut->setObjectName("MenuItemEditCut");
    auto *paste = new QAction(main.get());
    paste->setObjectName("MenuItemEditPaste");
    auto *undo = new QAction(main.get());
    undo->setObjectName("MenuItemEditUndo");

    TMainChildForm *doc = open("a&b.php", QByteArray("<?php\n$caf\xC3\xA9 = 1;\n"));
    ASSERT_NE(doc, nullptr);
    const int tab = main->Documents->indexOf(doc);
    EXPECT_EQ(label("InfoLabel"), " " + QDir(dir.path()).path() + "/");
    EXPECT_EQ(label("ModifiedLabel"), "");
    EXPECT_EQ(main->Documents->tabText(tab), "a&&b.php");
    EXPECT_EQ(main->Documents->tabToolTip(tab), doc->GetFileName());
    EXPECT_FALSE(undo->isEnabled());

    // After "é" the column counts characters, not bytes.
    doc->EditMemo->setCaret(1, 7);
    EXPECT_EQ(label("PositionLabel"), "      Ln      2 : Col   7");
    EXPECT_FALSE(cut->isEnabled());
    doc->EditMemo->setSelectionPositions(doc->EditMemo->positionAt(1, 0),
                                         doc->EditMemo->positionAt(1, 3));
    EXPECT_TRUE(cut->isEnabled());
    QGuiApplication::clipboard()->setText("pasted");
    EXPECT_TRUE(paste->isEnabled());
    QGuiApplication::clipboard()->clear();
    EXPECT_FALSE(paste->isEnabled());

    doc->EditMemo->setCaret(0, 0);
    doc->EditMemo->insertAtCaret("// x\n");
    EXPECT_EQ(label("ModifiedLabel"), " Modified   ");
    EXPECT_EQ(main->Documents->tabText(tab), "a&&b.php *");
    EXPECT_TRUE(action("MenuItemFileSave")->isEnabled());
    EXPECT_TRUE(undo->isEnabled());
    EXPECT_EQ(label("PositionLabel"), "      Ln      2 : Col   1");

    save(doc);
    EXPECT_EQ(label("ModifiedLabel"), "");
    EXPECT_EQ(main->Documents->tabText(tab), "a&&b.php");
    EXPECT_FALSE(action("MenuItemFileSave")->isEnabled());

    main->Documents->CloseAll();
    EXPECT_EQ(label("InfoLabel"), "");
    EXPECT_EQ(label("PositionLabel"), "");
}

// Unsaved edits never move the debugger's breakpoints: closing a modified
// document gives the debugger the lines recorded while it was unmodified.
TEST_F(DocumentState, BreakpointsComeBackFromTheSnapshotAtClose)
{
    TMainChildForm *doc = open("bp.php", "<?php\n$a = 1;\n$b = 2;\n$c = 3;\n");
    const QString path = doc->GetDocumentPath();
    doc->EditMemo->addMark(TMainChildForm::kBreakpointMark, 1);
    doc->EditMemo->addMark(TMainChildForm::kDisabledBreakpointMark, 3);
    doc->UpdateBreakpointList();
    const QList<TMainChildForm::TBreakpoint> recorded = {{true, 2}, {false, 4}};
    EXPECT_EQ(doc->Breakpoints, recorded);

    doc->EditMemo->setCaret(0, 0);
    doc->EditMemo->insertAtCaret("// one\n// two\n");
    EXPECT_EQ(doc->EditMemo->linesWithMark(TMainChildForm::kBreakpointMark), QList<int>{3});
    doc->UpdateBreakpointList(); // ignored while modified
    EXPECT_EQ(doc->Breakpoints, recorded);

    debugger.calls.clear();
    prompts.saveChanges.always(IDocumentPrompts::Answer::No);
    EXPECT_TRUE(main->Documents->CloseDocument(doc));
    EXPECT_EQ(debugger.callsOf({"ClearFileBreakpoints", "AddBreakpoint"}),
              QStringList({"ClearFileBreakpoints " + path, "AddBreakpoint " + path + " 2 on",
                           "AddBreakpoint " + path + " 4 off"}));

    // An unmodified document leaves the debugger's list alone.
    doc = open("bp2.php", "<?php\n$a = 1;\n");
    doc->EditMemo->addMark(TMainChildForm::kBreakpointMark, 1);
    debugger.calls.clear();
    EXPECT_TRUE(main->Documents->CloseDocument(doc));
    EXPECT_TRUE(debugger.callsOf({"ClearFileBreakpoints", "AddBreakpoint"}).isEmpty())
        << debugger.calls.join("; ").toStdString();

    // A save makes the moved marks the new record.
    doc = open("bp3.php", "<?php\n$a = 1;\n");
    doc->EditMemo->addMark(TMainChildForm::kBreakpointMark, 1);
    doc->UpdateBreakpointList();
    doc->EditMemo->setCaret(0, 0);
    doc->EditMemo->insertAtCaret("// moved\n");
    save(doc);
    EXPECT_EQ(doc->Breakpoints, (QList<TMainChildForm::TBreakpoint>{{true, 3}}));
}

// Bookmarks are stored for the project only when the document is unmodified;
// a closed document stays with the code manager only when the project holds it.
TEST_F(DocumentState, ProjectAndCodeManagerAtOpenAndClose)
{
    const QString inside = QDir(dir.path()).filePath("site");
    QDir().mkpath(inside);
    projects.workspaceItems = {{"TFSLocalDirectoryItem", inside}};

    TMainChildForm *doc = open("site/in.php", "<?php\n");
    const QString inPath = doc->GetDocumentPath();
    EXPECT_EQ(projects.calls, QStringList{"RestoreBookmarks " + inPath});
    EXPECT_TRUE(doc->IsInProject());
    insight.manager.calls.clear();
    projects.calls.clear();
    EXPECT_TRUE(main->Documents->CloseDocument(doc));
    EXPECT_EQ(projects.calls, QStringList{"StoreBookmarks " + inPath + " -1 -1"});
    EXPECT_EQ(insight.manager.callsOf(kManagerCalls), QStringList{"DetachEditor"});

    doc = open("out.php", "<?php\n");
    const QString outPath = doc->GetDocumentPath();
    EXPECT_FALSE(doc->IsInProject());
    doc->EditMemo->insertAtCaret("// unsaved\n");
    projects.calls.clear();
    insight.manager.calls.clear();
    prompts.saveChanges.always(IDocumentPrompts::Answer::No);
    EXPECT_TRUE(main->Documents->CloseDocument(doc));
    EXPECT_TRUE(projects.calls.isEmpty()) << projects.calls.join("; ").toStdString();
    EXPECT_EQ(insight.manager.callsOf(kManagerCalls),
              QStringList({"DetachEditor", "RemoveFile " + outPath}));

    // Without a loaded project nothing is asked of it.
    projects.current = nullptr;
    projects.calls.clear();
    doc = open("none.php", "<?php\n");
    EXPECT_FALSE(doc->IsInProject());
    EXPECT_TRUE(main->Documents->CloseDocument(doc));
    EXPECT_TRUE(projects.calls.isEmpty());
}

namespace {
// A real local file whose save completes only when the test says so; it
// counts the refreshes of its folder listing.
struct SlowFile : TLocalDocumentFile
{
    using TLocalDocumentFile::TLocalDocumentFile;
    std::deque<std::pair<TDocumentFileResult, Handler>> held;
    int folderReloads = 0;

    void Save(const QByteArray &data, QObject *, Handler done) override
    {
        held.emplace_back(SaveNow(data), std::move(done));
    }
    void ReloadParent() override { ++folderReloads; }
};
} // namespace

// A save that is still running after a quarter of a second shows a progress
// window until it ends; the folder listing is refreshed after the save.
TEST_F(DocumentState, SlowSaveShowsProgressUntilItEnds)
{
    TMainChildForm *doc = open("slow.php", "<?php\n");
    auto file = std::make_shared<SlowFile>(doc->GetFileName());
    doc->FileItem = file;
    doc->EditMemo->insertAtCaret("// more\n");
    doc->actSave();
    ASSERT_EQ(file->held.size(), 1u);
    auto progress = [doc] {
        auto *dialog = doc->window()->findChild<QProgressDialog *>("TaskProgressDialog");
        return dialog && dialog->isVisible();
    };
    EXPECT_TRUE(testsupport::waitFor(progress));
    auto [result, done] = std::move(file->held.front());
    file->held.pop_front();
    done(result);
    EXPECT_TRUE(testsupport::waitFor([&] { return !progress(); }));
    EXPECT_FALSE(doc->Modified());
    EXPECT_EQ(file->folderReloads, 1);
}

// Switching documents makes the code manager and the inspector follow the
// active editor; a new name reaches the code manager and moves the
// debugger's breakpoints along.
TEST_F(DocumentState, ActivationAndNewNamesReachTheServices)
{
    TMainChildForm *first = open("first.php", "<?php\n");
    TMainChildForm *second = open("second.php", "<?php\n");
    insight.manager.calls.clear();
    insight.calls.clear();
    projects.labelChecks = 0;
    main->Documents->setCurrentWidget(first);
    EXPECT_EQ(insight.manager.callsOf(kManagerCalls), QStringList{"SetActiveEditor"});
    EXPECT_GT(insight.countOf("SetInspectorEditor"), 0);
    EXPECT_EQ(projects.labelChecks, 1);
    EXPECT_EQ(main->findChild<QLabel *>("InfoLabel")->text(), " " + dir.path() + "/");

    const QString oldPath = first->GetDocumentPath();
    const QString newPath = dir.filePath("renamed.php");
    prompts.saveAsName.always(newPath);
    insight.manager.calls.clear();
    debugger.calls.clear();
    first->actSaveAs();
    ASSERT_TRUE(testsupport::waitFor([first] { return first->PendingSaves == 0; }));
    EXPECT_EQ(first->GetDocumentPath(), newPath);
    EXPECT_EQ(insight.manager.callsOf(kManagerCalls), QStringList{"RenameFile " + newPath});
    EXPECT_TRUE(debugger.calls.contains("RenameFile " + oldPath + " " + newPath))
        << debugger.calls.join("; ").toStdString();
    EXPECT_EQ(main->Documents->tabToolTip(main->Documents->indexOf(first)), newPath);
    EXPECT_NE(second, nullptr);
}

// Ctrl and the key releases in the editor ask the code manager for the code tip as the
// two tip switches say; a debug session keeps the tip for its values.
TEST_F(DocumentState, TipSwitchesDecideWhichKeysAskForTheCodeTip)
{
    TMainChildForm *doc = open("tip.php", "<?php strlen(");
    EditorControl *e = doc->EditMemo;
    e->setFocus();
    struct Case
    {
        bool autoTrigger; // chkEditorTooltip
        bool ctrlKey;     // chkEditorTooltipKey
        int sessions;
        Qt::Key key;
        int asked; // RestartCodeHintTimer calls for one press and release
    };
    const Case cases[] = {
        {true, true, 0, Qt::Key_Control, 2},  {true, false, 0, Qt::Key_Control, 0},
        {false, true, 0, Qt::Key_Control, 1}, {true, true, 0, Qt::Key_Right, 1},
        {false, true, 0, Qt::Key_Right, 0},   {true, true, 0, Qt::Key_Escape, 0},
        {true, true, 1, Qt::Key_Right, 0},    {true, true, 1, Qt::Key_Control, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.autoTrigger << c.ctrlKey << c.sessions << c.key);
        settings.setValue(Settings::chkEditorTooltip_Checked, c.autoTrigger);
        settings.setValue(Settings::chkEditorTooltipKey_Checked, c.ctrlKey);
        debugger.sessionCount = c.sessions;
        insight.manager.calls.clear();
        QTest::keyPress(e, c.key);
        QTest::keyRelease(e, c.key);
        EXPECT_EQ(insight.manager.countOf("RestartCodeHintTimer"), c.asked);
    }
    debugger.sessionCount = 0;
}
