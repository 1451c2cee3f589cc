/*
 * Turns the file nodes handed over by EnumUserItems into a tree of files and comments, and narrows
 * that tree by kind and text. Reload refills m_nodes, adds the rows through addRow and ends in
 * applyFilter, which either hides rows by kind or fills one search row with copies of the matches.
 * A row holds no node itself, just its position in m_nodes and an index inside that node, so rows
 * and list have to be emptied and refilled together. RequestReload puts a rebuild off until a
 * timer runs out or the panel is shown.
 */
#include "projects/ui/frmprojecttodobug.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// Each row knows its node (by position in the panel's list) and its index there.
constexpr int kNodeRole = Qt::UserRole;
constexpr int kIndexRole = Qt::UserRole + 1;
} // namespace

TfrmProjectTodoBug::TfrmProjectTodoBug(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmProjectTodoBugPanel"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    vst = new QTreeWidget(this);
    vst->setObjectName(QStringLiteral("vst"));
    vst->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Type"), QStringLiteral("Line")});
    vst->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    layout->addWidget(vst);
    auto *bottom = new QHBoxLayout;
    edtFilter = new QLineEdit(this);
    edtFilter->setObjectName(QStringLiteral("edtFilter"));
    btnReload = new QPushButton(QStringLiteral("&Reload"), this);
    bottom->addWidget(edtFilter);
    bottom->addWidget(btnReload);
    layout->addLayout(bottom);

    tmrDelayedFilter.setSingleShot(true);
    tmrDelayedFilter.setInterval(250);
    tmrPendReload.setSingleShot(true);
    tmrPendReload.setInterval(3000);
    // Typing is taken up at most once per 250 ms, with the text of that moment.
    connect(edtFilter, &QLineEdit::textChanged, this, [this] {
        // A running timer is left alone rather than restarted, so steady typing cannot keep
        // pushing the update back.
        if (!tmrDelayedFilter.isActive())
            tmrDelayedFilter.start();
    });
    connect(&tmrDelayedFilter, &QTimer::timeout, this,
            [this] { SetFilterText(edtFilter->text()); });
    connect(&tmrPendReload, &QTimer::timeout, this, &TfrmProjectTodoBug::Reload);
    connect(btnReload, &QPushButton::clicked, this, &TfrmProjectTodoBug::Reload);
    connect(vst, &QTreeWidget::itemActivated, this, &TfrmProjectTodoBug::openRow);
}

void TfrmProjectTodoBug::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // What the parses asked for while it was hidden, or all of it at its first showing, is
    // rebuilt as it shows: the user opened it to look now, and no burst of parses is left
    // to wait for.
    if (ReloadPending || ReloadCount == 0)
        Reload();
}

void TfrmProjectTodoBug::RequestReload()
{
    // Here start() does restart a running timer, so a burst of requests ends in one rebuild 3 s
    // after the last of them. While hidden, only the flag is set, and showEvent acts on it.
    if (isVisible())
        tmrPendReload.start();
    else
        ReloadPending = true;
}

QTreeWidgetItem *TfrmProjectTodoBug::addRow(QTreeWidgetItem *parent, const IFileItemsNode &node,
                                            int index)
{
    auto *row = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(vst);
    row->setText(0, node->GetText(index));
    // Index 0 is the file's own row and comments count from 1, so row 3 reads GetItem(2). The file
    // row leaves type and line blank.
    if (index > 0) {
        const TProjectItemEntry entry = node->GetItem(index - 1);
        row->setText(1, TFileItemsNode::KindName(entry.Kind));
        row->setText(2, QString::number(entry.Y));
    }
    // The node must already be in m_nodes. Otherwise indexOf gives -1, which mayShow lets through
    // and openRow ignores.
    row->setData(0, kNodeRole, int(m_nodes.indexOf(node)));
    row->setData(0, kIndexRole, index);
    return row;
}

