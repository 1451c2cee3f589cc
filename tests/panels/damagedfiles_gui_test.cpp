// The user's files in the settings folder, damaged (cut, garbage, written in an
// encoding they cannot be in), in the window the program builds with every part: each is
// kept whole as "<name>.bak" before anything could write over it, the user is told once,
// and closing the window never brings the damaged bytes back under the old name.
#include "app/services/services.h"
#include "app/settings/settingspersistence.h"
#include "app/ui/mainchildform.h"
#include "app/ui/mainform.h"
#include "base/damagedfiles.h"
#include "base/listfiles.h"
#include "base/userfiles.h"
#include "panels/completionlists.h"
#include "panels/todobugrowsfile.h"
#include "panels/ui/frmtodobuggrid.h"
#include "platform/ui/editorcontrol.h"
#include "projects/ui/projectservices.h"

#include "otheruser.h"
#include "tests/app/scriptedprompts.h"
#include "tests/support/everypart.h"
#include "testsupport.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QDockWidget>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QRandomGenerator>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <unistd.h>

#include <gtest/gtest.h>

namespace {

class RecordingReporter : public IFileProblemReporter
{
public:
    void reportDamagedFiles(const QList<TDamagedFile> &files) override { reports << files; }
    QList<QList<TDamagedFile>> reports;
};

// A whole file of each kind as the program writes it.
struct UserFile
{
    const char *name;
    QByteArray whole;
};

QByteArray utf16le(const QString &text)
{
    QByteArray data("\xFF\xFE", 2);
    for (const QChar c : text) {
        data.append(char(c.unicode() & 0xFF));
        data.append(char(c.unicode() >> 8));
    }
    return data;
}

const QList<UserFile> &userFiles()
{
    static const QList<UserFile> files = {
        {"applications.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<application>\n"
                             "  <item name=\"Image editor\" application=\"/usr/bin/gimp\" "
                             "parameters=\"-$activeFile\"/>\n</application>\n"},
        {"autocomplete.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<autocomplete>\n"
                             "  <item name=\"fe\" result=\"foreach ($a as $b) {}\"/>\n"
                             "</autocomplete>\n"},
        {"AutoCorrect.dat", "teh\tthe\r\nrecieve\treceive\r\n"},
        {"todo.txt", utf16le(QStringLiteral("0;Fix the login;index.php;12;Ann;1;2026-01-02\r\n"))},
        {"bug.ini", "[Common]\r\nColumnsCount=3\r\n[Columns Sizes]\r\nColumn0=120\r\n"
                    "Column1=80\r\nColumn2=60\r\n"},
        {"Syntax/syntax_php2.dat", "[PHP: Keyword]\r\nForeground=16711680\r\n"
                                   "Background=536870911\r\nStyle=1\r\n"},
        {"velmora_projects.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<projects>"
                                 "<project name=\"Shop\"><workspace/></project></projects>\n"},
        {"velmora_ftp.xml", "<?xml version=\"1.0\"?>\n<ftp>\n    <item name=\"Live site\" "
                            "username=\"web\" host=\"ftp.example.org\" password2=\"\" "
                            "port=\"21\" passive=\"-1\"/>\n</ftp>\n"},
    };
    return files;
}

// One way a whole file gets damaged.
struct Damage
{
    const char *kind;
    std::function<QByteArray(const UserFile &)> apply;
};

QByteArray cut(const UserFile &f)
{
    // Through the middle of a line, as a full disk or a crash leaves it.
    const QByteArray name(f.name);
    if (name == "todo.txt")
        return f.whole.left(f.whole.size() - 5); // inside a character, before the break
    if (name == "AutoCorrect.dat")
        return f.whole.left(f.whole.indexOf("recieve") + 4);
    if (name.endsWith(".ini") || name.endsWith(".dat"))
        return f.whole.left(f.whole.indexOf('\n') + 6); // inside a section name
    return f.whole.left(f.whole.size() / 2);
}

QByteArray garbage(const UserFile &)
{
    return QByteArray("\x89PNG\r\n\x1a\n\x00\x00\x00\rIHDR\x00\x01\xff\xfe;;\"x", 26);
}

QByteArray wrongEncoding(const UserFile &f)
{
    const QByteArray name(f.name);
    // 8-bit text where UTF-8 is declared, or UTF-32 where 8-bit or UTF-16 text is read.
    if (name.endsWith(".xml"))
        return QByteArray(f.whole)
            .replace("Image editor", "Caf\xe9")
            .replace("fe\"", "f\xe9\"")
            .replace("Shop", "Boutique \xe0 Paris")
            .replace("Live site", "Site \xe0 Paris");
    QByteArray data;
    for (const char c : f.whole)
        data += QByteArray(1, c) + QByteArray(3, '\0');
    return data;
}

const Damage kDamages[] = {{"cut", cut}, {"garbage", garbage}, {"wrong encoding", wrongEncoding}};

class DamagedUserFiles : public ::testing::TestWithParam<Damage>
{
};

TEST_P(DamagedUserFiles, AreKeptWholeAndToldOnceAtStart)
{
    const Damage damage = GetParam();
    QTemporaryDir program;
    const QDir user(program.filePath(QStringLiteral("User")));
    ASSERT_TRUE(QDir().mkpath(user.filePath(QStringLiteral("Syntax"))));
    QMap<QString, QByteArray> written;
    for (const UserFile &f : userFiles()) {
        const QString path = user.filePath(QLatin1String(f.name));
        written[path] = damage.apply(f);
        testsupport::writeFile(path, written[path]);
    }

    RecordingReporter reporter;
    ScriptedPrompts prompts;
    TMainChildForm::SetPrompts(&prompts);
    {
        auto form = std::make_unique<TMainForm>(program.path());
        testsupport::RegisterEveryPart(*form);
        form->Persistence().Reporter = &reporter;
        form->Create({});
        form->show();

        ASSERT_EQ(reporter.reports.size(), 1) << damage.kind;
        QStringList told;
        for (const TDamagedFile &f : reporter.reports.first()) {
            told << QDir::cleanPath(f.Path);
            EXPECT_EQ(f.BackupPath, f.Path + QStringLiteral(".bak"));
            EXPECT_FALSE(f.Reason.isEmpty()) << qPrintable(f.Path);
        }
        for (auto it = written.cbegin(); it != written.cend(); ++it) {
            SCOPED_TRACE(qPrintable(damage.kind + QStringLiteral(": ") + it.key()));
            EXPECT_TRUE(told.contains(QDir::cleanPath(it.key())));
            EXPECT_EQ(testsupport::readFile(it.key() + QStringLiteral(".bak")), it.value());
        }
        form->close();
    }
    TMainChildForm::SetPrompts(nullptr);
    // What the closing window wrote in their place is its own, never the damaged bytes
    // or an empty list over them; the kept copies are as they were.
    for (auto it = written.cbegin(); it != written.cend(); ++it) {
        SCOPED_TRACE(qPrintable(damage.kind + QStringLiteral(": ") + it.key()));
        EXPECT_EQ(testsupport::readFile(it.key() + QStringLiteral(".bak")), it.value());
        EXPECT_FALSE(QFileInfo::exists(it.key() + QStringLiteral(".2.bak")));
        if (QFileInfo::exists(it.key()))
            EXPECT_NE(testsupport::readFile(it.key()), it.value());
    }
    // A second start finds nothing to tell.
    RecordingReporter again;
    {
        auto form = std::make_unique<TMainForm>(program.path());
        testsupport::RegisterEveryPart(*form);
        form->Persistence().Reporter = &again;
        form->Create({});
        form->show();
        EXPECT_TRUE(again.reports.isEmpty());
        form->close();
    }
}

INSTANTIATE_TEST_SUITE_P(EveryKind, DamagedUserFiles, ::testing::ValuesIn(kDamages),
                         [](const auto &info) {
                             QString name = QString::fromLatin1(info.param.kind);
                             return name.replace(QLatin1Char(' '), QLatin1Char('_')).toStdString();
                         });

// Auto-corrections written in the Windows code page are read as such, not as broken
// UTF-8, and stay where they are: nothing is kept aside, and writing them again keeps
// every accented letter.
TEST(AutoCorrectionsInTheCodePage, AreReadAndWrittenBackWithTheirLetters)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("AutoCorrect.dat"));
    testsupport::writeFile(path, "cafe\tcaf\xe9\r\nnaive\tna\xefve\r\n");
    CompletionLists::TPairs pairs;
    QString reason;
    ASSERT_TRUE(CompletionLists::LoadAutoCorrect(path, pairs, &reason)) << qPrintable(reason);
    ASSERT_EQ(pairs.size(), 2);
    EXPECT_EQ(pairs[0].second, QStringLiteral("caf\u00e9"));
    EXPECT_EQ(pairs[1].second, QStringLiteral("na\u00efve"));
    QString error;
    ASSERT_TRUE(CompletionLists::SaveAutoCorrect(path, pairs, error));
    CompletionLists::TPairs again;
    ASSERT_TRUE(CompletionLists::LoadAutoCorrect(path, again));
    EXPECT_EQ(again, pairs);
    EXPECT_FALSE(testsupport::readFile(path).contains("\xef\xbf\xbd"));
}

} // namespace

