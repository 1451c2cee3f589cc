/*
 * Follows a model through its signals and passes each broken rule as a line of text to a callback,
 * so that checking goes on after a failure. The constructor makes all connections; where a signal
 * has both a tree walk and a handler of its own, the walk runs first, as Qt calls slots in the
 * order they were connected. Handlers of "about to" signals record the old state in m_insert,
 * m_remove or m_kept, and those of the "done" signals compare it with the model, while m_change
 * tells which change is under way. The checks all go through verify().
 */
#pragma once

// Qt's model tester asks a lazily filled model to load every row it meets, again
// after each change. A file-system model always starts at "/", so that would read
// the whole disk. This checker holds a model to the same rules over the rows the
// model has already loaded (the rows a view asked for) and never asks for more:
// - after every change signal: the invisible root has no parent, no buddy and
//   only the drop flag; row and column counts are not negative; a parent with
//   rows has children; no index past the last row or column; every loaded cell
//   gives the same valid index twice, the same through sibling(), with its own
//   model, row and column, and gives back its parent; its index does not change
//   while its children are read; its text, tips, size, alignment and check
//   state have their types;
// - every "about to" signal is followed by its own "done" before another
//   begins; an insertion or removal names rows that exist (or, inserted, the
//   end), changes the count by its rows and leaves its neighbours in place;
// - after a layout change each loaded row is found again at its new place and
//   still shows what it showed before;
// - a changed range is valid, under one parent, in order and inside the counts.

#include <QAbstractItemModel>
#include <QList>
#include <QObject>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QSize>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <utility>

namespace testsupport {

// Watches one model for as long as both live. The model is not owned: it may go first, after which
// the checker stays behind empty, and the checker may go first, which ends its connections.
class LoadedRowsChecker
{
public:
    using Report = std::function<void(const QString &)>;

