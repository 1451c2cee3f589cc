// A project's workspace as items: two-pass linking, shared items written once,
// unknown or unreadable entries skipped, accounts and passwords kept.
#include "base/passwordcipher.h"
#include "projects/projectsfile.h"
#include "projects/shellimageloader.h"
#include "projects/workspacebinding.h"
#include "projects/workspacewatch.h"
#include "remotefs/fsftpfilebase.h"
#include "remotefs/fslocaldirectoryitem.h"
#include "remotefs/fsremoteconnection.h"
#include "remotefs/fsvirtualitem.h"

#include "testsupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// "caption(child, child)" down the tree.
QString shape(const IFSBaseItem &item)
{
    QString out = item->GetName();
    if (!FSSupports<TFSVirtualItem>(item))
        return out;
    QStringList children;
    for (const IFSBaseItem &child : item->GetChildren())
        children << shape(child);
    return out + "(" + children.join(", ") + ")";
}

std::unique_ptr<TXMLProjectsType> parse(const QString &workspace)
{
    return ProjectsFile::LoadProjectsFromData(
        QStringLiteral("<projects><project>%1</project></projects>").arg(workspace).toUtf8());
}

} // namespace

TEST(Workspace, ReadingLinksItemsByIdInTwoPasses)
{
    QTemporaryDir dir;
    const QString site = dir.filePath("site");
    const QString lib = dir.filePath("lib");
    const struct
    {
        const char *what;
        QString childs;
        QString rootItems;
        QString expected;
    } cases[] = {
        {"a folder listed before the virtual folder that holds it",
         QString("<item id='1' classType='TFSLocalDirectoryItem' caption='x' path='%1'/>"
                 "<item id='2' classType='TFSVirtualItem' caption='V'><items><item id='1'/>"
                 "</items></item>")
             .arg(site),
         "<item id='2'/>", "P(V(site))"},
        {"one item under two virtual folders",
         QString("<item id='v1' classType='TFSVirtualItem' caption='A'><items><item id='l'/>"
                 "</items></item><item id='v2' classType='TFSVirtualItem' caption='B'><items>"
                 "<item id='l'/></items></item>"
                 "<item id='l' classType='TFSLocalDirectoryItem' caption='' path='%1'/>")
             .arg(lib),
         "<item id='v1'/><item id='v2'/>", "P(A(lib), B(lib))"},
        {"unknown kinds, unknown ids, missing paths and unreadable accounts are skipped",
         QString("<item id='1' classType='TSomethingElse' caption='?'/>"
                 "<item id='2' classType='TFSLocalFileItem' caption='nopath'/>"
                 "<item id='3' classType='TFSFtpDirectoryItem' caption='r' path='/pub' "
                 "host='h' port='x' username='u' password='' passiveMode='True' "
                 "connectionType='0'/>"
                 "<item id='4' classType='TFSLocalDirectoryItem' caption='s' path='%1'/>")
             .arg(site),
         "<item id='1'/><item id='2'/><item id='3'/><item id='9'/><item id='4'/>", "P(site)"},
        {"an item listed nowhere is not shown",
         QString("<item id='1' classType='TFSLocalDirectoryItem' caption='s' path='%1'/>")
             .arg(site),
         "", "P()"},
        {"a virtual folder listing itself or its parent does not loop",
         "<item id='a' classType='TFSVirtualItem' caption='A'><items><item id='a'/>"
         "<item id='b'/></items></item><item id='b' classType='TFSVirtualItem' caption='B'>"
         "<items><item id='a'/></items></item>",
         "<item id='a'/>", "P(A(B()))"},
    };
    for (const auto &c : cases) {
        auto doc = parse(QStringLiteral("<workspace><root classType='TFSVirtualItem' caption='P'>"
                                        "<items>%1</items></root><childs>%2</childs></workspace>")
                             .arg(c.rootItems, c.childs));
        const IFSVirtualItem root = WorkspaceBinding::Read(doc->Project(0)->Workspace());
        EXPECT_EQ(shape(root), c.expected) << c.what;
    }
}

