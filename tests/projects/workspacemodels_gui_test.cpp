// The workspace's models under Qt's model tester while the user creates, expands,
// renames, reloads and sorts, and while the folder changes on disk.

#include "modelchecker.h"
#include "projects/shellimageloader.h"
#include "projects/ui/frmprojectworkspace.h"
#include "remotefs/fsbaseitem.h"
#include "remotefs/fslocaldirectoryitem.h"
#include "remotefs/fsvirtualitem.h"
#include "testsupport.h"

#include <QAbstractItemModel>
#include <QAbstractProxyModel>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

namespace {

using testsupport::waitFor;
using testsupport::writeFile;

class WorkspaceModels : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Icons are not what is checked here; no loader thread.
        shared = TShellImageLoader::Shared();
        TShellImageLoader::SetShared(&loader);
        frame = std::make_unique<TfrmProjectWorkspace>();
        TShellImageLoader::SetShared(shared);
        frame->AskName = [this](const QString &, const QString &, const QString &) {
            return answers.isEmpty() ? QString() : answers.takeFirst();
        };
        frame->Confirm = [](const QString &, bool) { return true; };
        QAbstractItemModel *proxy = frame->FrameModel();
        checker.Attach(proxy);
        checker.Attach(qobject_cast<QAbstractProxyModel *>(proxy)->sourceModel());
        frame->resize(400, 600);
        frame->show();
    }
    void TearDown() override
    {
        frame->CloseProject();
        frame.reset();
        EXPECT_TRUE(testsupport::ModelChecker::Failures().isEmpty())
            << testsupport::ModelChecker::Failures().join('\n').toStdString();
    }
    // A project of one local folder; the row of that folder.
    QPersistentModelIndex load(const QString &folder)
    {
        const IFSVirtualItem root = TFSVirtualItem::New("Site");
        root->Add(TFSLocalDirectoryItem::GetItem(folder, 2));
        frame->SetRootItem(root, nullptr);
        QAbstractItemModel *model = frame->FrameModel();
        const QModelIndex top = model->index(0, 0);
        frame->vtWorkspace->expand(top);
        EXPECT_TRUE(waitFor([&] { return model->rowCount(top) == 1; }));
        return QPersistentModelIndex(model->index(0, 0, top));
    }
    QStringList namesUnder(const QModelIndex &parent) const
    {
        QStringList names;
        const QAbstractItemModel *model = frame->FrameModel();
        for (int row = 0; row < model->rowCount(parent); ++row)
            names << model->index(row, 0, parent).data().toString();
        return names;
    }
    // Expands row and waits until it shows names.
    bool expandShows(const QModelIndex &row, const QStringList &names)
    {
        frame->vtWorkspace->expand(row);
        return waitFor([&] { return namesUnder(row) == names; });
    }

    QTemporaryDir dir;
    TShellImageLoader loader{false};
    TShellImageLoader *shared = nullptr;
    testsupport::ModelChecker checker;
    std::unique_ptr<TfrmProjectWorkspace> frame;
    QStringList answers;
};

// Expanding a folder right after New File: the folder's listing comes in another
// order than the tree's (files before folders), and the view's own index must
// still hold when the proxy has taken the rows.
TEST_F(WorkspaceModels, ExpandAfterNewFile)
{
    const QString site = dir.filePath("site");
    writeFile(site + "/inner/a.php", "1");
    writeFile(site + "/inner/B.php", "2");
    QDir().mkpath(site + "/inner/zeta");
    QDir().mkpath(site + "/inner/Alpha");
    const QPersistentModelIndex siteRow = load(site);
    ASSERT_TRUE(expandShows(siteRow, {"inner"}));

    frame->vtWorkspace->setCurrentIndex(siteRow);
    answers << "new.php";
    frame->FrameAction("acNewFile")->trigger();
    ASSERT_TRUE(waitFor([&] {
        return namesUnder(siteRow) == QStringList{"inner", "new.php"};
    })) << namesUnder(siteRow).join(',').toStdString();
    const QPersistentModelIndex inner = frame->FrameModel()->index(0, 0, siteRow);
    EXPECT_TRUE(expandShows(inner, {"Alpha", "zeta", "a.php", "B.php"}))
        << namesUnder(inner).join(',').toStdString();
    EXPECT_TRUE(frame->vtWorkspace->isExpanded(inner));
    EXPECT_TRUE(QFile::exists(site + "/new.php"));
}

