/*
 * Shows the value of one expression in a frameless tooltip window sized to its rows. Evaluate
 * clears the tip, stores the point and the expression, and sends the question, keeping the
 * returned number in TransactionId. ShowResult then turns a property into tree rows, sizes the
 * window and shows it, so it relies on the point and expression that Evaluate stored. However the
 * tip gets hidden, it ends in Reset, which empties the rows and puts the number back to -1.
 */
#include "debugger/ui/frmxdebugevaluatetip.h"

#include "debugger/ui/xdebugpropertytree.h"
#include "debugger/xdebugsessions.h"
#include "debugger/xdebugwatcheslist.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QHeaderView>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
constexpr int NameLimit = 50;

// Long names are cut for display only; the row keeps the whole name.
class TipDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QString displayText(const QVariant &value, const QLocale &locale) const override
    {
        const QString text = QStyledItemDelegate::displayText(value, locale);
        // A name of 50 characters is drawn whole; one of 51 is drawn as its first 50 and three
        // dots.
        return text.size() > NameLimit ? text.left(NameLimit) + QStringLiteral("...") : text;
    }
};

// Counts the row itself and, through expanded rows only, its descendants. An expanded row with
// three collapsed children gives 4; collapsed, it gives 1 whatever lies below.
int visibleRows(const QTreeWidgetItem *row)
{
    int n = 1;
    if (row->isExpanded())
        for (int i = 0; i < row->childCount(); ++i)
            n += visibleRows(row->child(i));
    return n;
}
} // namespace

TfrmXdebugEvaluateTip::TfrmXdebugEvaluateTip(TXdebugSessions *sessions, QWidget *parent)
    : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , m_sessions(sessions)
{
    setObjectName(QStringLiteral("frmXdebugEvaluateTip"));
    setWindowTitle(QStringLiteral("Evaluate hint"));
    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("VT"));
    m_tree->setHeaderHidden(true);
    m_tree->setColumnCount(3);
    m_tree->setColumnWidth(0, 100);
    m_tree->setColumnWidth(1, 80);
    m_tree->setColumnWidth(2, 211);
    // A view does not own its delegate, so the tree is made its parent. Only the name column gets
    // it; values are drawn uncut.
    m_tree->setItemDelegateForColumn(0, new TipDelegate(m_tree));
    // The window is sized to its rows: the tree's own minimum (room for its scroll
    // bars) would keep a one-row tip several rows high.
    m_tree->setMinimumSize(1, 1);
    QPalette palette = m_tree->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::ToolTipBase));
    palette.setColor(QPalette::Text, palette.color(QPalette::ToolTipText));
    m_tree->setPalette(palette);
    m_tree->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tree);
    auto *add = new QAction(QStringLiteral("Add watch"), this);
    connect(add, &QAction::triggered, this, [this] {
        if (QTreeWidgetItem *row = m_tree->currentItem(); row && m_sessions)
            m_sessions->Watches()->AddExpression(row->text(0));
    });
    auto *separator = new QAction(this);
    separator->setSeparator(true);
    auto *copy = new QAction(QStringLiteral("Copy"), this);
    copy->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    copy->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(copy, &QAction::triggered, this,
            [this] { QApplication::clipboard()->setText(PropertyRowText(m_tree->currentItem())); });
    m_tree->addActions({add, separator, copy});
    // Opening or closing a branch changes the number of visible rows, so the window is measured
    // again.
    connect(m_tree, &QTreeWidget::itemExpanded, this, &TfrmXdebugEvaluateTip::AdjustSize);
    connect(m_tree, &QTreeWidget::itemCollapsed, this, &TfrmXdebugEvaluateTip::AdjustSize);
}

void TfrmXdebugEvaluateTip::Evaluate(const QString &expression, QPoint screenPoint)
{
    // Must come first, as it clears the fields set below. With an empty expression or no sessions
    // the number stays -1 and the tip stays hidden.
    Reset();
    m_point = screenPoint;
    Expression = expression;
    if (!expression.isEmpty() && m_sessions)
        TransactionId = m_sessions->Evaluate(expression, true);
}