// ---- Every file the program reads, every way it gets damaged ----

namespace {

class FullReporter : public IFileProblemReporter
{
public:
    void reportDamagedFiles(const QList<TDamagedFile> &files) override { reports << files; }
    void reportWriteFailures(const QStringList &failures) override { writeFailures << failures; }
    QList<QList<TDamagedFile>> reports;
    QStringList writeFailures;
};

// The todo list, shown through its View item as the user reaches it: a start that
// had no list to read makes it only then.
TfrmTodoBugGrid *todoGrid(TMainForm &form)
{
    auto *dock = form.findChild<QDockWidget *>(QStringLiteral("frmDockTodo_1"));
    auto *item = form.findChild<QAction *>(QStringLiteral("MenuItemViewToDo"));
    if (dock && !dock->isVisible() && item)
        item->trigger();
    return dock ? qobject_cast<TfrmTodoBugGrid *>(dock->widget()) : nullptr;
}

TProjectServices *projectServices()
{
    return dynamic_cast<TProjectServices *>(Services().Projects);
}

// Shows the window with every part over the program folder, runs during while it
// shows, then closes and destroys it as the user's exit does. Message boxes that come
// meanwhile are closed and their texts put in boxes.
void runWindow(const QString &program, IFileProblemReporter *reporter,
               const std::function<void(TMainForm &)> &during = {}, QStringList *boxes = nullptr)
{
    ScriptedPrompts prompts;
    prompts.saveChanges.always(IDocumentPrompts::Answer::No);
    TMainChildForm::SetPrompts(&prompts);
    QTimer boxWatch;
    QObject::connect(&boxWatch, &QTimer::timeout, [boxes] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            if (boxes)
                *boxes << box->text();
            box->reject();
        }
    });
    boxWatch.start(20);
    {
        auto form = std::make_unique<TMainForm>(program);
        testsupport::RegisterEveryPart(*form);
        if (reporter)
            form->Persistence().Reporter = reporter;
        form->Create({});
        form->show();
        if (during)
            during(*form);
        form->close();
    }
    TMainChildForm::SetPrompts(nullptr);
}