    // Connects the walks before the handlers, so on an "about to" signal the whole tree is read in
    // its old state before that state is recorded. Row and column moves get no walk, only the
    // check that their two signals pair up.
    LoadedRowsChecker(QAbstractItemModel *model, Report report)
        : m_model(model)
        , m_report(std::move(report))
    {
        QAbstractItemModel *m = model;
        // The signals' arguments are dropped here: a walk starts at the root whatever part of the
        // model changed, so damage done elsewhere in the tree is found too.
        const auto walk = [this] { checkAll(); };
        for (auto signal :
             {&QAbstractItemModel::rowsAboutToBeInserted, &QAbstractItemModel::rowsInserted,
              &QAbstractItemModel::rowsAboutToBeRemoved, &QAbstractItemModel::rowsRemoved,
              &QAbstractItemModel::columnsAboutToBeInserted, &QAbstractItemModel::columnsInserted,
              &QAbstractItemModel::columnsAboutToBeRemoved, &QAbstractItemModel::columnsRemoved})
            QObject::connect(m, signal, &m_context, walk);
        QObject::connect(m, &QAbstractItemModel::dataChanged, &m_context, walk);
        QObject::connect(m, &QAbstractItemModel::headerDataChanged, &m_context, walk);
        QObject::connect(m, &QAbstractItemModel::layoutAboutToBeChanged, &m_context, walk);
        QObject::connect(m, &QAbstractItemModel::layoutChanged, &m_context, walk);
        QObject::connect(m, &QAbstractItemModel::modelReset, &m_context, walk);

        // begin() comes first so that a change announced inside another is reported before its
        // rows are recorded.
        QObject::connect(m, &QAbstractItemModel::rowsAboutToBeInserted, &m_context,
                         [this](const QModelIndex &parent, int first, int last) {
                             begin(Change::RowsInserted);
                             aboutToChange(m_insert, parent, first, last, true);
                         });
        QObject::connect(m, &QAbstractItemModel::rowsInserted, &m_context,
                         [this](const QModelIndex &parent, int first, int last) {
                             end(Change::RowsInserted);
                             changed(m_insert, parent, first, last, true);
                         });
        // Removals have a list of their own, so a "removed" signal is never compared with the
        // record of an insertion.
        QObject::connect(m, &QAbstractItemModel::rowsAboutToBeRemoved, &m_context,
                         [this](const QModelIndex &parent, int first, int last) {
                             begin(Change::RowsRemoved);
                             aboutToChange(m_remove, parent, first, last, false);
                         });
        QObject::connect(m, &QAbstractItemModel::rowsRemoved, &m_context,
                         [this](const QModelIndex &parent, int first, int last) {
                             end(Change::RowsRemoved);
                             changed(m_remove, parent, first, last, false);
                         });
        QObject::connect(m, &QAbstractItemModel::rowsAboutToBeMoved, &m_context,
                         [this] { begin(Change::RowsMoved); });
        QObject::connect(m, &QAbstractItemModel::rowsMoved, &m_context,
                         [this] { end(Change::RowsMoved); });
        // Inserting, removing and moving columns share Change::Columns. They are checked for
        // pairing, without a record of counts or neighbours as rows have.
        QObject::connect(m, &QAbstractItemModel::columnsAboutToBeInserted, &m_context,
                         [this] { begin(Change::Columns); });
        QObject::connect(m, &QAbstractItemModel::columnsInserted, &m_context,
                         [this] { end(Change::Columns); });
        QObject::connect(m, &QAbstractItemModel::columnsAboutToBeRemoved, &m_context,
                         [this] { begin(Change::Columns); });
        QObject::connect(m, &QAbstractItemModel::columnsRemoved, &m_context,
                         [this] { end(Change::Columns); });
        QObject::connect(m, &QAbstractItemModel::columnsAboutToBeMoved, &m_context,
                         [this] { begin(Change::Columns); });
        QObject::connect(m, &QAbstractItemModel::columnsMoved, &m_context,
                         [this] { end(Change::Columns); });
        QObject::connect(m, &QAbstractItemModel::modelAboutToBeReset, &m_context,
                         [this] { begin(Change::Reset); });
        QObject::connect(m, &QAbstractItemModel::modelReset, &m_context,
                         [this] { end(Change::Reset); });
        QObject::connect(m, &QAbstractItemModel::layoutAboutToBeChanged, &m_context,
                         [this] { layoutAboutToChange(); });
        QObject::connect(m, &QAbstractItemModel::layoutChanged, &m_context,
                         [this] { layoutChanged(); });
        QObject::connect(m, &QAbstractItemModel::dataChanged, &m_context,
                         [this](const QModelIndex &topLeft, const QModelIndex &bottomRight) {
                             rangeChanged(topLeft, bottomRight);
                         });
        // Header sections are counted on the root: with 4 columns a horizontal change may name
        // sections 0 to 3, and last = 4 is reported.
        QObject::connect(m, &QAbstractItemModel::headerDataChanged, &m_context,
                         [this](Qt::Orientation orientation, int first, int last) {
                             const int count = orientation == Qt::Vertical ? m_model->rowCount()
                                                                           : m_model->columnCount();
                             verify(first >= 0 && first <= last && last < count,
                                    "headerDataChanged names existing sections");
                         });
        // Model() is null from here on. ModelChecker connects to the same signal later than this,
        // so it already finds the null when it looks for checkers to drop.
        QObject::connect(m, &QObject::destroyed, &m_context, [this] { m_model = nullptr; });
        // Holds the model to the rules as it stands now, before any signal has come.
        checkAll();
    }
    // The connected lambdas hold the address of this object, so a copy would have no connections
    // of its own.
    LoadedRowsChecker(const LoadedRowsChecker &) = delete;
    LoadedRowsChecker &operator=(const LoadedRowsChecker &) = delete;

