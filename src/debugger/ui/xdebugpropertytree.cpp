/*
 * Turns Xdebug property elements into rows of name, type and value, and carries the expanded state
 * of a tree over a refill. AddPropertyNode() makes a row and its members, while
 * AddChildProperties() fills in members below a row that is already there. ExpandedRows() is
 * called before the old rows go and ExpandRows() once the new ones are in, because rows are
 * matched by the path of their names. The walks use work lists rather than recursion, so deep
 * nesting does not use up the stack.
 */
#include "debugger/ui/xdebugpropertytree.h"

#include <QAction>
#include <QTreeWidget>

#include <vector>

namespace {
// Joins the names from the top row down, so a row b under a gives a/b. Rows of the same name under
// one parent share a path and are therefore expanded together.
QString rowPath(const QTreeWidgetItem *row)
{
    QString path = row->text(0);
    for (const QTreeWidgetItem *p = row->parent(); p; p = p->parent())
        path = p->text(0) + QLatin1Char('/') + path;
    return path;
}

void collectExpanded(const QTreeWidgetItem *top, QStringList &out)
{
    std::vector<const QTreeWidgetItem *> rows{top};
    while (!rows.empty()) {
        const QTreeWidgetItem *row = rows.back();
        rows.pop_back();
        if (row->isExpanded())
            out << rowPath(row);
        // Pushed last to first, so that the first child is taken off next and the paths come out
        // in the order the rows are shown.
        for (int i = row->childCount() - 1; i >= 0; --i)
            rows.push_back(row->child(i));
    }
}

void expandMatching(QTreeWidgetItem *top, const QStringList &paths)
{
    if (paths.isEmpty())
        return;
    std::vector<QTreeWidgetItem *> rows{top};
    while (!rows.empty()) {
        QTreeWidgetItem *row = rows.back();
        rows.pop_back();
        if (row->childCount() == 0)
            continue;
        // The walk goes on below a row that stays closed, so an expanded row inside a collapsed
        // one gets its state back too.
        if (paths.contains(rowPath(row)))
            row->setExpanded(true);
        for (int i = row->childCount() - 1; i >= 0; --i)
            rows.push_back(row->child(i));
    }
}
} // namespace

namespace {
// Members deeper than this below the row a tree starts from show as one "…" row:
// an engine may nest without end, and the window must neither freeze nor overflow
// its stack on it.
constexpr int MaxShownDepth = 64;

// One row for property, without its members.
QTreeWidgetItem *propertyRow(QTreeWidget *tree, QTreeWidgetItem *parent,
                             const TXMLPropertyType &property)
{
    const QString fullname = property.fullname();
    const QString name = fullname.isEmpty() ? property.name() : fullname;
    const QString classname = property.classname();
    const QString type =
        classname.isEmpty() ? property.type() : QStringLiteral("class ") + classname;
    // The tree matters just for a top-level row. With a parent given it is not used, which is why
    // addMembers() can pass null for it.
    auto *row = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
    row->setText(0, name);
    row->setText(1, type);
    // A property with members leaves the value column empty.
    if (property.children())
        return row;
    const QDomNode first = property.Element().firstChild();
    if (first.isNull())
        return row;
    QString value = XdebugDecodeText(first.nodeValue(), property.encoding());
    // The engine cuts long values at max_data; say so rather than show a part as
    // if it were the whole.
    const QString size = property.Element().attribute(QStringLiteral("size"));
    bool ok = false;
    const qint64 full = size.toLongLong(&ok);
    // Sizes are compared in UTF-8 bytes, because one character can take several and counting
    // characters would report whole values as cut. A size of 5000 with 1024 bytes received adds
    // "... (cut: 1024 of 5000 bytes)". Without a readable size attribute no note is added.
    if (ok && full > value.toUtf8().size())
        value += QStringLiteral("... (cut: %1 of %2 bytes)").arg(value.toUtf8().size()).arg(full);
    row->setText(2, value);
    return row;
}

// The members of property below row, level by level from a list of work rather
// than by recursion.
void addMembers(QTreeWidgetItem *row, const TXMLPropertyType &property, int depth)
{
    struct Work
    {
        QTreeWidgetItem *Row;
        TXMLPropertyType Property;
        int Depth;
    };
    std::vector<Work> work{{row, property, depth}};
    while (!work.empty()) {
        // Taken out of the list before anything is pushed, since a push may move the list's
        // storage.
        const Work next = std::move(work.back());
        work.pop_back();
        const int count = next.Property.Count();
        if (count > 0 && next.Depth > MaxShownDepth) {
            auto *more = new QTreeWidgetItem(next.Row);
            more->setText(0, QStringLiteral("\u2026"));
            continue;
        }
        for (int i = 0; i < count; ++i) {
            const TXMLPropertyType member = next.Property.Property(i);
            QTreeWidgetItem *memberRow = propertyRow(nullptr, next.Row, member);
            // Only the filling is put off. The row itself is already in place, so members keep the
            // engine's order although the list is worked from its end.
            if (member.children())
                work.push_back({memberRow, member, next.Depth + 1});
        }
        // The engine lists at most max_children members; the rest are not hidden
        // silently.
        bool ok = false;
        // With numchildren at 200 and 32 members received, the last row reads "... (cut: 32 of 200
        // members shown)". A missing or unreadable attribute adds no row.
        const int all = next.Property.Element().attribute(QStringLiteral("numchildren")).toInt(&ok);
        if (ok && all > count) {
            auto *more = new QTreeWidgetItem(next.Row);
            more->setText(0,
                          QStringLiteral("... (cut: %1 of %2 members shown)").arg(count).arg(all));
        }
    }
}
} // namespace