const QString kTodo = QStringLiteral("My important todo");
const QString kProject = QStringLiteral("Shop after the damage");

// What a user changes in two lists while the program runs.
void changeLists(TMainForm &form)
{
    TfrmTodoBugGrid *todo = todoGrid(form);
    ASSERT_NE(todo, nullptr);
    todo->InsertItem();
    todo->Model().setData(todo->Model().index(todo->Model().rowCount() - 1, 0), kTodo);
    TProjectServices *projects = projectServices();
    ASSERT_NE(projects, nullptr);
    projects->Projects()->Add()->SetName(kProject);
}

// The user's files a first start reads, relative to the program folder, and what the
// program wrote there when it closed.
struct FirstStart
{
    QStringList names;
    QMap<QString, TUserFiles::Empty> ifEmpty;
    QMap<QString, QByteArray> written;
    // Every file the program left in its folders, read or only written.
    QStringList kept;
    int todoColumns = 0;
};

FirstStart firstStart()
{
    QTemporaryDir program;
    FirstStart first;
    const QDir root(program.path());
    FullReporter reporter;
    runWindow(program.path(), &reporter, [&](TMainForm &form) {
        if (TfrmTodoBugGrid *todo = todoGrid(form))
            first.todoColumns = todo->Model().columnCount();
        // The file list's column layout is written by a file browser that was made:
        // shown through its View item, as the user reaches it.
        if (auto *item = form.findChild<QAction *>(QStringLiteral("itemTabFileBrowser")))
            item->trigger();
    });
    const QString base = QDir::cleanPath(root.absolutePath()) + QLatin1Char('/');
    for (const TUserFiles::TEntry &entry : TUserFiles::Known()) {
        if (!entry.Path.startsWith(base))
            continue;
        const QString name = entry.Path.mid(base.size());
        first.names << name;
        first.ifEmpty[name] = entry.IfEmpty;
        first.written[name] = testsupport::readFile(entry.Path);
    }
    QDirIterator files(program.path(), QDir::Files | QDir::Hidden | QDir::System,
                       QDirIterator::Subdirectories);
    while (files.hasNext())
        first.kept << root.relativeFilePath(files.next());
    for (const QString &name : std::as_const(first.names))
        if (!first.kept.contains(name))
            first.kept << name;
    first.kept.sort();
    return first;
}

QByteArray utf16Lines(const QStringList &lines)
{
    QString text;
    for (const QString &line : lines)
        text += line + QStringLiteral("\r\n");
    return utf16le(text);
}