    // Null once the model is destroyed. ModelChecker uses it to avoid attaching twice to one model
    // and to drop the checkers whose model has gone.
    QAbstractItemModel *Model() const { return m_model; }

private:
    // None means no change is under way. There is one value and not a stack, because changes may
    // not nest.
    enum class Change { None, RowsInserted, RowsRemoved, RowsMoved, Columns, Layout, Reset };
    // What a parent looked like when an insertion or removal was announced, kept until the
    // matching "done" signal.
    struct Pending
    {
        // Persistent, so it still points at the same parent if that parent's own row shifts before
        // the change ends.
        QPersistentModelIndex parent;
        // Needed beside parent, since an invalid persistent index may mean the root or a parent
        // that has since been removed.
        bool root = false;
        int oldSize = 0;
        // The texts of the rows just before and just after the changed ones; they stay invalid
        // where there is no such row.
        QVariant before;
        QVariant after;
    };
    // A row as it was before a layout change. The persistent index is moved along by the model,
    // while the text stays as it was read, so the two can be compared afterwards.
    struct Kept
    {
        QPersistentModelIndex index;
        QVariant text;
    };
    // Deep enough for any test tree; a model whose parents loop stops here.
    static constexpr int MaxDepth = 64;

    // Reports a broken rule and returns ok unchanged, so that callers can skip what depends on it.
    // The place is built from the index upwards, each parent's text put in front: "main" under
    // "src" gives "/src/main", and an invalid index gives "root". Nothing is reported once the
    // model is gone.
    bool verify(bool ok, const char *rule, const QModelIndex &where = QModelIndex())
    {
        if (!ok && m_model) {
            QString place;
            for (QModelIndex i = where; i.isValid(); i = i.parent())
                place.prepend(QLatin1Char('/') + i.data().toString());
            m_report(
                QStringLiteral("FAIL! %1 (at \"%2\")")
                    .arg(QLatin1String(rule), place.isEmpty() ? QStringLiteral("root") : place));
        }
        return ok;
    }
    // Takes over the new change even when the check fails, so that its own "done" signal still
    // matches.
    void begin(Change change)
    {
        verify(m_change == Change::None, "a change begins only after the last one ended");
        m_change = change;
    }
    // Goes back to None even on a mismatch; otherwise one wrong pair would make the next begin()
    // fail as well.
    void end(Change change)
    {
        verify(m_change == change, "a change ends as it began");
        m_change = Change::None;
    }