TEST(Workspace, WritingKeepsTheTreeAndWritesSharedItemsOnce)
{
    QTemporaryDir dir;
    const IFSVirtualItem root = TFSVirtualItem::New("Shop");
    const IFSVirtualItem a = root->AddVirtualItem("A");
    const IFSVirtualItem b = root->AddVirtualItem("B");
    const IFSBaseItem shared = TFSLocalDirectoryItem::GetItem(dir.filePath("shared"), 2);
    a->Add(shared);
    b->Add(shared);
    auto doc = ProjectsFile::NewProjects();
    const TXMLWorkspaceType ws = doc->Add()->Workspace();
    WorkspaceBinding::Write(ws, root);
    EXPECT_EQ(ws.Root().Caption(), "Shop");
    EXPECT_EQ(ws.Root().Items().Count(), 2);
    ASSERT_EQ(ws.Childs().Count(), 3); // A, shared, B: depth first, shared once
    EXPECT_EQ(ws.Childs().Item(0).Caption(), "A");
    EXPECT_EQ(ws.Childs().Item(1).ClassType(), "TFSLocalDirectoryItem");
    EXPECT_EQ(ws.Childs().Item(1).Attribute("path"), dir.filePath("shared"));
    EXPECT_EQ(ws.Childs().Item(2).Caption(), "B");
    EXPECT_EQ(ws.Childs().Item(0).Items().Item(0).Id(), ws.Childs().Item(1).Id());
    EXPECT_EQ(ws.Childs().Item(2).Items().Item(0).Id(), ws.Childs().Item(1).Id());

    // Read back: the same shape, the shared folder one object.
    const IFSVirtualItem again = WorkspaceBinding::Read(ws);
    EXPECT_EQ(shape(again), "Shop(A(shared), B(shared))");
    EXPECT_EQ(again->GetChild(0)->GetChild(0), again->GetChild(1)->GetChild(0));

    // Without a root only the lists go.
    WorkspaceBinding::Write(ws, nullptr);
    EXPECT_EQ(ws.Childs().Count(), 0);
    EXPECT_EQ(ws.Root().Items().Count(), 0);
}

TEST(Workspace, RemoteItemsKeepTheirAccountWithThePasswordEnciphered)
{
    const TPasswordCipher cipher;
    InstallPasswordCallbacks(&cipher);
    auto doc = parse(
        QStringLiteral("<workspace><root classType='TFSVirtualItem' caption='P'><items>"
                       "<item id='r'/></items></root><childs>"
                       "<item id='r' classType='TFSFtpDirectoryItem' caption='pub' path='/pub' "
                       "host='127.0.0.1' port='2121' username='anna' password='%1' "
                       "passiveMode='False' connectionType='1'/></childs></workspace>")
            .arg(cipher.encodePassword("s3cret")));
    const TXMLWorkspaceType ws = doc->Project(0)->Workspace();
    const IFSVirtualItem root = WorkspaceBinding::Read(ws);
    ASSERT_EQ(root->GetCount(), 1);
    auto *remote = dynamic_cast<TFSFtpFileBase *>(root->GetChild(0).get());
    ASSERT_NE(remote, nullptr);
    const TFSFtpSettings s = remote->GetConnection()->GetSettings();
    EXPECT_EQ(s.Host, "127.0.0.1");
    EXPECT_EQ(s.Port, 2121);
    EXPECT_EQ(s.UserName, "anna");
    EXPECT_EQ(s.Password, "s3cret");
    EXPECT_FALSE(s.Passive);
    EXPECT_EQ(s.ConnectionType, 1);
    EXPECT_FALSE(s.ShowHiddenFiles); // optional, absent: the default

    WorkspaceBinding::Write(ws, root);
    const TXMLWorkspaceItemType e = ws.Childs().Item(0);
    EXPECT_EQ(e.Attribute("password"), cipher.encodePassword("s3cret"));
    EXPECT_FALSE(doc->ToXml().contains("s3cret"));
    EXPECT_EQ(e.Attribute("passiveMode"), "False");
    EXPECT_EQ(e.Attribute("connectionType"), "1");
    InstallPasswordCallbacks(nullptr);
}

TEST(WorkspaceWatch, PlanCoversEachLinkedTreeOnce)
{
    const struct
    {
        QStringList linked;
        QStringList trees;
        QStringList parents;
    } cases[] = {
        {{"/w/site"}, {"/w/site"}, {"/w"}},
        // A folder inside another linked one adds nothing, in either order.
        {{"/w/site", "/w/site/lib"}, {"/w/site"}, {"/w"}},
        {{"/w/site/lib", "/w/site/"}, {"/w/site"}, {"/w"}},
        // A common prefix of names is no nesting; case matters.
        {{"/w/site", "/w/site2", "/w/Site"}, {"/w/site", "/w/site2", "/w/Site"}, {"/w"}},
        {{"/a/x", "/b/y"}, {"/a/x", "/b/y"}, {"/a", "/b"}},
        {{"/", "/srv"}, {"/"}, {}},
        {{}, {}, {}},
    };
    for (const auto &c : cases) {
        const TWorkspaceWatch::TPlan plan = TWorkspaceWatch::Plan(c.linked);
        EXPECT_EQ(plan.Trees, c.trees) << c.linked.join(",").toStdString();
        EXPECT_EQ(plan.Parents, c.parents) << c.linked.join(",").toStdString();
    }
    QStringList many;
    for (int i = 0; i < 70; ++i)
        many << QStringLiteral("/w/f%1").arg(i);
    EXPECT_EQ(TWorkspaceWatch::Plan(many).Trees.size(), TWorkspaceWatch::kMaxRoots);
}

