#include "app/document/fileinformation.h"
#include "app/document/localdocumentfile.h"
#include "app/settings/settingspersistence.h"
#include "app/ui/documentlist.h"
#include "app/ui/documenttabs.h"
#include "app/ui/editortoolbar.h"
#include "app/ui/filecommandprompts.h"
#include "app/ui/filedrop.h"
#include "app/ui/filemenu.h"
#include "app/ui/mainchildform.h"
#include "app/ui/mainform.h"
#include "app/ui/pendingjump.h"
#include "app/ui/startrecenttree.h"
#include "app/ui/tabpopupmenu.h"
#include "base/programfolders.h"
#include "base/settingsstore.h"
#include "platform/ui/editorcontrol.h"

#include "apptesthelpers.h"
#include "scriptedfilecommandprompts.h"
#include "scriptedprompts.h"
#include "testsupport.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QMenu>
#include <QMimeData>
#include <QRegularExpression>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTimer>

#include <QToolBar>
#include <QToolButton>
#include <QUrl>

#include <algorithm>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <QProgressDialog>

namespace {

// A drag that enters target and drops there, as the window system delivers
// it; whether the drop was taken.
bool dragAndDrop(QWidget *target, const QPoint &at, const QStringList &files)
{
    QMimeData data;
    QList<QUrl> urls;
    for (const QString &f : files)
        urls << QUrl::fromLocalFile(f);
    data.setUrls(urls);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    return drop.isAccepted();
}

// A server file whose load answers only when the test lets it.
class HeldRemoteFile : public IDocumentFile
{
public:
    explicit HeldRemoteFile(const QString &path)
        : m_path(path)
    {
    }
    QString Path() const override { return m_path; }
    QString Name() const override { return m_path.section(QLatin1Char('/'), -1); }
    QString ParentPath() const override
    {
        return m_path.section(QLatin1Char('/'), 0, -2) + QLatin1Char('/');
    }
    bool IsLocal() const override { return false; }
    QString UserName() const override { return QStringLiteral("u"); }
    QString Host() const override { return QStringLiteral("h"); }
    int Port() const override { return 21; }
    void Load(QObject *, Handler done) override { held = std::move(done); }
    void Save(const QByteArray &, QObject *, Handler done) override
    {
        QTimer::singleShot(0, [done] { done({false, QStringLiteral("read only"), {}}); });
    }
    Handler held;

private:
    QString m_path;
};

// Serves "ftp://" names (before the fixture's name hides the namespace's).
void serveRemoteFiles(std::function<TDocumentFilePtr(const QString &)> factory)
{
    if (!factory) {
        DocumentFiles::SetRemoteFactory(nullptr);
        return;
    }
    DocumentFiles::SetRemoteFactory(
        [factory = std::move(factory)](const QString &name, bool) { return factory(name); });
}

class DocumentFilesWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TMainChildForm::SetPrompts(&prompts);
        IFileCommandPrompts::Set(&filePrompts);
        form = std::make_unique<TMainForm>(dir.path());
        form->Create({});
        form->show();
        menu = form->findChild<TFileMenu *>();
        drop = form->findChild<TFileDrop *>();
        ASSERT_NE(menu, nullptr);
        ASSERT_NE(drop, nullptr);
        ASSERT_NE(AppSettings, nullptr);
    }
    void TearDown() override
    {
        prompts.saveChanges.always(IDocumentPrompts::Answer::No);
        if (form)
            form->Documents->CloseAll();
        form.reset();
        IFileCommandPrompts::Set(nullptr);
        TMainChildForm::SetPrompts(nullptr);
    }

    QString file(const QString &name, const QByteArray &content = "<p>x</p>\n")
    {
        const QString path = dir.filePath(name);
        QDir().mkpath(QFileInfo(path).path());
        apptest::writeFile(path, content);
        return path;
    }
    QString picture(const QString &name, int width, int height)
    {
        const QString path = dir.filePath(name);
        QDir().mkpath(QFileInfo(path).path());
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(Qt::red);
        EXPECT_TRUE(image.save(path)) << path.toStdString();
        return path;
    }
    TMainChildForm *open(const QString &path)
    {
        const int before = form->Documents->count();
        form->OpenFile(path);
        EXPECT_TRUE(testsupport::waitFor([&] {
            return form->Documents->count() == before + 1 ||
                   (form->ActiveDocument() && form->ActiveDocument()->GetFileName() == path);
        }));
        return form->ActiveDocument();
    }
    QStringList recent() const { return AppSettings->State.Recent.items(); }
    QStringList documentNames() const
    {
        QStringList names;
        for (TMainChildForm *f : form->Documents->Documents())
            names << f->GetShortFileName();
        return names;
    }
    QAction *action(const char *name) const { return menu->Action(QLatin1String(name)); }

    QTemporaryDir dir;
    ScriptedPrompts prompts;
    ScriptedFileCommandPrompts filePrompts;
    std::unique_ptr<TMainForm> form;
    TFileMenu *menu = nullptr;
    TFileDrop *drop = nullptr;
};

} // namespace

