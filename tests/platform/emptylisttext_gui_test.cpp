#include "platform/ui/emptylisttext.h"

#include "testsupport.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

namespace {
// The empty-list text of view, where it shows, across the middle of the view's area.
bool saysEmpty(QAbstractItemView *view)
{
    for (QLabel *label : view->viewport()->findChildren<QLabel *>(Qt::FindDirectChildrenOnly))
        if (label->isVisible() && label->text() == "There are no items to show." &&
            label->geometry() == view->viewport()->rect())
            return true;
    return false;
}
} // namespace

// Every list of a panel says when it has no rows, and stops saying it once it has some,
// also when its model is replaced; headers and pop-up lists get no text, and a list with
// a text of its own keeps it.
TEST(EmptyListText, ShowsWhileTheListHasNoRows)
{
    QWidget panel;
    auto *layout = new QVBoxLayout(&panel);
    auto *list = new QListWidget(&panel);
    auto *table = new QTableView(&panel);
    auto *combo = new QComboBox(&panel);
    auto *own = new QListWidget(&panel);
    auto *ownText = new QLabel("Nothing yet", own->viewport());
    for (QWidget *w : {static_cast<QWidget *>(list), static_cast<QWidget *>(table),
                       static_cast<QWidget *>(combo), static_cast<QWidget *>(own)})
        layout->addWidget(w);
    QStandardItemModel rows(2, 2);
    table->setModel(&rows);
    EmptyListText::AttachAll(&panel);
    panel.resize(300, 600);
    panel.show();

    EXPECT_TRUE(testsupport::waitFor([&] { return saysEmpty(list); }));
    list->addItem("one");
    EXPECT_TRUE(testsupport::waitFor([&] { return !saysEmpty(list); }));
    list->clear();
    EXPECT_TRUE(testsupport::waitFor([&] { return saysEmpty(list); }));

    // A table with rows says nothing; given an empty model it does.
    QCoreApplication::processEvents();
    EXPECT_FALSE(saysEmpty(table));
    QStandardItemModel none(0, 2);
    table->setModel(&none);
    EXPECT_TRUE(testsupport::waitFor([&] { return saysEmpty(table); }));

    EXPECT_TRUE(table->horizontalHeader()->viewport()->findChildren<QLabel *>().isEmpty());
    EXPECT_TRUE(combo->view()->viewport()->findChildren<QLabel *>().isEmpty());
    EXPECT_EQ(own->viewport()->findChildren<QLabel *>(), QList<QLabel *>{ownText});
}