void TfrmXdebugEvaluateTip::ShowResult(const TXMLPropertyType &property)
{
    m_tree->setUpdatesEnabled(false);
    m_tree->clear();
    if (!property.IsNull()) {
        QTreeWidgetItem *row = AddPropertyNode(m_tree, nullptr, property);
        // The asked expression replaces the property's own name, so "Add watch" on the top row
        // adds what was asked.
        row->setText(0, Expression);
        row->setExpanded(true);
    } else {
        auto *row = new QTreeWidgetItem(m_tree);
        row->setText(0, QStringLiteral("<cannot evaluate expression>"));
    }
    m_tree->setUpdatesEnabled(true);
    AdjustSize();
    show();
}

void TfrmXdebugEvaluateTip::AdjustSize()
{
    int n = 0;
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i)
        n += visibleRows(m_tree->topLevelItem(i));
    // Each column as wide as its widest text over the visible rows, as the tree draws
    // it (margins, the branch indentation, the cut names).
    // The last column fills the rest of the tip, once measured.
    int widths[3] = {0, 0, 0};
    // A stretched last column would report the space it fills instead of the width of its text.
    m_tree->header()->setStretchLastSection(false);
    for (int c = 0; c < 3; ++c) {
        m_tree->resizeColumnToContents(c);
        widths[c] = m_tree->columnWidth(c);
    }
    m_tree->header()->setStretchLastSection(true);
    QTreeWidgetItem *top = m_tree->topLevelItem(0);
    // An empty tree has no row to measure, so the font height plus 4 is used, at least 16.
    const int rowHeight =
        top ? m_tree->sizeHintForRow(0) : std::max(m_tree->fontMetrics().height() + 4, 16);
    QScreen *screen = QGuiApplication::screenAt(m_point);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect work = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    // Four row heights are added as slack, capped at the full screen width. Columns of 100, 60 and
    // 140 with rows of 20 give 300 + 80 = 380.
    const int width = std::min(widths[0] + widths[1] + widths[2] + 4 * rowHeight,
                               screen ? screen->geometry().width() : 1024);
    // Between one and eight rows high, plus the frame above and below. Twelve visible rows of 20
    // with a frame of 1 give 8 * 20 + 2 = 162; the rest is scrolled.
    const int height = std::min(8, std::max(n, 1)) * rowHeight + 2 * m_tree->frameWidth();
    QRect rect(m_point, QSize(width, height));
    // The tip never leaves the work area; a cut width gets room for a scroll bar.
    QRect shown = rect.intersected(work);
    // A point wholly outside the work area, such as over a task bar, leaves nothing to show, so
    // the tip moves to the area's top left corner.
    if (shown.isEmpty())
        shown = QRect(work.topLeft(), rect.size()).intersected(work);
    // QRect::bottom() is the last row inside the rectangle, hence the + 1 when taking the height
    // left below the tip.
    if (shown.width() < width)
        shown.setHeight(std::min(shown.height() + style()->pixelMetric(QStyle::PM_ScrollBarExtent),
                                 work.bottom() - shown.top() + 1));
    setGeometry(shown);
}

void TfrmXdebugEvaluateTip::Reset()
{
    // hide() on a visible tip runs hideEvent, which calls Reset again; the flag ends that inner
    // call at once.
    if (m_resetting)
        return;
    m_resetting = true;
    hide();
    m_tree->clear();
    TransactionId = -1;
    Expression.clear();
    m_resetting = false;
}

void TfrmXdebugEvaluateTip::HideIfMouseOutside()
{
    // The tree's rectangle in screen coordinates, to match the cursor position. A tip that is not
    // visible is reset too, so a question still waiting loses its number.
    const QRect area(m_tree->mapToGlobal(QPoint(0, 0)), m_tree->size());
    if (!isVisible() || !area.contains(QCursor::pos()))
        Reset();
}

void TfrmXdebugEvaluateTip::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    Reset();
}

bool TfrmXdebugEvaluateTip::event(QEvent *event)
{
    // Hiding is enough here, since hideEvent does the clearing.
    if (event->type() == QEvent::WindowDeactivate && isVisible())
        hide();
    return QWidget::event(event);
}