// With no document open every dropped file opens, once each; the drop reaches
// the main window through a real drop event.
TEST_F(DocumentFilesWindow, DroppedFilesOpenWhenNoDocumentIsOpen)
{
    const QString a = file("a.php");
    const QString b = file("b.html");
    const QString logo = picture("logo.png", 3, 2);
    // A picture is no text: it opens once the user agrees.
    prompts.openBinary.always(true);
    EXPECT_TRUE(dragAndDrop(form.get(), QPoint(5, 5), {a, b, a, logo}));
    // Loads finish later: no document is open yet for any of them, so even
    // the picture opens.
    ASSERT_TRUE(testsupport::waitFor([this] { return form->Documents->count() >= 3; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(documentNames(), (QStringList{"a.php", "b.html", "logo.png"}));
    ASSERT_EQ(prompts.openBinary.asked.size(), 1);
    EXPECT_TRUE(prompts.openBinary.asked.first().contains(logo));
}

// A picture dropped on a saved HTML document becomes an img element with its
// size, relative to the document; a name with quote, "<" and "&" cannot break
// out of the attribute; a style sheet gets url(); an unsaved document the full
// path.
TEST_F(DocumentFilesWindow, DroppedPictureBecomesAnEscapedReference)
{
    const QString page = file("site/index.html", "");
    const QString png = picture("site/img/logo.png", 7, 3);
    const QString jpeg = picture("site/photo.jpg", 5, 4);
    const QString odd = picture("site/a\"b<c&d.png", 2, 9);
    TMainChildForm *doc = open(page);
    ASSERT_NE(doc, nullptr);

    struct Case
    {
        QString file;
        QString expected;
    };
    const Case cases[] = {
        {png, "<img src=\"img/logo.png\" width=\"7\" height=\"3\">"},
        {jpeg, "<img src=\"photo.jpg\" width=\"5\" height=\"4\">"},
        {odd, "<img src=\"a&quot;b&lt;c&amp;d.png\" width=\"2\" height=\"9\">"},
    };
    for (const Case &c : cases) {
        doc->EditMemo->setAllText("");
        drop->DropFiles({c.file});
        EXPECT_EQ(doc->EditMemo->allText(), c.expected) << c.file.toStdString();
    }
    EXPECT_EQ(form->Documents->count(), 1);

    // A style sheet refers to it with url(), escaped as a CSS string.
    form->Documents->SetHighlighterItem(doc, "CSS");
    doc->EditMemo->setAllText("");
    drop->DropFiles({odd});
    EXPECT_EQ(doc->EditMemo->allText(), "url(\"a\\\"b<c&d.png\")");

    // Never saved: the full path.
    TMainChildForm *fresh = form->Documents->NewExecute();
    form->Documents->SetHighlighterItem(fresh, "HTML");
    drop->DropFiles({png});
    EXPECT_EQ(fresh->EditMemo->allText(), "<img src=\"" + png + "\" width=\"7\" height=\"3\">");
}

// Dropped on the editor, the text lands at the drop point; a non-picture file
// opens, or with "Insert as a link" becomes an img element without a size.
TEST_F(DocumentFilesWindow, DropOnTheEditorInsertsAtTheDropPoint)
{
    const QString page = file("index.php", "");
    const QString other = file("lib/other.php", "<?php\n");
    const QString logo = picture("logo.jpeg", 4, 4);
    TMainChildForm *doc = open(page);
    ASSERT_NE(doc, nullptr);
    EditorControl *memo = doc->EditMemo;
    memo->setAllText("first line\nsecond line\n");
    memo->setCaret(1, 6);

    const auto dropOnEditor = [&](const QString &name) {
        // Just inside the first character of the first line.
        const QPoint at(memo->SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0, 0L) + 1,
                        memo->SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0, 0L) + 2);
        EXPECT_TRUE(dragAndDrop(memo->viewport(), at, {name}));
    };
    dropOnEditor(logo);
    EXPECT_TRUE(
        memo->allText().startsWith("<img src=\"logo.jpeg\" width=\"4\" height=\"4\">first line"))
        << memo->allText().toStdString();

    dropOnEditor(other);
    ASSERT_TRUE(testsupport::waitFor([this] { return form->Documents->count() == 2; }));
    form->Documents->setCurrentWidget(doc);

    AppSettings->Store.setValue(Settings::rbDropFilesOpenFiles_Checked, false);
    AppSettings->Store.setValue(Settings::rbDropFilesInsertAsLink_Checked, true);
    memo->setAllText("");
    drop->DropFiles({other});
    EXPECT_EQ(memo->allText(), "<img src=\"lib/other.php\">");
    EXPECT_EQ(form->Documents->count(), 2);

    // Onto the editor itself the link is an anchor showing the file name, and a
    // picture lands at the drop point as well.
    memo->setAllText("x\n");
    memo->setCaret(1, 0);
    dropOnEditor(other);
    EXPECT_EQ(memo->allText(), "<a href=\"lib/other.php\">other.php</a>x\n");
    memo->setAllText("x\n");
    memo->setCaret(1, 0);
    dropOnEditor(logo);
    EXPECT_EQ(memo->allText(), "<img src=\"logo.jpeg\" width=\"4\" height=\"4\">x\n");
    EXPECT_EQ(form->Documents->count(), 2);
}

// Opening and Save As put the document at the top of the recent list; a name
// that fails to open leaves it; "Clear..." asks first.
TEST_F(DocumentFilesWindow, RecentFilesFollowOpenSaveAndFailedOpens)
{
    const QString a = file("a.php");
    const QString b = file("b.php");
    const QString gone = dir.filePath("gone.php");
    AppSettings->State.Recent.setItems({gone});
    open(a);
    open(b);
    EXPECT_EQ(recent(), (QStringList{b, a, gone}));

    open(a); // already open: only brought to the front
    EXPECT_EQ(recent(), (QStringList{b, a, gone}));

    const QString c = dir.filePath("c.php");
    prompts.saveAsName.always(c);
    form->ActiveDocument()->actSaveAs();
    ASSERT_TRUE(testsupport::waitFor([&] { return recent().value(0) == c; }));
    EXPECT_EQ(recent(), (QStringList{c, b, a, gone}));

    form->OpenFile(gone);
    ASSERT_TRUE(testsupport::waitFor([&] { return !recent().contains(gone); }));
    EXPECT_EQ(recent(), (QStringList{c, b, a}));
    ASSERT_TRUE(testsupport::waitFor([&] { return !prompts.errors.isEmpty(); }));
    ASSERT_EQ(prompts.errors.size(), 1);
    EXPECT_TRUE(prompts.errors[0].startsWith("The file " + gone + " cannot be opened!\r\n"))
        << prompts.errors[0].toStdString();

    QMenu *reopen = menu->Menu()->findChild<QMenu *>("MenuItemFileReopen");
    ASSERT_NE(reopen, nullptr);
    QStringList entries;
    for (QAction *item : reopen->actions())
        if (!item->isSeparator() && item->objectName().isEmpty())
            entries << item->text();
    EXPECT_EQ(entries.size(), 3);
    EXPECT_TRUE(entries.value(0).endsWith(c));

    QAction *clear = reopen->findChild<QAction *>("MenuItemFileReopenClearList");
    ASSERT_NE(clear, nullptr);
    filePrompts.confirm.always(false);
    clear->trigger();
    EXPECT_EQ(recent().size(), 3);
    EXPECT_EQ(filePrompts.asked.value(0), "Clear recent Files?");
    filePrompts.confirm.always(true);
    // The menu was rebuilt when the list changed: find its item again.
    reopen->findChild<QAction *>("MenuItemFileReopenClearList")->trigger();
    EXPECT_TRUE(recent().isEmpty());
}

// Save As to a place that cannot take the file names the file and says what is wrong
// in words; the document keeps its name and its changes.
TEST_F(DocumentFilesWindow, SaveAsToAnImpossiblePlaceSaysWhichFileAndWhy)
{
    const QString a = file("a.php");
    const QString plain = file("plain.txt");
    TMainChildForm *doc = open(a);
    ASSERT_NE(doc, nullptr);
    doc->EditMemo->insertAtCaret("x");
    const struct
    {
        QString target;
        QString why;
    } cases[] = {
        {dir.filePath("missing/b.php"),
         "The folder \"" + dir.filePath("missing") + "\" does not exist."},
        {plain + "/b.php", "\"" + plain + "\" is not a folder."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.target.toStdString());
        prompts.errors.clear();
        prompts.saveAsName.always(c.target);
        doc->actSaveAs();
        ASSERT_TRUE(testsupport::waitFor([&] { return !prompts.errors.isEmpty(); }));
        EXPECT_EQ(prompts.errors.value(0),
                  "The file " + c.target + " could not be saved.\r\n\r\n" + c.why);
        EXPECT_EQ(doc->GetFileName(), a);
        EXPECT_TRUE(doc->EditMemo->modified());
        EXPECT_FALSE(QFileInfo::exists(c.target));
    }
    doc->EditMemo->setModified(false);
}

// The start page lists the existing recent files and opens the selected ones
// in list order; a recent-menu entry of a missing file opens nothing.
TEST_F(DocumentFilesWindow, StartPageOpensSelectedRecentFiles)
{
    const QString a = file("a.php");
    const QString b = file("b.php");
    const QString c = file("c.php");
    AppSettings->State.Recent.setItems({a, dir.filePath("missing.php"), b, c});
    auto *tree = form->OpstartPanel->findChild<TStartRecentTree *>("StartRecent");
    ASSERT_NE(tree, nullptr);
    ASSERT_EQ(tree->topLevelItemCount(), 3);
    EXPECT_EQ(tree->topLevelItem(1)->text(0), b);

    tree->topLevelItem(2)->setSelected(true);
    tree->topLevelItem(0)->setSelected(true);
    tree->OpenSelectedAction()->trigger();
    ASSERT_TRUE(testsupport::waitFor([this] { return form->Documents->count() == 2; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(documentNames(), (QStringList{"a.php", "c.php"}));

    QMenu *reopen = menu->Menu()->findChild<QMenu *>("MenuItemFileReopen");
    AppSettings->State.Recent.setItems({dir.filePath("missing.php")});
    reopen->actions().value(0)->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(form->Documents->count(), 2);
}

// Rename moves the file and the window follows; an existing name is refused
// and nothing changes; a new document has no file to rename, and the command is off.
TEST_F(DocumentFilesWindow, RenameMovesTheFileAndTheWindowFollows)
{
    const QString page = file("old.php", "<?php echo 1;\n");
    const QString taken = file("taken.php", "keep\n");
    TMainChildForm *doc = open(page);
    ASSERT_NE(doc, nullptr);

    filePrompts.text.always("taken.php");
    action("MenuItemFileRename")->trigger();
    EXPECT_EQ(filePrompts.asked.value(0),
              "Rename File|Enter a new filename and a file extension:|old.php");
    ASSERT_TRUE(testsupport::waitFor([this] { return !prompts.errors.isEmpty(); }));
    EXPECT_EQ(prompts.errors.value(0),
              "Cannot proceed renaming file since target file already exists!");
    EXPECT_EQ(testsupport::readFile(taken), "keep\n");
    EXPECT_TRUE(QFile::exists(page));
    EXPECT_EQ(doc->GetDocumentPath(), page);

    filePrompts.text.always("new.php");
    action("MenuItemFileRename")->trigger();
    const QString renamed = dir.filePath("new.php");
    // The window follows when the rename has finished: its last step is the
    // recent list.
    ASSERT_TRUE(testsupport::waitFor([&] { return recent().value(0) == renamed; }));
    EXPECT_EQ(doc->GetDocumentPath(), renamed);
    EXPECT_FALSE(QFile::exists(page));
    EXPECT_EQ(testsupport::readFile(renamed), "<?php echo 1;\n");
    EXPECT_EQ(form->Documents->tabText(form->Documents->indexOf(doc)), "new.php");
    EXPECT_EQ(form->Documents->tabToolTip(form->Documents->indexOf(doc)), renamed);
    EXPECT_EQ(recent().value(0), renamed);
    EXPECT_TRUE(form->IsDocumentOpen(renamed));
    EXPECT_FALSE(form->IsDocumentOpen(page));

    filePrompts.text.always(std::nullopt); // cancelled: nothing happens
    action("MenuItemFileRename")->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(doc->GetDocumentPath(), renamed);

    TMainChildForm *fresh = form->Documents->NewExecute();
    QCoreApplication::processEvents();
    EXPECT_FALSE(action("MenuItemFileRename")->isEnabled());
    filePrompts.text.always("index.php");
    action("MenuItemFileRename")->trigger();
    EXPECT_NE(fresh->GetShortFileName(), "index.php");
    EXPECT_FALSE(QFile::exists(dir.filePath("index.php")));
}

// "Files..." lists every document and activates the chosen one; the "Files"
// submenu marks modified documents and checks the active one.
TEST_F(DocumentFilesWindow, FilesListAndSubmenuSwitchDocuments)
{
    const QString a = file("a.php");
    const QString b = file("b&c.php");
    open(a);
    TMainChildForm *second = open(b);
    TMainChildForm *fresh = form->Documents->NewExecute();
    fresh->EditMemo->insertAtCaret("x");
    TDocumentList *list = menu->DocumentList();

    filePrompts.choice.always(1);
    list->ShowFilesAction()->trigger();
    EXPECT_EQ(filePrompts.asked.value(0), "Files");
    EXPECT_EQ(filePrompts.listed, (QStringList{a, b, fresh->GetDocumentPath()}));
    EXPECT_EQ(form->ActiveDocument(), second);

    // "Select files..." of a document's editor toolbar asks the same.
    filePrompts.choice.always(0);
    filePrompts.listed.clear();
    ASSERT_NE(fresh->EditorToolbar, nullptr);
    fresh->EditorToolbar->TBXButton2->click();
    EXPECT_EQ(filePrompts.listed.size(), 3);
    EXPECT_EQ(form->ActiveDocument()->GetFileName(), a);
    form->ActivateDocument(second);

    filePrompts.choice.always(-1);
    list->ShowFilesAction()->trigger();
    EXPECT_EQ(form->ActiveDocument(), second);

    list->FillFilesMenu();
    const QList<QAction *> items = list->FilesMenu()->actions();
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items[1]->text(), dir.filePath("b&&c.php"));
    EXPECT_TRUE(items[1]->isChecked());
    EXPECT_FALSE(items[0]->isChecked());
    EXPECT_EQ(items[2]->text(), fresh->GetDocumentPath() + " *");
    items[2]->trigger();
    EXPECT_EQ(form->ActiveDocument(), fresh);
    items[0]->trigger();
    EXPECT_EQ(form->ActiveDocument()->GetFileName(), a);
}

// File Information shows the path and the three dates; a document without a
// local file shows the zero date.
TEST_F(DocumentFilesWindow, FileInformationShowsTheFileDates)
{
    const QString page = file("info.php");
    QFile f(page);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    const QDateTime written(QDate(2021, 3, 14), QTime(12, 0));
    ASSERT_TRUE(f.setFileTime(written, QFileDevice::FileModificationTime));
    ASSERT_TRUE(f.setFileTime(written.addDays(1), QFileDevice::FileAccessTime));
    f.close();

    const TFileInformation info = TFileInformation::Read(page);
    EXPECT_EQ(info.Path, page);
    EXPECT_EQ(info.LastWrite, QDate(2021, 3, 14));
    EXPECT_EQ(info.LastAccess, QDate(2021, 3, 15));
    EXPECT_TRUE(info.Created == TFileInformation::ZeroDate() || info.Created.year() >= 2024);
    const QLocale c = QLocale::c();
    EXPECT_TRUE(info.Text(c).startsWith(page + "\n\nCreation time: "));
    EXPECT_TRUE(info.Text(c).endsWith(
        "\nLast access time: " + c.toString(QDate(2021, 3, 15), QLocale::ShortFormat) +
        "\nLast modification time: " + c.toString(QDate(2021, 3, 14), QLocale::ShortFormat)));

    open(page);
    menu->Menu()->aboutToShow();
    EXPECT_TRUE(action("btnFileInfo")->isEnabled());
    action("btnFileInfo")->trigger();
    ASSERT_EQ(filePrompts.information.size(), 1);
    EXPECT_TRUE(filePrompts.information[0].contains("Last modification time: "));

    form->Documents->NewExecute();
    const TFileInformation none = TFileInformation::Read(form->ActiveDocument()->GetDocumentPath());
    for (const QDate &d : {none.Created, none.LastAccess, none.LastWrite})
        EXPECT_EQ(d, QDate(1899, 12, 30));
    menu->Menu()->aboutToShow();
    EXPECT_FALSE(action("btnFileInfo")->isEnabled());
}

// Revert asks first and only for documents with a file; the File menu's
// popup enables Rename/Revert by file and the multi-document commands by count.
TEST_F(DocumentFilesWindow, RevertAsksAndMenuStatesFollowTheDocuments)
{
    const QString page = file("r.php", "one\n");
    TMainChildForm *doc = open(page);
    doc->EditMemo->setAllText("changed\n");
    filePrompts.confirm.always(false);
    action("MenuItemFileRevert")->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(filePrompts.asked.value(0), "Do you wish to revert file: \"" + page + "\"");
    EXPECT_EQ(doc->EditMemo->allText(), "changed\n");
    filePrompts.confirm.always(true);
    action("MenuItemFileRevert")->trigger();
    ASSERT_TRUE(testsupport::waitFor([&] { return doc->EditMemo->allText() == "one\n"; }));

    menu->Menu()->aboutToShow();
    EXPECT_TRUE(action("MenuItemFileRename")->isEnabled());
    EXPECT_FALSE(action("MenuItemFileSaveAll")->isEnabled());
    EXPECT_FALSE(action("MenuItemFileCloseAll")->isEnabled());

    form->Documents->NewExecute();
    filePrompts.asked.clear();
    action("MenuItemFileRevert")->trigger();
    EXPECT_TRUE(filePrompts.asked.isEmpty());
    menu->Menu()->aboutToShow();
    EXPECT_FALSE(action("MenuItemFileRevert")->isEnabled());
    EXPECT_FALSE(action("MenuItemFileRename")->isEnabled());
    EXPECT_TRUE(action("MenuItemFileSaveAll")->isEnabled());

    auto *tabs = form->Documents->findChild<TTabPopupMenu *>("PopupTabs");
    ASSERT_NE(tabs, nullptr);
    tabs->PopupTabsPopup();
    EXPECT_TRUE(tabs->findChild<QAction *>("ItemTabCloseOther")->isEnabled());
    // Duplicate is the File menu's, which another part adds.
    const int before = form->Documents->count();
    tabs->findChild<QAction *>("ItemTabCloneFile")->trigger();
    EXPECT_EQ(form->Documents->count(), before + 1);
    prompts.saveChanges.always(IDocumentPrompts::Answer::No);
    form->Documents->setCurrentWidget(doc);
    tabs->findChild<QAction *>("ItemTabCloseOther")->trigger();
    EXPECT_EQ(form->Documents->count(), 1);
    tabs->PopupTabsPopup();
    EXPECT_FALSE(tabs->findChild<QAction *>("ItemTabCloseAll")->isEnabled());
}

// The Open dialog starts in the file browser's folder or the active document's,
// as the preferences say.
TEST_F(DocumentFilesWindow, OpenDialogStartFolder)
{
    const QString page = file("sub/p.php");
    TMainChildForm *doc = open(page);
    TSettingsStore settings;
    const QStringList browser{"/srv/www", "other"};
    EXPECT_EQ(TFileMenu::OpenDialogFolder(settings, browser, doc), dir.filePath("sub"));
    EXPECT_EQ(TFileMenu::OpenDialogFolder(settings, browser, nullptr), QString());
    settings.setValue(Settings::rb_filedialog_filebrowser_Checked, true);
    settings.setValue(Settings::rb_filedialog_filepath_Checked, false);
    EXPECT_EQ(TFileMenu::OpenDialogFolder(settings, browser, doc), "/srv/www");
    EXPECT_EQ(TFileMenu::OpenDialogFolder(settings, {}, doc), QString());
}

// A jump waits for its file's window: other windows leave it pending, the
// file's own window gets the caret on the place with the word selected.
TEST_F(DocumentFilesWindow, PendingJumpWaitsForItsDocument)
{
    const QString a = file("a.php", "<?php\n");
    const QString b = file("b.php", "<?php\nfunction render_page() {}\n");
    form->PendingJump->Set(dir.path() + "/./b.php", 1, 12);
    open(a);
    EXPECT_TRUE(form->PendingJump->IsPending());
    TMainChildForm *doc = open(b);
    ASSERT_NE(doc, nullptr);
    EXPECT_FALSE(form->PendingJump->IsPending());
    EXPECT_EQ(doc->EditMemo->caretLine(), 1);
    EXPECT_EQ(doc->EditMemo->selectedText(), "render_page");

    // Nothing pending: a new window is left as it is.
    TMainChildForm *again = open(a);
    EXPECT_FALSE(form->PendingJump->ApplyPendingJump(again));
}

// A file created in a project folder opens in a window; a failed creation
// opens nothing.
TEST_F(DocumentFilesWindow, CreatedFileOpensInAWindow)
{
    const QString made = file("made.php", "");
    TDocumentFileResult failed;
    failed.error = "Permission denied";
    form->FileCreated(std::make_shared<TLocalDocumentFile>(dir.filePath("never.php")), failed);
    EXPECT_EQ(form->Documents->count(), 0);

    TDocumentFileResult done;
    done.done = true;
    form->FileCreated(std::make_shared<TLocalDocumentFile>(made), done);
    ASSERT_EQ(form->Documents->count(), 1);
    EXPECT_EQ(form->ActiveDocument()->GetFileName(), made);
    EXPECT_FALSE(form->ActiveDocument()->Modified());
    EXPECT_EQ(recent().value(0), made);
}

// Save All brings each never-saved document to the front and writes only the
// modified ones; the File toolbar's buttons are the File menu's commands.
TEST_F(DocumentFilesWindow, SaveAllAndTheFileToolbar)
{
    const QString a = file("a.php", "old\n");
    TMainChildForm *saved = open(a);
    TMainChildForm *untouched = form->Documents->NewExecute();
    TMainChildForm *fresh = form->Documents->NewExecute();
    form->Documents->setCurrentWidget(saved);
    saved->EditMemo->setAllText("new\n");
    saved->EditMemo->setModifiedFlag(true);
    fresh->EditMemo->insertAtCaret("text");

    QToolBar *bar = form->findChild<QToolBar *>("ToolbarStandard");
    ASSERT_NE(bar, nullptr);
    QAction *saveAll = bar->findChild<QAction *>("btn_save_all");
    ASSERT_NE(saveAll, nullptr);
    const QString freshName = dir.filePath("fresh.php");
    prompts.saveAsName.always(freshName);
    saveAll->trigger();
    ASSERT_TRUE(testsupport::waitFor([&] { return fresh->GetFileName() == freshName; }));
    // Each file is written in the background; a document is unmodified once its own is.
    ASSERT_TRUE(testsupport::waitFor([&] { return !saved->Modified() && !fresh->Modified(); }));
    EXPECT_EQ(testsupport::readFile(a), "new\n");
    EXPECT_EQ(testsupport::readFile(freshName), "text");
    EXPECT_EQ(untouched->GetFileLocation(), TMainChildForm::flNone);
    // The last document without a file came to the front and stays there.
    EXPECT_EQ(form->ActiveDocument(), fresh);

    prompts.saveChanges.always(IDocumentPrompts::Answer::No);
    form->Documents->CloseAll();
    EXPECT_FALSE(bar->findChild<QAction *>("ItemSave")->isEnabled());
    EXPECT_TRUE(bar->findChild<QAction *>("ItemOpen")->isEnabled());
    // Save, and its button, follow the active document's modified state.
    TMainChildForm *reopened = open(a);
    EXPECT_FALSE(bar->findChild<QAction *>("ItemSave")->isEnabled());
    reopened->EditMemo->insertAtCaret("more\n");
    EXPECT_TRUE(bar->findChild<QAction *>("ItemSave")->isEnabled());
}

// The tab menu's "File Tabs" choices are kept in the settings and take effect
// at once.
TEST_F(DocumentFilesWindow, FileTabChoices)
{
    auto *tabs = form->Documents->findChild<TTabPopupMenu *>("PopupTabs");
    ASSERT_NE(tabs, nullptr);
    TSettingsStore &settings = AppSettings->Store;
    QAction *plain = tabs->findChild<QAction *>("btn_filetab_default");
    QAction *theme = tabs->findChild<QAction *>("btn_filetab_theme");
    QAction *order = tabs->findChild<QAction *>("btnFileTab");
    ASSERT_TRUE(plain && theme && order);
    EXPECT_TRUE(theme->isChecked());
    EXPECT_TRUE(order->isChecked());
    EXPECT_FALSE(form->Core().WindowOrderNavigation);

    plain->trigger();
    EXPECT_TRUE(settings.value(Settings::btn_filetab_default_Checked));
    EXPECT_FALSE(settings.value(Settings::btn_filetab_theme_Checked));
    EXPECT_FALSE(form->Documents->documentMode());
    order->trigger();
    EXPECT_FALSE(settings.value(Settings::btnFileTab_Checked));
    EXPECT_TRUE(form->Core().WindowOrderNavigation);

    theme->trigger();
    EXPECT_TRUE(form->Documents->documentMode());
    EXPECT_TRUE(plain->isChecked() == false && theme->isChecked());
}

// The tab menu's "Files" submenu lists the open documents as it opens, the
// modified ones marked " *" and the active one checked; an entry activates its
// document, modified or not.
TEST_F(DocumentFilesWindow, TabMenuFilesListsAndActivatesTheDocuments)
{
    const QString a = file("a.php", "<?php\n");
    const QString b = file("b & c.php", "<?php\n");
    TMainChildForm *first = open(a);
    TMainChildForm *second = open(b);
    first->EditMemo->insertAtCaret("x");
    QTabBar *bar = form->Documents->tabBar();
    auto *tabs = form->Documents->findChild<TTabPopupMenu *>("PopupTabs");
    ASSERT_NE(tabs, nullptr);
    // A right click on the second tab brings up the menu.
    emit bar->customContextMenuRequested(bar->tabRect(1).center());
    ASSERT_TRUE(testsupport::waitFor([&] { return tabs->isVisible(); }));
    QMenu *files = tabs->findChild<QMenu *>("btnWindows");
    ASSERT_NE(files, nullptr);
    EXPECT_TRUE(tabs->actions().contains(files->menuAction()));
    EXPECT_EQ(files->menuAction()->text().remove('&'), "Files");
    emit files->aboutToShow();
    QStringList captions;
    QList<bool> checked;
    for (QAction *item : files->actions()) {
        captions << item->text();
        checked << item->isChecked();
    }
    EXPECT_EQ(captions, QStringList({a + " *", QString(b).replace("&", "&&")}));
    EXPECT_EQ(checked, QList<bool>({false, true}));
    tabs->close();
    files->actions().value(0)->trigger();
    EXPECT_EQ(form->ActiveDocument(), first);
    // Opened again, it follows the documents as they are now.
    emit files->aboutToShow();
    ASSERT_EQ(files->actions().size(), 2);
    EXPECT_TRUE(files->actions().value(0)->isChecked());
    files->actions().value(1)->trigger();
    EXPECT_EQ(form->ActiveDocument(), second);
}

// Exit closes the main window, asking the documents first.
TEST_F(DocumentFilesWindow, ExitClosesTheMainWindow)
{
    TMainChildForm *doc = open(file("e.php"));
    doc->EditMemo->insertAtCaret("x");
    prompts.saveChanges.always(IDocumentPrompts::Answer::Cancel);
    action("MenuItemFileExit")->trigger();
    EXPECT_TRUE(form->isVisible());
    prompts.saveChanges.always(IDocumentPrompts::Answer::No);
    action("MenuItemFileExit")->trigger();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->Documents->count(), 0);
}

// A file that loads slowly does not hold up the ones opened after it, and its tab still
// comes first once it has loaded: the tabs (and the next start's list) keep the order the
// files were asked for in.
TEST_F(DocumentFilesWindow, SlowFileKeepsItsPlaceAmongTheTabs)
{
    auto slow = std::make_shared<HeldRemoteFile>(QStringLiteral("/www/slow.php"));
    serveRemoteFiles([slow](const QString &) { return slow; });
    const QString quick1 = file("quick1.php", "<?php\n");
    const QString quick2 = file("quick2.php", "<?php\n");
    form->OpenFile(QStringLiteral("ftp://u@h:21/www/slow.php"));
    form->OpenFile(quick1);
    form->OpenFile(quick2);
    ASSERT_TRUE(testsupport::waitFor([&] { return form->Documents->count() == 2; }));
    ASSERT_TRUE(slow->held);
    // The handler holds the file: taken out, so neither keeps the other.
    const IDocumentFile::Handler loaded = std::exchange(slow->held, nullptr);
    loaded({true, {}, QByteArray("<?php // slow\n")});
    ASSERT_TRUE(testsupport::waitFor([&] { return form->Documents->count() == 3; }));
    serveRemoteFiles(nullptr);
    EXPECT_EQ(documentNames(), (QStringList{"slow.php", "quick1.php", "quick2.php"}));
    EXPECT_EQ(form->Documents->OpenedFileNames(),
              (QStringList{"ftp://u@h:21/www/slow.php", quick1, quick2}));
}

// Files that load slowly side by side share one busy window, which counts them and goes
// when the last has loaded: never a stack of windows over one another.
TEST_F(DocumentFilesWindow, SlowFilesShareOneProgressWindow)
{
    const QStringList asked = {"ftp://u@h:21/www/a.php", "ftp://u@h:21/www/b.php",
                               "ftp://u@h:21/www/c.php"};
    QHash<QString, std::shared_ptr<HeldRemoteFile>> slow;
    for (const QString &name : asked)
        slow.insert(name, std::make_shared<HeldRemoteFile>(QUrl(name).path()));
    serveRemoteFiles([slow](const QString &name) { return slow.value(name); });
    const auto shown = [this] {
        QList<QProgressDialog *> dialogs;
        for (QProgressDialog *d : form->findChildren<QProgressDialog *>())
            if (d->isVisible())
                dialogs << d;
        return dialogs;
    };
    for (const QString &name : asked)
        form->OpenFile(name);
    ASSERT_TRUE(testsupport::waitFor([&] { return !shown().isEmpty(); }));
    ASSERT_EQ(shown().size(), 1);
    EXPECT_TRUE(shown()[0]->labelText().startsWith("0 of 3 files done\n"))
        << shown()[0]->labelText().toStdString();
    for (int i = 0; i < asked.size(); ++i) {
        ASSERT_TRUE(slow[asked[i]]->held);
        const IDocumentFile::Handler loaded = std::exchange(slow[asked[i]]->held, nullptr);
        loaded({true, {}, QByteArray("<?php // slow\n")});
        if (i + 1 < asked.size()) {
            ASSERT_EQ(shown().size(), 1);
            EXPECT_EQ(shown()[0]->value(), i + 1);
            EXPECT_TRUE(shown()[0]->labelText().startsWith(
                QStringLiteral("%1 of 3 files done\n").arg(i + 1)));
        }
    }
    EXPECT_TRUE(testsupport::waitFor([&] { return shown().isEmpty(); }));
    ASSERT_TRUE(testsupport::waitFor([&] { return form->Documents->count() == 3; }));
    serveRemoteFiles(nullptr);
}

// Several files that load late end their loads in any order; each tab still takes the place
// its file was asked for in, after the late files asked for before it: the next start then
// reopens them in the order the user left them. The file asked for last stays in front (as
// the next start's window shows it), whichever load ends last.
TEST_F(DocumentFilesWindow, LateFilesKeepTheirOrderWhicheverLoadsFirst)
{
    const QString quick1 = file("quick1.php", "<?php\n");
    const QString quick2 = file("quick2.php", "<?php\n");
    // Asked for in this order; the slow ones are held until the test lets them load.
    const QStringList asked = {"ftp://u@h:21/www/a.php", quick1, "ftp://u@h:21/www/b.php",
                               "ftp://u@h:21/www/c.php", quick2};
    const QStringList shown = {"a.php", "quick1.php", "b.php", "c.php", "quick2.php"};
    std::vector<int> releases = {0, 2, 3}; // indexes into asked, in the order loads end
    prompts.saveChanges.always(IDocumentPrompts::Answer::No);
    do {
        QStringList order;
        for (int i : releases)
            order << shown[i];
        SCOPED_TRACE(order.join(' ').toStdString());
        QHash<QString, std::shared_ptr<HeldRemoteFile>> slow;
        for (int i : releases)
            slow.insert(asked[i], std::make_shared<HeldRemoteFile>(QUrl(asked[i]).path()));
        serveRemoteFiles([slow](const QString &name) { return slow.value(name); });
        for (const QString &name : asked)
            form->OpenFile(name);
        // The quick files do not wait for the slow ones longer than a moment.
        ASSERT_TRUE(testsupport::waitFor([&] { return form->Documents->count() == 2; }));
        EXPECT_EQ(documentNames(), (QStringList{"quick1.php", "quick2.php"}));
        // The list the next start reopens names the files still loading in their places.
        EXPECT_EQ(form->Documents->OpenedFileNames().join(' '), asked.join(' '));
        for (int i : releases) {
            ASSERT_TRUE(slow[asked[i]]->held);
            const IDocumentFile::Handler loaded = std::exchange(slow[asked[i]]->held, nullptr);
            loaded({true, {}, QByteArray("<?php // slow\n")});
            EXPECT_EQ(form->Documents->OpenedFileNames().join(' '), asked.join(' '));
        }
        ASSERT_TRUE(testsupport::waitFor([&] { return form->Documents->count() == 5; }));
        EXPECT_EQ(documentNames().join(' '), shown.join(' '));
        EXPECT_EQ(form->Documents->OpenedFileNames().join(' '), asked.join(' '));
        ASSERT_NE(form->ActiveDocument(), nullptr);
        EXPECT_EQ(form->ActiveDocument()->GetShortFileName().toStdString(), "quick2.php");
        EXPECT_EQ(form->Documents->currentIndex(), 4);
        EXPECT_TRUE(form->windowTitle().startsWith(quick2 + " - "))
            << form->windowTitle().toStdString();
        form->Documents->CloseAll();
        serveRemoteFiles(nullptr);
        ASSERT_EQ(form->Documents->count(), 0);
    } while (std::next_permutation(releases.begin(), releases.end()));
}

// A late file comes to the front when nothing asked for after it is shown yet, and goes in
// behind the document in front when something is: the user is looking at that one.
TEST_F(DocumentFilesWindow, LateFileComesToTheFrontOnlyWhenAskedForLast)
{
    const QString quick = file("quick.php", "<?php\n");
    const QStringList asked = {"ftp://u@h:21/www/a.php", quick, "ftp://u@h:21/www/b.php"};
    QHash<QString, std::shared_ptr<HeldRemoteFile>> slow;
    for (const QString &name : {asked[0], asked[2]})
        slow.insert(name, std::make_shared<HeldRemoteFile>(QUrl(name).path()));
    serveRemoteFiles([slow](const QString &name) { return slow.value(name); });
    for (const QString &name : asked)
        form->OpenFile(name);
    ASSERT_TRUE(testsupport::waitFor([&] { return form->Documents->count() == 1; }));
    const auto release = [&](const QString &name) {
        ASSERT_TRUE(slow[name]->held);
        const IDocumentFile::Handler loaded = std::exchange(slow[name]->held, nullptr);
        loaded({true, {}, QByteArray("<?php // slow\n")});
    };
    release(asked[2]);
    ASSERT_TRUE(testsupport::waitFor([&] { return form->Documents->count() == 2; }));
    ASSERT_NE(form->ActiveDocument(), nullptr);
    EXPECT_EQ(form->ActiveDocument()->GetShortFileName().toStdString(), "b.php");
    release(asked[0]);
    ASSERT_TRUE(testsupport::waitFor([&] { return form->Documents->count() == 3; }));
    serveRemoteFiles(nullptr);
    EXPECT_EQ(documentNames(), (QStringList{"a.php", "quick.php", "b.php"}));
    ASSERT_NE(form->ActiveDocument(), nullptr);
    EXPECT_EQ(form->ActiveDocument()->GetShortFileName().toStdString(), "b.php");
    EXPECT_TRUE(form->windowTitle().startsWith(asked[2] + " - "))
        << form->windowTitle().toStdString();
}

// The program closed while a file still loads reopens that file at the next start, in the
// place it was asked for.
TEST_F(DocumentFilesWindow, FileStillLoadingAtTheCloseIsReopenedNextTime)
{
    const QString remote = QStringLiteral("ftp://u@h:21/www/slow.php");
    auto slow = std::make_shared<HeldRemoteFile>(QStringLiteral("/www/slow.php"));
    serveRemoteFiles([slow](const QString &) { return slow; });
    const QString quick1 = file("quick1.php", "<?php\n");
    const QString quick2 = file("quick2.php", "<?php\n");
    for (const QString &name : {quick1, remote, quick2})
        form->OpenFile(name);
    ASSERT_TRUE(testsupport::waitFor([&] { return form->Documents->count() == 2; }));
    ASSERT_TRUE(slow->held);
    action("MenuItemFileExit")->trigger();
    EXPECT_FALSE(form->isVisible());
    const QString list = QDir(SettingsFolder).filePath(QStringLiteral("LastOpenedFiles.txt"));
    EXPECT_EQ(QString::fromUtf8(testsupport::readFile(list))
                  .split(QRegularExpression("\\r?\\n"), Qt::SkipEmptyParts),
              (QStringList{quick1, remote, quick2}));
    slow->held = nullptr; // the load never ends: nothing keeps the file alive
    serveRemoteFiles(nullptr);
}