// A whole file of each name, richer than a first start writes where that has no records
// to cut; the rest are the program's own writing.
QByteArray wholeSample(const FirstStart &first, const QString &name, const QString &program)
{
    const QString file = QFileInfo(name).fileName();
    QStringList row;
    for (int i = 0; i < first.todoColumns; ++i)
        row << (i == 0 ? QStringLiteral("Fix the login") : QString::number(i));
    const QMap<QString, QByteArray> samples = {
        {"velmora.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Configuration>\n"
                        "  <MainForm>\n    <chkEditorWordWrap_Checked>TRUE"
                        "</chkEditorWordWrap_Checked>\n  </MainForm>\n</Configuration>\n"},
        {"mru.ini", "[MRU]\r\nMRU1=" + QFile::encodeName(program) +
                        "/a.php\r\nMRU2=" + QFile::encodeName(program) + "/b.php\r\n\r\n"},
        {"todo.txt", TTodoBugRowsFile::Encode({row, row})},
        {"bug.txt", TTodoBugRowsFile::Encode({row, row})},
        {"database.xml", "<db><item name=\"Local\" server=\"localhost\" username=\"root\" "
                         "password=\"\" db=\"shop\" port=\"3306\"/></db>"},
        {"debug_arguments.txt", "a=1\r\nlong=arguments here\r\n"},
        {"colors.txt", "ColorA=0000ff\r\nColorB=00ff00\r\nColorC=ff0000\r\n"},
        {"declarations_history.txt", "foo\r\nBarBaz\r\n"},
        {"filebrowser.txt", utf16Lines({program, program + QStringLiteral("/www")})},
        {"filebrowsersnapshots_data.txt",
         "{\"version\":1,\"views\":{\"Home\":{\"root\":\"/tmp\",\"expanded\":[],"
         "\"selected\":\"/tmp\",\"top\":\"/tmp\"}}}\n"},
        {"filebrowsersnapshots_content.txt", "Home\nWork\n"},
        {"LastOpenedFiles.txt", QFile::encodeName(program) + "/one.txt\r\n"},
        {"LastOpenedPlaces.txt", "3\t5\t1\t*\t" + QFile::encodeName(program) + "/one.txt\r\n"},
        {"codeSnippets.xml", "<?xml version=\"1.0\"?>\n<codeTemplates><childs><node name=\"a\" "
                             "isFolder=\"False\" hlType=\"PHP\"><data>x</data><childs/></node>"
                             "</childs></codeTemplates>\n"},
        {"codeTemplates.xml", "<?xml version=\"1.0\"?>\n<codeTemplates><childs><node name=\"t\" "
                              "isFolder=\"False\" hlType=\"PHP\"><data>y</data><childs/></node>"
                              "</childs></codeTemplates>\n"},
        {"projects.xml", "<?xml version=\"1.0\"?>\n<projects><project><name>Old</name>"
                         "</project></projects>\n"},
    };
    if (samples.contains(file))
        return samples.value(file);
    for (const UserFile &f : userFiles())
        if (QFileInfo(QLatin1String(f.name)).fileName() == file)
            return f.whole;
    if (file.endsWith(QLatin1String("_default.txt")))
        return utf16le(QStringLiteral("<?php\r\n// [$username] \u00fc\r\n[$cursor]\r\n?>\r\n"));
    return first.written.value(name);
}

// The file cut in the middle of its last record (its last line that holds something), or
// of a file of free text (a template, which has no records), inside a character; of a file
// that is no text, half of it.
QByteArray cutInARecord(const QByteArray &whole, bool freeText)
{
    if (whole.startsWith("\xFF\xFE")) {
        qsizetype end = whole.size();
        while (end > 2 && (whole[end - 2] == '\r' || whole[end - 2] == '\n') && whole[end - 1] == 0)
            end -= 2;
        qsizetype start = end;
        while (start > 2 && !(whole[start - 2] == '\n' && whole[start - 1] == 0))
            start -= 2;
        // Half-way through the line, between characters or inside one.
        return whole.left(start + ((end - start) / 4) * 2 + (freeText ? 1 : 0));
    }
    const QByteArray trimmed = whole.trimmed();
    if (whole.endsWith('\n') && !trimmed.startsWith('<') && !trimmed.startsWith('{')) {
        qsizetype end = whole.size();
        while (end > 0 && (whole[end - 1] == '\r' || whole[end - 1] == '\n'))
            --end;
        const qsizetype start = whole.lastIndexOf('\n', end - 1) + 1;
        return whole.left(start + qMax<qsizetype>(1, (end - start) / 2));
    }
    return whole.left(whole.size() / 2);
}