// The linked folder's own tree is watched, its parent alone, nothing beside it;
// a change inside is reloaded once the burst is over.
TEST(WorkspaceWatch, WatchesTheLinkedTreeAndReloadsWhatChanged)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkpath("site/lib/deep");
    QDir(dir.path()).mkpath("other/x");
    const QString site = dir.filePath("site");
    TWorkspaceWatch watch;
    watch.tWorkspaceRefresh.setInterval(50);
    watch.LinkedFolders = [&] { return QStringList{site}; };
    QList<QStringList> reloads;
    watch.OnReload = [&](const QStringList &folders) { reloads << folders; };
    bool ready = false;
    QObject::connect(&watch, &TWorkspaceWatch::Ready, [&] { ready = true; });
    watch.RebuildNow();
    ASSERT_TRUE(testsupport::waitFor([&] { return ready; }));
    QStringList watched = watch.WatchedFolders();
    watched.sort();
    EXPECT_EQ(watched, QStringList({dir.path(), site, site + "/lib", site + "/lib/deep"}));

    QFile f(site + "/lib/deep/new.php");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    ASSERT_TRUE(testsupport::waitFor([&] { return !reloads.isEmpty(); }));
    EXPECT_EQ(reloads.first(), QStringList{site + "/lib/deep"});
}

// Icons: painting gets the name-based icon at once; the thread's look at the
// file itself follows, handed back queued; a missing path keeps the name-based
// one; ids queued twice are asked once; unused requests go, old ones are asked
// again.
TEST(ShellImageLoader, AnswersFollowTheNameBasedGuess)
{
    QTemporaryDir dir;
    const QString script = dir.filePath("deploy"); // no extension: content decides
    {
        QFile f(script);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\necho deploy\n");
    }
    QDateTime now = QDateTime::currentDateTimeUtc();
    TShellImageLoader loader(false);
    loader.Now = [&now] { return now; };
    int changed = 0;
    QObject::connect(&loader, &TShellImageLoader::Changed, [&changed] { ++changed; });

    struct Case
    {
        QString path;
        bool folder;
        QString first; // the icon's theme name before the thread answers
        QString last;  // and after
    };
    const QList<Case> cases = {
        {script, false, "application-octet-stream", "application-x-shellscript"},
        {dir.filePath("gone/index.php"), false, "application-x-php", "application-x-php"},
        {dir.path(), true, "folder", "folder"},
    };
    QList<int> ids;
    for (const Case &c : cases) {
        int id = 0;
        EXPECT_EQ(loader.RequestImage(id, c.path, c.folder).section('\n', 0, 0), c.first)
            << c.path.toStdString();
        EXPECT_GT(id, 0);
        ids << id;
    }
    // The same id finds the same request; queued twice, it waits once.
    int again = ids[0];
    loader.RequestImage(again, script, false);
    EXPECT_EQ(again, ids[0]);
    loader.Requeue(ids[0]);
    EXPECT_EQ(loader.QueueLength(), 3);
    EXPECT_EQ(loader.RequestCount(), 3);

    loader.Start();
    ASSERT_TRUE(
        testsupport::waitFor([&] { return changed > 0 && loader.QueueLength() == 0; }));
    ASSERT_TRUE(testsupport::waitFor([&] {
        int id = ids[0];
        return loader.RequestImage(id, script, false).startsWith(cases[0].last);
    }));
    for (int i = 0; i < cases.size(); ++i) {
        int id = ids[i];
        EXPECT_EQ(loader.RequestImage(id, cases[i].path, cases[i].folder).section('\n', 0, 0),
                  cases[i].last)
            << cases[i].path.toStdString();
    }

    // Not painted for more than 300 s: gone, and a paint makes a new request.
    now = now.addSecs(301);
    int painted = ids[1];
    loader.RequestImage(painted, cases[1].path, false);
    loader.DropUnused(300);
    EXPECT_EQ(loader.RequestCount(), 1);
    int dropped = ids[0];
    loader.RequestImage(dropped, script, false);
    EXPECT_NE(dropped, ids[0]);
    ASSERT_TRUE(testsupport::waitFor([&] {
        return loader.RequestImage(dropped, script, false).startsWith(cases[0].last);
    }));
    // Answered more than 600 s ago: asked again, with the same answers.
    now = now.addSecs(601);
    const int before = changed;
    loader.RefreshOld(600);
    EXPECT_TRUE(testsupport::waitFor([&] { return loader.QueueLength() == 0; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(changed, before);
}
