/*
 * Checks helpers that append and swap rows of tree widgets used as flat lists, and a folder prompt
 * whose dialog is replaced by a callback. The row tests compare whole rows as joined text, then
 * look at the data, tooltip, check state and selection separately. The folder test runs a table of
 * cases through one callback, which records what it was asked and returns a prepared answer.
 */
#include "platform/ui/folderpicker.h"
#include "platform/ui/listviewrows.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

QString listHelpersRowText(const QTreeWidgetItem *item)
{
    QStringList texts;
    // Counts the item's own columns, not the list's, so a row of three still reads "a|b|c" after a
    // longer row has widened the list to four.
    for (int c = 0; c < item->columnCount(); ++c)
        texts << item->text(c);
    return texts.join(QLatin1Char('|'));
}

} // namespace

TEST(ListViewRows, RowsAppendWithTheirSubItems)
{
    QTreeWidget list;
    // Starts with a single column, so the count of 4 expected below can only come from adding the
    // rows.
    list.setColumnCount(1);
    AddListViewRow3(&list, "a", "b", "c");
    AddListViewRow4(&list, "d", "e", "f", "g");
    ASSERT_EQ(list.topLevelItemCount(), 2);
    EXPECT_EQ(list.columnCount(), 4);
    EXPECT_EQ(listHelpersRowText(list.topLevelItem(0)), "a|b|c");
    EXPECT_EQ(listHelpersRowText(list.topLevelItem(1)), "d|e|f|g");

    // A visible list and a hidden one, row for row.
    QTreeWidget messages;
    QTreeWidget files;
    AddListViewPair(&messages, &files, "line 1: missing </p>", "/site/a.html");
    AddListViewPair(&messages, &files, "line 9: unknown tag", "/site/b.html");
    ASSERT_EQ(messages.topLevelItemCount(), 2);
    ASSERT_EQ(files.topLevelItemCount(), 2);
    EXPECT_EQ(messages.topLevelItem(1)->text(0), "line 9: unknown tag");
    EXPECT_EQ(files.topLevelItem(1)->text(0), "/site/b.html");
}

// The contents change places, everything a row carries with them; the selection stays
// on the places. Bad indexes change nothing.
TEST(ListViewRows, SwapExchangesContentsNotSelection)
{
    QTreeWidget list;
    list.setSelectionMode(QAbstractItemView::SingleSelection);
    QTreeWidgetItem *first = AddListViewRow3(&list, "one", "1", "I");
    QTreeWidgetItem *second = AddListViewRow3(&list, "two", "2", "II");
    AddListViewRow3(&list, "three", "3", "III");
    // Only the first row gets this value. After the swap the other row must have none, which shows
    // that the data is exchanged and not merely copied over.
    first->setData(0, Qt::UserRole, 11);
    first->setToolTip(1, "first tip");
    first->setCheckState(0, Qt::Checked);
    second->setCheckState(0, Qt::Unchecked);
    first->setSelected(true);

    SwapListViewItems(&list, 0, 1);
    EXPECT_EQ(listHelpersRowText(list.topLevelItem(0)), "two|2|II");
    EXPECT_EQ(listHelpersRowText(list.topLevelItem(1)), "one|1|I");
    EXPECT_EQ(list.topLevelItem(1)->data(0, Qt::UserRole).toInt(), 11);
    EXPECT_FALSE(list.topLevelItem(0)->data(0, Qt::UserRole).isValid());
    EXPECT_EQ(list.topLevelItem(1)->toolTip(1), "first tip");
    EXPECT_EQ(list.topLevelItem(1)->checkState(0), Qt::Checked);
    EXPECT_EQ(list.topLevelItem(0)->checkState(0), Qt::Unchecked);
    // "one" was selected in row 0; after the swap row 0 holds "two" and is still the selected one.
    EXPECT_TRUE(list.topLevelItem(0)->isSelected());
    EXPECT_FALSE(list.topLevelItem(1)->isSelected());

    // With three rows the valid indexes are 0 to 2, so 3, 7 and -1 are out of range, and 0 with 0
    // swaps a row with itself.
    for (const auto &[a, b] : {std::pair{0, 0}, {0, 3}, {-1, 1}, {2, 7}}) {
        SwapListViewItems(&list, a, b);
        EXPECT_EQ(listHelpersRowText(list.topLevelItem(0)), "two|2|II") << a << "," << b;
        EXPECT_EQ(listHelpersRowText(list.topLevelItem(2)), "three|3|III") << a << "," << b;
    }
    SwapListViewItems(nullptr, 0, 1);
}

// The picker starts at the folder, or at the root when the folder does not exist (which
// is then cleared); the answer loses its trailing separator; a cancel keeps the folder.
TEST(FolderPicker, StartsAnswersAndCancels)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath("site/docs"));
    const QString site = dir.filePath("site");
    QString answer;
    QStringList asked;
    // The callback holds references to `answer` and `asked`, so it must be removed before they go
    // out of scope. An empty answer stands for a cancel.
    SetFolderChooser([&](const QString &title, const QString &start) {
        asked << title + "@" + start;
        return answer;
    });
    struct Case
    {
        QString folder;
        QString answer;
        bool chosen;
        QString asked;
        QString after;
    };
    const QString gone = dir.filePath("gone");
    // The second and third cases start at the root because "gone" was never created; cancelling
    // there leaves the folder empty, while cancelling from an existing one keeps it. In the last
    // case the answer "/" keeps its separator, being nothing else.
    const Case cases[] = {
        {site, site + "/docs/", true, "Pick@" + site, site + "/docs"},
        {gone, site, true, "Pick@" + dir.path(), site},
        {gone, "", false, "Pick@" + dir.path(), ""},
        {site, "", false, "Pick@" + site, site},
        {"", "/", true, "Pick@" + dir.path(), "/"},
    };
    for (const Case &c : cases) {
        asked.clear();
        answer = c.answer;
        // A copy, because the call changes the folder it is given and the case is const.
        QString folder = c.folder;
        EXPECT_EQ(BrowseForFolder(nullptr, "Pick", dir.path(), folder), c.chosen)
            << c.folder.toStdString();
        EXPECT_EQ(asked, QStringList{c.asked}) << c.folder.toStdString();
        EXPECT_EQ(folder, c.after) << c.folder.toStdString();
    }
    // Checks inside the loop use EXPECT, so a failed case still reaches this reset.
    SetFolderChooser(nullptr);
}