QByteArray randomBytes()
{
    QRandomGenerator random(70);
    QByteArray bytes(300, Qt::Uninitialized);
    for (char &b : bytes)
        b = char(random.bounded(256));
    return bytes;
}

enum class Kind { Cut, Random, Empty, Folder, DanglingLink, Unreadable };

struct KindCase
{
    Kind kind;
    const char *name;
};

const KindCase kKinds[] = {{Kind::Cut, "cut"},
                           {Kind::Random, "random_bytes"},
                           {Kind::Empty, "empty"},
                           {Kind::Folder, "folder"},
                           {Kind::DanglingLink, "dangling_link"},
                           {Kind::Unreadable, "unreadable"}};

bool runningAsRoot()
{
    return ::geteuid() == 0;
}

// The whole case: every file the first start read, damaged one way; the program starts,
// tells each once, keeps each, and the user's changes to two lists reach their files.
void damagedStart(Kind kind)
{
    const FirstStart first = firstStart();
    // The files the issue of a damaged list is about are among those read.
    for (const char *name : {"velmora.xml",           "User/todo.txt",
                             "User/bug.txt",          "User/todo.ini",
                             "User/bug.ini",          "User/applications.xml",
                             "User/AutoCorrect.dat",  "User/velmora_projects.xml",
                             "User/velmora_ftp.xml",  "User/autocomplete.xml",
                             "User/mru.ini",          "User/DockPanels.ini",
                             "User/Toolbars.ini",     "User/colors.txt",
                             "User/filebrowser.txt",  "User/codeTemplates.xml",
                             "User/codeSnippets.xml", "User/phpCodeBeautifer.xml",
                             "User/php_default.txt",  "User/Syntax/syntax_php2.dat"})
        ASSERT_TRUE(first.names.contains(QLatin1String(name))) << name;

    QTemporaryDir program;
    const QDir root(program.path());
    ASSERT_TRUE(root.mkpath(QStringLiteral("User/Syntax")));
    testsupport::writeFile(root.filePath(QStringLiteral("one.txt")), "one\n");
    // What each name holds once damaged (bytes), for the kinds that leave bytes.
    QMap<QString, QByteArray> damagedBytes;
    QStringList told; // the names the user must hear of
    for (const QString &name : first.names) {
        SCOPED_TRACE(qPrintable(name));
        const QString path = root.filePath(name);
        const QByteArray whole = wholeSample(first, name, program.path());
        ASSERT_FALSE(whole.isEmpty()) << "no whole sample of " << qPrintable(name);
        switch (kind) {
        case Kind::Cut:
            damagedBytes[name] = cutInARecord(whole, name.endsWith(QLatin1String("_default.txt")));
            break;
        case Kind::Random:
            damagedBytes[name] = randomBytes();
            break;
        case Kind::Empty:
            damagedBytes[name] = QByteArray();
            break;
        case Kind::Unreadable:
            damagedBytes[name] = whole;
            break;
        case Kind::Folder:
            ASSERT_TRUE(QDir().mkpath(path));
            testsupport::writeFile(path + QStringLiteral("/inside.txt"), "kept\n");
            break;
        case Kind::DanglingLink:
            ASSERT_TRUE(QFile::link(root.filePath(QStringLiteral("gone/") + name), path));
            break;
        }
        if (damagedBytes.contains(name)) {
            testsupport::writeFile(path, damagedBytes[name]);
            ASSERT_EQ(testsupport::readFile(path), damagedBytes[name]);
        }
        if (kind == Kind::Unreadable) {
            ASSERT_TRUE(QFile::setPermissions(path, {}));
            // Really unreadable here: the case is only run as a user the mode binds.
            QFile probe(path);
            ASSERT_FALSE(probe.open(QIODevice::ReadOnly)) << "readable as this user";
        }
        if (kind != Kind::Empty || first.ifEmpty.value(name) == TUserFiles::Empty::Damaged)
            told << name;
    }

    FullReporter reporter;
    QStringList boxes;
    runWindow(
        program.path(), &reporter,
        [&](TMainForm &form) {
            // A cut list was not applied: the grid starts without the file's rows.
            if (kind == Kind::Cut) {
                EXPECT_EQ(todoGrid(form)->Model().rowCount(), 0);
                EXPECT_TRUE(AppSettings->State.Recent.items().isEmpty());
            }
            changeLists(form);
        },
        &boxes);
    // No box held the start or the exit: nothing failed to be written.
    EXPECT_TRUE(boxes.isEmpty()) << qPrintable(boxes.join('\n'));

    // Told once, each file by its name with what is wrong with it.
    ASSERT_EQ(reporter.reports.size(), told.isEmpty() ? 0 : 1);
    QStringList heard;
    for (const TDamagedFile &f : reporter.reports.value(0)) {
        const QString name = QDir(root).relativeFilePath(f.Path);
        EXPECT_FALSE(heard.contains(name)) << "told twice: " << qPrintable(name);
        heard << name;
        EXPECT_FALSE(f.Reason.isEmpty()) << qPrintable(name);
        EXPECT_EQ(f.BackupPath, f.Path + QStringLiteral(".bak")) << qPrintable(name);
    }
    heard.sort();
    told.sort();
    EXPECT_EQ(heard.join(QLatin1Char(' ')).toStdString(),
              told.join(QLatin1Char(' ')).toStdString());
    EXPECT_TRUE(reporter.writeFailures.isEmpty()) << qPrintable(reporter.writeFailures.join('\n'));

    // Each damaged entry is kept as it was and nothing was written over it.
    for (const QString &name : std::as_const(told)) {
        SCOPED_TRACE(qPrintable(name));
        const QString kept = root.filePath(name + QStringLiteral(".bak"));
        const QFileInfo info(kept);
        EXPECT_FALSE(QFileInfo(kept + QStringLiteral(".2.bak")).exists());
        switch (kind) {
        case Kind::Folder:
            EXPECT_TRUE(info.isDir());
            EXPECT_EQ(testsupport::readFile(kept + QStringLiteral("/inside.txt")), "kept\n");
            break;
        case Kind::DanglingLink:
            EXPECT_TRUE(info.isSymLink());
            EXPECT_EQ(info.symLinkTarget(), root.filePath(QStringLiteral("gone/") + name));
            break;
        default:
            if (kind == Kind::Unreadable)
                QFile::setPermissions(kept, QFile::ReadOwner | QFile::WriteOwner);
            EXPECT_EQ(testsupport::readFile(kept), damagedBytes.value(name));
        }
    }
    // The changes are saved under the lists' own names.
    const QString todoPath = root.filePath(QStringLiteral("User/todo.txt"));
    QList<QStringList> rows;
    ASSERT_EQ(TTodoBugRowsFile::Read(todoPath, first.todoColumns, rows), TFileRead::Whole);
    ASSERT_FALSE(rows.isEmpty());
    EXPECT_EQ(rows.last().value(0), kTodo);
    EXPECT_TRUE(testsupport::readFile(root.filePath(QStringLiteral("User/velmora_projects.xml")))
                    .contains(kProject.toUtf8()));

    // The next start finds nothing to tell and shows the changes.
    FullReporter again;
    runWindow(program.path(), &again, [&](TMainForm &form) {
        const TTodoBugGridModel &model = todoGrid(form)->Model();
        ASSERT_GT(model.rowCount(), 0);
        EXPECT_EQ(model.Rows().last().value(0), kTodo);
        bool found = false;
        for (int i = 0; i < projectServices()->ProjectCount(); ++i)
            found = found || projectServices()->Projects()->Project(i)->Name() == kProject;
        EXPECT_TRUE(found);
    });
    EXPECT_TRUE(again.reports.isEmpty());
    for (const TDamagedFile &f : again.reports.value(0))
        ADD_FAILURE() << "told again: " << qPrintable(f.Path) << ": " << qPrintable(f.Reason);
}

