/*
 * Presents one profile as a list of functions with two smaller lists for the callers and callees
 * of the current one. The constructor copies the profile, fills the functions and selects the
 * first row; from then on each change of the current row runs showCalls, which refills both call
 * lists. Sorting moves rows about, so every item carries its function's index into
 * m_profile.Functions, and selection and jumps go by that index, never by row position.
 */
#include "debugger/ui/profilewindow.h"

#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// Qt::UserRole holds the raw number of a cell, so the function index needs a role of its own.
constexpr int kIndexRole = Qt::UserRole + 1;

// Numbers sort as numbers.
class TNumberItem : public QTreeWidgetItem
{
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    // As text "1,000" would come before "200", so cells that both carry a raw number are compared
    // by it. Name and file columns carry none and fall back to the usual comparison.
    bool operator<(const QTreeWidgetItem &other) const override
    {
        const int column = treeWidget() ? treeWidget()->sortColumn() : 0;
        const QVariant a = data(column, Qt::UserRole);
        const QVariant b = other.data(column, Qt::UserRole);
        if (a.isValid() && b.isValid())
            return a.toLongLong() < b.toLongLong();
        return QTreeWidgetItem::operator<(other);
    }
};

// The cell shows the number in the locale's format, while the plain value is stored beside it for
// sorting.
void setNumber(QTreeWidgetItem *item, int column, qint64 value)
{
    item->setText(column, QLocale().toString(value));
    item->setData(column, Qt::UserRole, value);
    item->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
}

QTreeWidget *makeList(QWidget *parent, const char *name, const QStringList &headers)
{
    auto *view = new QTreeWidget(parent);
    view->setObjectName(QLatin1String(name));
    view->setRootIsDecorated(false);
    view->setHeaderLabels(headers);
    view->setSortingEnabled(true);
    return view;
}
} // namespace

TProfileWindow::TProfileWindow(const TCachegrindProfile &profile, const QString &fileName,
                               QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_profile(profile)
{
    setObjectName(QStringLiteral("frmProfile"));
    // The window deletes itself when closed, so it must be created with new, and a pointer kept
    // elsewhere is not valid after that.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Profile - ") + QFileInfo(fileName).fileName());
    // Only the first event's costs are shown. A profile without events gives an empty name here,
    // and cost lists without entries count as 0 below.
    const QString event = profile.Events.value(0);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(profile.Command.isEmpty() ? fileName : profile.Command, this));
    auto *split = new QSplitter(Qt::Vertical, this);
    lvFunctions = makeList(split, "lvFunctions",
                           {QStringLiteral("Function"), QStringLiteral("Calls"),
                            QStringLiteral("Self ") + event, QStringLiteral("Inclusive ") + event,
                            QStringLiteral("File")});
    for (int i = 0; i < m_profile.Functions.size(); ++i) {
        const TCachegrindProfile::TFunction &f = m_profile.Functions[i];
        // Sorting is already on, so a row may move while its cells are filled; the loop holds the
        // item, not a row number.
        auto *item = new TNumberItem(lvFunctions);
        item->setText(0, f.Name);
        item->setData(0, kIndexRole, i);
        setNumber(item, 1, f.Calls);
        setNumber(item, 2, f.Self.empty() ? 0 : f.Self[0]);
        setNumber(item, 3, f.Inclusive.empty() ? 0 : f.Inclusive[0]);
        // A known line is added to the file, as in "a.php:12"; a line of 0 leaves the file name
        // alone.
        item->setText(4, f.Line > 0 ? f.File + QLatin1Char(':') + QString::number(f.Line) : f.File);
    }
    lvFunctions->sortByColumn(2, Qt::DescendingOrder);
    auto *calls = new QSplitter(Qt::Horizontal, split);
    lvCallers =
        makeList(calls, "lvCallers", {QStringLiteral("Caller"), QStringLiteral("Calls"), event});
    lvCallees =
        makeList(calls, "lvCallees", {QStringLiteral("Callee"), QStringLiteral("Calls"), event});
    layout->addWidget(split, 1);
    connect(lvFunctions, &QTreeWidget::currentItemChanged, this, &TProfileWindow::showCalls);
    for (QTreeWidget *view : {lvFunctions, lvCallers, lvCallees})
        connect(view, &QTreeWidget::itemDoubleClicked, this, &TProfileWindow::jump);
    // After the sort the first row is the function with the highest self cost. Selecting it runs
    // showCalls, so the connection and both call lists must exist by now.
    if (lvFunctions->topLevelItemCount() > 0)
        lvFunctions->setCurrentItem(lvFunctions->topLevelItem(0));
    resize(760, 520);
}

void TProfileWindow::SelectFunction(int index)
{
    // The rows follow the current sort order, so the index has to be searched for. An index that
    // is not found leaves the selection as it was.
    for (int i = 0; i < lvFunctions->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = lvFunctions->topLevelItem(i);
        if (item->data(0, kIndexRole).toInt() == index) {
            lvFunctions->setCurrentItem(item);
            return;
        }
    }
}

void TProfileWindow::fillCalls(QTreeWidget *view, const QList<TCachegrindProfile::TCall> &calls)
{
    view->clear();
    for (const TCachegrindProfile::TCall &c : calls) {
        auto *item = new TNumberItem(view);
        // Function must be a valid index into m_profile.Functions, as it is used here directly.
        item->setText(0, m_profile.Functions[c.Function].Name);
        item->setData(0, kIndexRole, c.Function);
        setNumber(item, 1, c.Count);
        setNumber(item, 2, c.Cost.empty() ? 0 : c.Cost[0]);
    }
    // Each refill goes back to the highest cost first, so a sort order the user picked here lasts
    // until another function is chosen.
    view->sortByColumn(2, Qt::DescendingOrder);
}

void TProfileWindow::showCalls()
{
    QTreeWidgetItem *item = lvFunctions->currentItem();
    // Without a current function the old callers and callees would belong to nothing shown, so
    // both lists are emptied.
    if (!item) {
        lvCallers->clear();
        lvCallees->clear();
        return;
    }
    const TCachegrindProfile::TFunction &f = m_profile.Functions[item->data(0, kIndexRole).toInt()];
    fillCalls(lvCallers, f.Callers);
    fillCalls(lvCallees, f.Callees);
}

void TProfileWindow::jump(QTreeWidgetItem *item)
{
    if (!item)
        return;
    const int index = item->data(0, kIndexRole).toInt();
    if (index < 0 || index >= m_profile.Functions.size())
        return;
    const TCachegrindProfile::TFunction &f = m_profile.Functions[index];
    // A function whose file does not exist on disk, or a window without a handler, ignores the
    // double-click.
    if (OnJump && QFileInfo(f.File).isFile())
        OnJump(f.File, f.Line);
}