void TfrmProjectTodoBug::Reload()
{
    ReloadPending = false;
    tmrPendReload.stop();
    ++ReloadCount;
    vst->setUpdatesEnabled(false);
    m_state.SaveState(vst, {});
    // The filter is set aside and applied empty, so that applyFilter deletes the search row and
    // resets m_searchRoot. vst->clear() would delete that item too, but leave the pointer
    // dangling.
    const QString filter = m_filter;
    m_filter.clear();
    applyFilter();
    vst->clear();
    m_nodes.clear();
    if (EnumUserItems)
        EnumUserItems([this](const IFileItemsNode &node) {
            m_nodes.append(node);
            QTreeWidgetItem *file = addRow(nullptr, node, 0);
            for (int i = 1; i <= node->GetChildCount(0); ++i)
                addRow(file, node, i);
        });
    // Sorted before the filter returns: applyFilter then puts the search row at position 0, above
    // the sorted files.
    vst->sortItems(0, Qt::AscendingOrder);
    m_filter = filter;
    applyFilter();
    m_state.RestoreState(vst, {});
    vst->setUpdatesEnabled(true);
}

bool TfrmProjectTodoBug::mayShow(const QTreeWidgetItem *item) const
{
    // A missing role converts to 0 and would pass for the first node, hence the separate isValid
    // test.
    const int node = item->data(0, kNodeRole).toInt();
    if (!item->data(0, kNodeRole).isValid() || node < 0 || node >= m_nodes.size())
        return true;
    return m_nodes[node]->HasItems(item->data(0, kIndexRole).toInt(), m_kinds);
}

void TfrmProjectTodoBug::SetKinds(unsigned kinds)
{
    if (kinds == m_kinds)
        return;
    m_kinds = kinds;
    setWindowTitle(kinds == 1   ? QStringLiteral("Project Todo")
                   : kinds == 2 ? QStringLiteral("Project Bug")
                                : QStringLiteral("Project Todo & Bug"));
    m_state.SaveState(vst, {});
    applyFilter();
    m_state.RestoreState(vst, {});
}

void TfrmProjectTodoBug::SetFilterText(const QString &text)
{
    // Drops a typed update still waiting, which could otherwise replace the text set here up to
    // 250 ms later.
    tmrDelayedFilter.stop();
    if (text == m_filter)
        return;
    m_filter = text;
    applyFilter();
}

void TfrmProjectTodoBug::applyFilter()
{
    const bool active = !m_filter.isEmpty();
    if (!active) {
        // Deleting the item also takes it out of the tree, along with its copies.
        delete m_searchRoot;
        m_searchRoot = nullptr;
    } else {
        if (!m_searchRoot) {
            m_searchRoot = new QTreeWidgetItem;
            vst->insertTopLevelItem(0, m_searchRoot);
        }
        qDeleteAll(m_searchRoot->takeChildren());
        m_searchRoot->setText(0, QStringLiteral("Search for \"%1\"").arg(m_filter));
    }
    const QString upper = m_filter.toUpper();
    // With a text, a matching row is copied and its children are still walked. A comment that
    // matches under a matching file therefore shows twice, below the file's copy and on its own.
    // Without a text, the walk resets the hidden state of each row, which also brings back the
    // files hidden by a search.
    std::function<void(QTreeWidgetItem *)> walk = [&](QTreeWidgetItem *row) {
        if (active) {
            if (row->text(0).toUpper().contains(upper) && mayShow(row)) {
                // The copy keeps its direct children whatever their kind.
                QTreeWidgetItem *copy = row->clone();
                qDeleteAll(copy->takeChildren());
                for (int i = 0; i < row->childCount(); ++i)
                    copy->addChild(row->child(i)->clone());
                m_searchRoot->addChild(copy);
            }
        } else {
            row->setHidden(!mayShow(row));
        }
        for (int i = 0; i < row->childCount(); ++i)
            walk(row->child(i));
    };
    for (int i = 0; i < vst->topLevelItemCount(); ++i) {
        QTreeWidgetItem *top = vst->topLevelItem(i);
        if (top == m_searchRoot)
            continue;
        walk(top);
        if (active)
            top->setHidden(true);
    }
    if (m_searchRoot)
        m_searchRoot->setExpanded(true);
}

void TfrmProjectTodoBug::openRow(QTreeWidgetItem *item)
{
    if (!item || !item->data(0, kNodeRole).isValid() || !OnOpen)
        return;
    // clone() copies the roles as well, so a row under the search row opens the same place as its
    // original.
    const int node = item->data(0, kNodeRole).toInt();
    if (node < 0 || node >= m_nodes.size())
        return;
    const int index = item->data(0, kIndexRole).toInt();
    OnOpen(m_nodes[node]->GetFileName(), index > 0 ? m_nodes[node]->GetItem(index - 1).Y : 0);
}