    void checkAll()
    {
        // Reading a model can make it emit signals that lead back here; m_walking keeps a walk
        // from starting inside another.
        if (!m_model || m_walking)
            return;
        m_walking = true;
        QAbstractItemModel *m = m_model;
        verify(!m->parent(QModelIndex()).isValid(), "the root has no parent");
        verify(!m->buddy(QModelIndex()).isValid(), "the root has no buddy");
        const Qt::ItemFlags flags = m->flags(QModelIndex());
        verify(flags == Qt::ItemIsDropEnabled || flags == Qt::NoItemFlags,
               "the root has no flags but dropping");
        verify(!m->hasIndex(-2, -2) && !m->hasIndex(-2, 0) && !m->hasIndex(0, -2),
               "no index at a negative row or column");
        walk(QModelIndex(), 0);
        m_walking = false;
    }
    // Checks the cells below parent, depth first. The depth is 0 for the children of the root and
    // grows by one with each level.
    void walk(const QModelIndex &parent, int depth)
    {
        QAbstractItemModel *m = m_model;
        const int rows = m->rowCount(parent);
        const int columns = m->columnCount(parent);
        verify(rows >= 0 && columns >= 0, "counts are not negative", parent);
        // Checked in one direction only: a parent without loaded rows may still say that it has
        // children.
        if (rows > 0 && columns > 0)
            verify(m->hasChildren(parent), "a parent with rows has children", parent);
        verify(!m->hasIndex(rows, 0, parent) && !m->hasIndex(rows + 1, 0, parent),
               "no index past the last row", parent);
        // The starting point for the sibling() checks below. It is invalid when there are no
        // cells, but then the loops do not reach its use.
        const QModelIndex topLeft = m->index(0, 0, parent);
        for (int row = 0; row < rows; ++row) {
            verify(!m->hasIndex(row, columns, parent), "no index past the last column", parent);
            for (int column = 0; column < columns; ++column) {
                const QModelIndex index = m->index(row, column, parent);
                // An invalid index must not be walked further: as a parent it stands for the root,
                // so the walk would start over from the top.
                if (!verify(m->hasIndex(row, column, parent) && index.isValid(),
                            "a counted cell has a valid index", parent))
                    continue;
                verify(m->index(row, column, parent) == index, "the same index twice", index);
                verify(m->sibling(row, column, topLeft) == index &&
                           topLeft.sibling(row, column) == index,
                       "sibling() gives the same index", index);
                verify(index.model() == m && index.row() == row && index.column() == column,
                       "an index knows its model, row and column", index);
                verify(m->parent(index) == parent, "parent() gives back the parent", index);
                checkData(index);
                // Taken before the children are read. If reading them put a row above this one,
                // the kept index would move from row 2 to row 3, say, and no longer equal the
                // index asked for at row 2.
                const QPersistentModelIndex kept(index);
                // Only what is loaded: rowCount() never loads, hasChildren() may
                // be true for a folder not read yet.
                if (depth < MaxDepth && m->rowCount(index) > 0)
                    walk(index, depth + 1);
                verify(QModelIndex(kept) == m->index(row, column, parent),
                       "reading the children leaves the index as it was", index);
            }
        }
    }
    // An invalid value means that the model has nothing for the role, which is allowed; only
    // values that are present are checked.
    void checkData(const QModelIndex &index)
    {
        for (int role : {int(Qt::DisplayRole), int(Qt::ToolTipRole), int(Qt::StatusTipRole),
                         int(Qt::WhatsThisRole)}) {
            const QVariant value = index.data(role);
            verify(!value.isValid() || value.canConvert<QString>(), "text roles hold text", index);
        }
        const QVariant size = index.data(Qt::SizeHintRole);
        verify(!size.isValid() || size.canConvert<QSize>(), "the size hint is a size", index);
        const QVariant alignment = index.data(Qt::TextAlignmentRole);
        if (alignment.isValid()) {
            const int value = alignment.toInt();
            // Clears the known alignment bits and expects nothing to be left. Right with vertical
            // centre is 0x82 and leaves 0; 0x200 lies outside both masks and is reported.
            verify((value & ~int(Qt::AlignHorizontal_Mask | Qt::AlignVertical_Mask)) == 0,
                   "the alignment is a known one", index);
        }
        const QVariant check = index.data(Qt::CheckStateRole);
        if (check.isValid()) {
            const int state = check.toInt();
            verify(state == Qt::Unchecked || state == Qt::PartiallyChecked || state == Qt::Checked,
                   "the check state is a known one", index);
        }
    }

    // Records the parent before rows come or go. With 5 rows an insertion may start at 0 to 5,
    // where 5 appends, and its last may lie beyond the old end; a removal must stay within 0 to 4.
    void aboutToChange(QList<Pending> &stack, const QModelIndex &parent, int first, int last,
                       bool inserting)
    {
        QAbstractItemModel *m = m_model;
        Pending pending{parent, !parent.isValid(), m->rowCount(parent), {}, {}};
        const int bound = inserting ? pending.oldSize : pending.oldSize - 1;
        verify(first >= 0 && first <= last && first <= bound && (inserting || last <= bound),
               inserting ? "an insertion starts at an existing row or the end"
                         : "a removal names existing rows",
               parent);
        if (first > 0)
            pending.before = m->index(first - 1, 0, parent).data();
        // The first row that outlives the change below it. Inserting at 1 to 2 pushes down row 1;
        // removing 1 to 2 leaves row 3 as the next one.
        const int next = inserting ? first : last + 1;
        if (next < pending.oldSize)
            pending.after = m->index(next, 0, parent).data();
        stack << pending;
    }
    // Compares the parent with its record. Of 5 rows, removing 1 to 2 must leave 3, with old row 0
    // still at 0 and old row 3 now at 1; inserting 1 to 2 must give 7, with old row 1 now at 3.
    void changed(QList<Pending> &stack, const QModelIndex &parent, int first, int last,
                 bool inserting)
    {
        // Without a record there is nothing to compare with, so the missing announcement is all
        // that is reported.
        if (!verify(!stack.isEmpty(), "a change was announced", parent))
            return;
        const Pending pending = stack.takeLast();
        QAbstractItemModel *m = m_model;
        // The root is told by its flag, so a recorded parent that has vanished does not pass for
        // the root.
        verify(pending.root ? !parent.isValid() : QModelIndex(pending.parent) == parent,
               "a change ends under the parent it announced", parent);
        const int count = last - first + 1;
        verify(m->rowCount(parent) == pending.oldSize + (inserting ? count : -count),
               "the count changes by the rows announced", parent);
        if (first > 0)
            verify(m->index(first - 1, 0, parent).data() == pending.before,
                   "the row before the change stays", parent);
        const int next = inserting ? last + 1 : first;
        // Skipped when no following row, or no text for it, was recorded.
        if (pending.after.isValid() && next < m->rowCount(parent))
            verify(m->index(next, 0, parent).data() == pending.after,
                   "the row after the change stays", parent);
    }

