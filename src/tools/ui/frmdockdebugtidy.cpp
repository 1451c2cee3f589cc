/*
 * Shows messages in a one-column tree and keeps the file of each message in a second, hidden tree.
 * AddMessage hands both trees to one call and Clear empties both, so a row number means the same
 * message in either. A double-click is turned into the clicked item's row number, which can be
 * given to Message and FileName.
 */
#include "tools/ui/frmdockdebugtidy.h"

#include "platform/ui/listviewrows.h"

#include <QHeaderView>
#include <QTreeWidget>
#include <QVBoxLayout>

TfrmDockDebugTidy::TfrmDockDebugTidy(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("TfrmDockDebugTidy"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    lv_tidy_msg = new QTreeWidget(this);
    lv_tidy_msg->setObjectName(QStringLiteral("lv_tidy_msg"));
    lv_tidy_msg->setColumnCount(1);
    lv_tidy_msg->setHeaderLabels({QStringLiteral("Message")});
    lv_tidy_msg->setRootIsDecorated(false);
    lv_tidy_msg->setUniformRowHeights(true);
    lv_tidy_msg->header()->setStretchLastSection(true);
    layout->addWidget(lv_tidy_msg);
    // The file of each message, row for row; never shown.
    lv_tidy_filename = new QTreeWidget(this);
    lv_tidy_filename->setObjectName(QStringLiteral("lv_tidy_filename"));
    lv_tidy_filename->setColumnCount(1);
    lv_tidy_filename->hide();
    connect(lv_tidy_msg, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) {
        if (item)
            emit JumpRequested(lv_tidy_msg->indexOfTopLevelItem(item));
    });
}

void TfrmDockDebugTidy::Clear()
{
    lv_tidy_msg->clear();
    lv_tidy_filename->clear();
}

void TfrmDockDebugTidy::AddMessage(const QString &message, const QString &fileName)
{
    AddListViewPair(lv_tidy_msg, lv_tidy_filename, message, fileName);
}

int TfrmDockDebugTidy::Count() const
{
    return lv_tidy_msg->topLevelItemCount();
}

QString TfrmDockDebugTidy::Message(int row) const
{
    // topLevelItem returns null for a row out of range, so -1 or Count() gives an empty string
    // here and in FileName.
    const QTreeWidgetItem *item = lv_tidy_msg->topLevelItem(row);
    return item ? item->text(0) : QString();
}

QString TfrmDockDebugTidy::FileName(int row) const
{
    const QTreeWidgetItem *item = lv_tidy_filename->topLevelItem(row);
    return item ? item->text(0) : QString();
}