// ---- Every file the program keeps, a link in its place ----

enum class LinkTo { File, Folder, Nothing };

struct LinkCase
{
    LinkTo to;
    const char *name;
};

const LinkCase kLinks[] = {{LinkTo::File, "to_a_file_elsewhere"},
                           {LinkTo::Folder, "to_a_folder_elsewhere"},
                           {LinkTo::Nothing, "dangling"}};

class LinkedUserFiles : public ::testing::TestWithParam<LinkCase>
{
};

// Each file of the settings folder and the settings file beside the program, a link to
// something elsewhere: a start and a clean exit write through none of them. What each
// names is byte for byte as it was; each link is moved aside whole as "<name>.bak" and
// the user told of it once.
TEST_P(LinkedUserFiles, AreMovedAsideAndWhatTheyNameIsNeverWritten)
{
    const LinkTo to = GetParam().to;
    const FirstStart first = firstStart();
    for (const char *name : {"velmora.xml", "User/LastOpenedFiles.txt",
                             "User/LastOpenedPlaces.txt", "User/php_default.txt",
                             "User/filebrowser.txt", "User/mru.ini", "User/todo.txt",
                             "User/colors.txt"})
        ASSERT_TRUE(first.kept.contains(QLatin1String(name))) << name;

    QTemporaryDir program;
    QTemporaryDir elsewhere;
    const QDir root(program.path());
    ASSERT_TRUE(root.mkpath(QStringLiteral("User/Syntax")));
    testsupport::writeFile(root.filePath(QStringLiteral("one.txt")), "one\n");
    // Each link's own target, named after the file it stands for.
    QMap<QString, QString> targets;
    QMap<QString, QByteArray> bytes;
    for (const QString &name : first.kept) {
        SCOPED_TRACE(qPrintable(name));
        QString target = elsewhere.filePath(QString(name).replace(QLatin1Char('/'), u'_'));
        switch (to) {
        case LinkTo::File:
            bytes[name] = wholeSample(first, name, program.path());
            testsupport::writeFile(target, bytes[name]);
            break;
        case LinkTo::Folder:
            ASSERT_TRUE(QDir().mkpath(target));
            testsupport::writeFile(target + QStringLiteral("/inside.txt"), "kept\n");
            break;
        case LinkTo::Nothing:
            target = elsewhere.filePath(QStringLiteral("gone/") + name);
            break;
        }
        targets[name] = target;
        ASSERT_TRUE(QFile::link(target, root.filePath(name)));
    }

    FullReporter reporter;
    QStringList boxes;
    runWindow(
        program.path(), &reporter,
        [](TMainForm &form) {
            changeLists(form);
            // The file browser, as the first start made it, reads and writes its files.
            if (auto *item = form.findChild<QAction *>(QStringLiteral("itemTabFileBrowser")))
                item->trigger();
        },
        &boxes);
    EXPECT_TRUE(boxes.isEmpty()) << qPrintable(boxes.join('\n'));
    EXPECT_TRUE(reporter.writeFailures.isEmpty()) << qPrintable(reporter.writeFailures.join('\n'));

    // Nothing elsewhere changed: no file written, none made, none removed.
    for (auto it = targets.cbegin(); it != targets.cend(); ++it) {
        SCOPED_TRACE(qPrintable(it.key()));
        const QFileInfo target(it.value());
        switch (to) {
        case LinkTo::File:
            EXPECT_TRUE(target.isFile() && !target.isSymLink());
            EXPECT_EQ(testsupport::readFile(it.value()), bytes.value(it.key()));
            break;
        case LinkTo::Folder:
            EXPECT_EQ(QDir(it.value()).entryList(QDir::AllEntries | QDir::Hidden |
                                                 QDir::System | QDir::NoDotAndDotDot),
                      QStringList{QStringLiteral("inside.txt")});
            EXPECT_EQ(testsupport::readFile(it.value() + QStringLiteral("/inside.txt")),
                      "kept\n");
            break;
        case LinkTo::Nothing:
            EXPECT_FALSE(target.exists());
            EXPECT_FALSE(QFileInfo::exists(elsewhere.filePath(QStringLiteral("gone"))));
            break;
        }
    }
    EXPECT_EQ(QDir(elsewhere.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(),
              to == LinkTo::Nothing ? 0 : targets.size());

    // Each link went aside whole and was told once; what stands at its name now is the
    // program's own file (or nothing, where nothing was written).
    QMap<QString, int> heard;
    for (const QList<TDamagedFile> &report : std::as_const(reporter.reports))
        for (const TDamagedFile &f : report)
            ++heard[QDir(root).relativeFilePath(f.Path)];
    for (auto it = targets.cbegin(); it != targets.cend(); ++it) {
        SCOPED_TRACE(qPrintable(it.key()));
        const QString path = root.filePath(it.key());
        const QFileInfo now(path);
        if (now.isSymLink()) {
            // Neither read nor written in this run (a panel never made): left alone.
            EXPECT_FALSE(first.names.contains(it.key())) << "read, yet left a link";
            EXPECT_EQ(now.symLinkTarget(), it.value());
            continue;
        }
        const QFileInfo kept(path + QStringLiteral(".bak"));
        EXPECT_TRUE(kept.isSymLink());
        EXPECT_EQ(kept.symLinkTarget(), it.value());
        EXPECT_FALSE(QFileInfo(path + QStringLiteral(".2.bak")).isSymLink());
        EXPECT_EQ(heard.value(it.key()), 1);
        EXPECT_TRUE(!now.exists() || now.isFile());
    }
    // The user's changes reached the lists' own files.
    QList<QStringList> rows;
    ASSERT_EQ(TTodoBugRowsFile::Read(root.filePath(QStringLiteral("User/todo.txt")),
                                     first.todoColumns, rows),
              TFileRead::Whole);
    ASSERT_FALSE(rows.isEmpty());
    EXPECT_EQ(rows.last().value(0), kTodo);
}

INSTANTIATE_TEST_SUITE_P(EveryKind, LinkedUserFiles, ::testing::ValuesIn(kLinks),
                         [](const auto &info) { return std::string(info.param.name); });

class EveryUserFile : public ::testing::TestWithParam<KindCase>
{
};

TEST_P(EveryUserFile, IsToldOnceKeptAndNeverWrittenOver)
{
    const Kind kind = GetParam().kind;
    if (kind != Kind::Unreadable || !runningAsRoot()) {
        damagedStart(kind);
        return;
    }
    // A file's mode binds no root: the case runs again in this program as another user,
    // from its copy in that user's home, wherever the build lies.
    testsupport::OtherUser user;
    ASSERT_TRUE(user.error().isEmpty()) << qPrintable(user.error());
    const testsupport::ProcessResult r = user.runThisProgram(
        {QStringLiteral("--gtest_filter=UnreadableUserFiles.DISABLED_AsAnotherUser"),
         QStringLiteral("--gtest_also_run_disabled_tests")},
        600000);
    EXPECT_TRUE(r.finished) << r.err.constData();
    EXPECT_EQ(r.exitCode, 0) << r.out.constData() << r.err.constData();
    EXPECT_TRUE(r.out.contains("[  PASSED  ] 1 test")) << r.out.constData();
}

INSTANTIATE_TEST_SUITE_P(EveryKind, EveryUserFile, ::testing::ValuesIn(kKinds),
                         [](const auto &info) { return std::string(info.param.name); });

// Run by the case above as another user.
TEST(UnreadableUserFiles, DISABLED_AsAnotherUser)
{
    ASSERT_FALSE(runningAsRoot());
    damagedStart(Kind::Unreadable);
}

// Auto-corrections cut inside their last pair are not applied at all: typing in the
// window gives the text typed. The same list whole corrects, so the typing does reach
// the corrections.
TEST(AutoCorrectionsCutInAPair, AreNotAppliedWhileTyping)
{
    struct Case
    {
        const char *file;
        const char *expected;
        bool told;
    };
    const Case cases[] = {
        {"teh\tthe\r\nrecieve\tre", "teh recieve done ", true},
        {"teh\tthe\r\nrecieve\treceive\r\n", "the receive done ", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        QTemporaryDir program;
        testsupport::writeFile(program.filePath(QStringLiteral("User/AutoCorrect.dat")), c.file);
        const QString page = program.filePath(QStringLiteral("page.txt"));
        testsupport::writeFile(page, "");
        FullReporter reporter;
        QString typed;
        runWindow(program.path(), &reporter, [&](TMainForm &form) {
            form.Core().OnOpenFile(page);
            ASSERT_TRUE(testsupport::waitFor([&] { return form.ActiveDocument() != nullptr; }));
            EditorControl *editor = form.ActiveDocument()->EditMemo;
            editor->setFocus();
            QTest::keyClicks(editor, QStringLiteral("teh recieve done "));
            typed = editor->allText();
        });
        EXPECT_EQ(typed, QLatin1String(c.expected));
        EXPECT_EQ(reporter.reports.size(), c.told ? 1 : 0);
        if (c.told) {
            EXPECT_EQ(
                testsupport::readFile(program.filePath(QStringLiteral("User/AutoCorrect.dat.bak"))),
                c.file);
        }
    }
}

// The window's own way of telling: no box holds the start; the status bar names the
// damaged file, says what is wrong with it, and shows it all when clicked.
TEST(DamagedFilesAtStart, AreToldInTheStatusBarWithoutABox)
{
    QTemporaryDir program;
    ASSERT_TRUE(QDir().mkpath(program.filePath(QStringLiteral("User/todo.txt"))));
    bool boxAtStart = false;
    runWindow(program.path(), nullptr, [&](TMainForm &form) {
        boxAtStart = QApplication::activeModalWidget() != nullptr;
        auto *told =
            form.statusBar()->findChild<QToolButton *>(QStringLiteral("btnDamagedSettings"));
        ASSERT_NE(told, nullptr);
        EXPECT_TRUE(told->isVisible());
        EXPECT_TRUE(told->text().contains(QStringLiteral("todo.txt"))) << qPrintable(told->text());
        EXPECT_TRUE(told->toolTip().contains(program.filePath(QStringLiteral("User/todo.txt"))));
        EXPECT_TRUE(told->toolTip().contains(QStringLiteral("folder")));
        QString shown;
        QTimer::singleShot(0, [&shown] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                shown = box->text();
                box->accept();
            }
        });
        told->click();
        EXPECT_TRUE(shown.contains(QStringLiteral("todo.txt.bak"))) << qPrintable(shown);
        EXPECT_FALSE(told->isVisible());
    });
    EXPECT_FALSE(boxAtStart);
}

} // namespace