    void layoutAboutToChange()
    {
        begin(Change::Layout);
        m_kept.clear();
        if (!m_model)
            return;
        QAbstractItemModel *m = m_model;
        // Records the first column of the loaded rows, a parent before its children. The limit of
        // 5000 counts the whole tree, because all levels add to the same list; rows past it are
        // not compared.
        const std::function<void(const QModelIndex &, int)> keep = [&](const QModelIndex &parent,
                                                                       int depth) {
            for (int row = 0; row < m->rowCount(parent) && m_kept.size() < 5000; ++row) {
                const QModelIndex index = m->index(row, 0, parent);
                m_kept << Kept{index, index.data()};
                if (depth < MaxDepth && m->rowCount(index) > 0)
                    keep(index, depth + 1);
            }
        };
        keep(QModelIndex(), 0);
    }
    void layoutChanged()
    {
        end(Change::Layout);
        // Empties the member at once, so the persistent indexes are freed on return and the model
        // need not keep them up to date.
        const QList<Kept> kept = std::exchange(m_kept, {});
        if (!m_model)
            return;
        for (const Kept &row : kept) {
            // A row that the layout change took away, as a filter may do, has no new place to
            // check.
            if (!row.index.isValid())
                continue;
            // Asks the model afresh for the place the persistent index now names. If "b" was
            // sorted from row 1 to row 0, the model must give that same index at row 0, and its
            // text must still be "b".
            const QModelIndex now =
                m_model->index(row.index.row(), row.index.column(), row.index.parent());
            verify(now == QModelIndex(row.index), "a row is found again at its new place", now);
            verify(now.data() == row.text, "a row shows the same item after a layout change", now);
        }
    }
    void rangeChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight)
    {
        // An invalid index has row and column -1 and no parent, so the checks below would say
        // nothing useful about it.
        if (!verify(topLeft.isValid() && bottomRight.isValid(), "a changed range is valid"))
            return;
        const QModelIndex parent = bottomRight.parent();
        verify(topLeft.parent() == parent, "a changed range has one parent", topLeft);
        verify(topLeft.row() <= bottomRight.row() && topLeft.column() <= bottomRight.column(),
               "a changed range is in order", topLeft);
        verify(bottomRight.row() < m_model->rowCount(parent) &&
                   bottomRight.column() < m_model->columnCount(parent),
               "a changed range lies inside the counts", topLeft);
    }

    QPointer<QAbstractItemModel> m_model;
    Report m_report;
    // The receiver of all the connections: when it is destroyed Qt drops them, so no signal
    // reaches a lambda whose checker is gone.
    QObject m_context;
    Change m_change = Change::None;
    // True during checkAll(), which does nothing when called again meanwhile.
    bool m_walking = false;
    QList<Pending> m_insert;
    QList<Pending> m_remove;
    QList<Kept> m_kept;
};

} // namespace testsupport