// Renames, reloads and sorts by another column keep the model's rules, and the
// rows the view holds stay on their items.
TEST_F(WorkspaceModels, RenameReloadAndSort)
{
    const QString site = dir.filePath("site");
    for (const char *name : {"b.php", "c.php", "d.php"})
        writeFile(site + "/" + name, name);
    const QPersistentModelIndex siteRow = load(site);
    ASSERT_TRUE(expandShows(siteRow, {"b.php", "c.php", "d.php"}));

    const QPersistentModelIndex first = frame->FrameModel()->index(0, 0, siteRow);
    frame->vtWorkspace->setCurrentIndex(first);
    // In place, as the user renames: the row moves to its sorted place.
    frame->vtWorkspace->edit(first);
    auto *editor = frame->vtWorkspace->viewport()->findChild<QLineEdit *>();
    ASSERT_NE(editor, nullptr);
    editor->setText("z.php");
    QTest::keyClick(editor, Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] {
        return namesUnder(siteRow) == QStringList{"c.php", "d.php", "z.php"};
    })) << namesUnder(siteRow).join(',').toStdString();
    EXPECT_EQ(first.data().toString(), "z.php");

    // Changed on disk, then reloaded.
    QFile::remove(site + "/c.php");
    writeFile(site + "/a.php", "a");
    frame->vtWorkspace->setCurrentIndex(siteRow);
    frame->FrameAction("acReload")->trigger();
    EXPECT_TRUE(waitFor([&] {
        return namesUnder(siteRow) == QStringList{"a.php", "d.php", "z.php"};
    })) << namesUnder(siteRow).join(',').toStdString();

    frame->vtWorkspace->sortByColumn(0, Qt::DescendingOrder);
    EXPECT_EQ(namesUnder(siteRow), (QStringList{"z.php", "d.php", "a.php"}));
    EXPECT_EQ(first.data().toString(), "z.php");
    EXPECT_EQ(first.row(), 0);
}

// The folder changes on disk while the view expands it again and again and while an
// inline rename is open: the models keep their rules and the editor its row.
TEST_F(WorkspaceModels, FolderChangesWhileExpandingAndRenaming)
{
    const QString site = dir.filePath("site");
    writeFile(site + "/keep.php", "k");
    QDir().mkpath(site + "/sub");
    const QPersistentModelIndex siteRow = load(site);
    ASSERT_TRUE(expandShows(siteRow, {"sub", "keep.php"}));
    const QPersistentModelIndex keep = frame->FrameModel()->index(1, 0, siteRow);
    ASSERT_EQ(keep.data().toString(), "keep.php");
    frame->vtWorkspace->setCurrentIndex(keep);
    frame->vtWorkspace->edit(keep);
    QPointer<QLineEdit> editor = frame->vtWorkspace->viewport()->findChild<QLineEdit *>();
    ASSERT_NE(editor, nullptr);
    const IFSBaseItem folder = TFSLocalDirectoryItem::GetItem(site, 2);

    for (int round = 0; round < 20; ++round) {
        const QString made = site + QStringLiteral("/f%1.php").arg(round);
        writeFile(made, "x");
        if (round % 3 == 0)
            QDir().mkpath(site + QStringLiteral("/d%1").arg(round));
        if (round > 1)
            QFile::remove(site + QStringLiteral("/f%1.php").arg(round - 2));
        // Moving the current row would end the rename: the folder reloads itself,
        // and the view expands the folders that come.
        folder->Reload();
        for (int row = 0; row < frame->FrameModel()->rowCount(siteRow); ++row)
            frame->vtWorkspace->expand(frame->FrameModel()->index(row, 0, siteRow));
        QCoreApplication::processEvents();
    }
    ASSERT_TRUE(waitFor([&] { return namesUnder(siteRow).contains("f19.php"); }));
    EXPECT_EQ(keep.data().toString(), "keep.php");
    ASSERT_FALSE(editor.isNull());
    editor->setText("kept.php");
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_TRUE(waitFor([&] { return QFile::exists(site + "/kept.php"); }));
    EXPECT_TRUE(waitFor([&] { return keep.data().toString() == "kept.php"; }));
}

} // namespace
