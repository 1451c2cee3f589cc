#include "projects/ui/namecolumnfit.h"

#include <QEvent>
#include <QHeaderView>
#include <QTimer>
#include <QTreeView>

#include <algorithm>

TNameColumnFit::TNameColumnFit(QTreeView *view)
    : QObject(view)
    , m_view(view)
{
    QHeaderView *header = view->header();
    // The name, not the last column, takes what room there is.
    header->setStretchLastSection(false);
    view->viewport()->installEventFilter(this);
    header->viewport()->installEventFilter(this);
    connect(header, &QHeaderView::sectionResized, this, [this](int column) {
        if (m_dragging && !m_fitting)
            m_userSized.insert(column);
    });
    connect(header, &QHeaderView::sectionCountChanged, this, &TNameColumnFit::schedule);
    connect(view, &QTreeView::expanded, this, &TNameColumnFit::schedule);
    connect(view, &QTreeView::collapsed, this, &TNameColumnFit::schedule);
    ModelChanged();
}

void TNameColumnFit::ModelChanged()
{
    QAbstractItemModel *model = m_view ? m_view->model() : nullptr;
    if (!model)
        return;
    // Rows listed or changed may hold a longer size, type or date.
    for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(model, signal, this, &TNameColumnFit::schedule, Qt::UniqueConnection);
    connect(model, &QAbstractItemModel::dataChanged, this, &TNameColumnFit::schedule,
            Qt::UniqueConnection);
    connect(model, &QAbstractItemModel::layoutChanged, this, &TNameColumnFit::schedule,
            Qt::UniqueConnection);
    connect(model, &QAbstractItemModel::modelReset, this, &TNameColumnFit::schedule,
            Qt::UniqueConnection);
    schedule();
}

void TNameColumnFit::LayoutApplied()
{
    if (!m_view)
        return;
    m_layoutApplied = true;
    m_userSized.clear();
    m_stored.clear();
    const QHeaderView *header = m_view->header();
    for (int column = 1; column < header->count(); ++column)
        m_stored.insert(column, header->sectionSize(column));
    schedule();
}

bool TNameColumnFit::eventFilter(QObject *watched, QEvent *event)
{
    if (m_view && watched == m_view->header()->viewport()) {
        // Sizes that change while the header is held are the user's.
        if (event->type() == QEvent::MouseButtonPress ||
            event->type() == QEvent::MouseButtonDblClick)
            m_dragging = true;
        else if (event->type() == QEvent::MouseButtonRelease)
            m_dragging = false;
    } else if (event->type() == QEvent::Resize) {
        schedule();
    }
    return QObject::eventFilter(watched, event);
}

void TNameColumnFit::schedule()
{
    if (m_due)
        return;
    m_due = true;
    QTimer::singleShot(0, this, &TNameColumnFit::fit);
}

void TNameColumnFit::fit()
{
    m_due = false;
    if (!m_view)
        return;
    QHeaderView *header = m_view->header();
    const int room = m_view->viewport()->width();
    if (room <= 0 || header->count() == 0)
        return;
    m_fitting = true;
    // Until a layout is stored the name follows the room; a stored width stays
    // while it leaves the name half the room at least.
    if (!header->isSectionHidden(0) && !m_userSized.contains(0) &&
        (!m_layoutApplied || header->sectionSize(0) < room / 2))
        header->resizeSection(0, room);
    for (int column = 1; column < header->count(); ++column) {
        if (header->isSectionHidden(column) || m_userSized.contains(column))
            continue;
        // The tree's measure of its rows, which its own interface keeps to itself.
        const QAbstractItemView *rows = m_view;
        const int contents =
            std::max(header->sectionSizeHint(column), rows->sizeHintForColumn(column));
        const int width = std::max(contents, m_stored.value(column));
        if (header->sectionSize(column) != width)
            header->resizeSection(column, width);
    }
    m_fitting = false;
}