QTreeWidgetItem *AddPropertyNode(QTreeWidget *tree, QTreeWidgetItem *parent,
                                 const TXMLPropertyType &property)
{
    QTreeWidgetItem *row = propertyRow(tree, parent, property);
    if (property.children())
        addMembers(row, property, 1);
    return row;
}

void AddChildProperties(QTreeWidget *, QTreeWidgetItem *row, const TXMLPropertyType &property)
{
    // Members are added after whatever the row already holds, so filling the same row twice would
    // list them twice.
    addMembers(row, property, 1);
}

QString PropertyRowText(const QTreeWidgetItem *row)
{
    if (!row)
        return {};
    return row->text(0) + QStringLiteral(" /* ") + row->text(1) + QStringLiteral(" */ = ") +
           row->text(2);
}

QStringList ExpandedRows(const QTreeWidget *tree)
{
    QStringList out;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        collectExpanded(tree->topLevelItem(i), out);
    return out;
}

void ExpandRows(QTreeWidget *tree, const QStringList &paths)
{
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        expandMatching(tree->topLevelItem(i), paths);
}

QTreeWidget *NewPropertyTree(QWidget *parent, int valueWidth)
{
    auto *tree = new QTreeWidget(parent);
    tree->setObjectName(QStringLiteral("VT"));
    tree->setHeaderLabels(
        {QStringLiteral("Name"), QStringLiteral("Type"), QStringLiteral("Value")});
    tree->setColumnWidth(0, 250);
    tree->setColumnWidth(1, 80);
    tree->setColumnWidth(2, valueWidth);
    // With this policy the tree's own actions form its context menu, so each AddTreeCommand() call
    // also adds a menu item.
    tree->setContextMenuPolicy(Qt::ActionsContextMenu);
    return tree;
}

QAction *AddTreeCommand(QTreeWidget *tree, const QString &caption, const QKeySequence &key,
                        std::function<void()> run)
{
    auto *action = new QAction(caption, tree);
    action->setShortcut(key);
    // The key works while the tree or a child of it has the focus, so several trees in one window
    // can use the same key without a clash.
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    QObject::connect(action, &QAction::triggered, tree, std::move(run));
    tree->addAction(action);
    return action;
}
