/*
 * Draws a title bar as a child widget of the document and a border in the document's layout
 * margins, both through the current style. Of finds or makes the frame, which stays hidden until
 * SetFramed shows it and opens the margins. Painting, hit testing and PartRect all start from
 * initTitleBar, so a click meets the parts as drawn. A press stores its part in m_pressed, which
 * decides whether moves drag the document and whether the release calls a button's callback.
 */
#include "app/ui/documentframe.h"

#include <QEvent>
#include <QLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QStylePainter>

TDocumentFrame *TDocumentFrame::Of(QWidget *document)
{
    // Only direct children count, so the frame of a document nested deeper is not taken for this
    // one's.
    if (auto *frame = document->findChild<TDocumentFrame *>(QString(), Qt::FindDirectChildrenOnly))
        return frame;
    return new TDocumentFrame(document);
}

TDocumentFrame::TDocumentFrame(QWidget *document)
    : QWidget(document)
    , m_document(document)
{
    setObjectName(QStringLiteral("DocumentFrame"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // With another kind of layout, or none yet, the frame stays an unplaced child until SetFramed
    // finds a box layout.
    if (auto *layout = qobject_cast<QBoxLayout *>(document->layout()))
        layout->insertWidget(0, this);
    document->installEventFilter(this);
    hide();
}

int TDocumentFrame::borderWidth() const
{
    // A style that reports 0 or 1 still gets a border of 2 pixels; a reported 4 stays 4.
    return std::max(2, style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, this));
}

void TDocumentFrame::SetFramed(bool framed)
{
    if (framed == m_framed)
        return;
    m_framed = framed;
    // Above whatever the document put at its top since (its toolbar may move).
    if (auto *layout = qobject_cast<QBoxLayout *>(m_document->layout());
        framed && layout && layout->indexOf(this) != 0) {
        layout->removeWidget(this);
        layout->insertWidget(0, this);
    }
    setVisible(framed);
    // The margins are the only room the border has; at 0 the content reaches the document's edges
    // again.
    const int border = framed ? borderWidth() : 0;
    if (QLayout *layout = m_document->layout())
        layout->setContentsMargins(border, border, border, border);
    m_document->update();
}

void TDocumentFrame::SetActive(bool active)
{
    if (active == m_active)
        return;
    m_active = active;
    update();
    // The border is painted on the document, not on this widget, so both need a repaint.
    m_document->update();
}

void TDocumentFrame::initTitleBar(QStyleOptionTitleBar *option) const
{
    option->initFrom(this);
    option->text = m_document->windowTitle();
    option->titleBarFlags =
        Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint;
    option->subControls =
        QStyle::SC_TitleBarLabel | QStyle::SC_TitleBarMaxButton | QStyle::SC_TitleBarCloseButton;
    option->activeSubControls = QStyle::SC_None;
    // initFrom takes the active state from the top-level window, which says nothing about the
    // document in front, so both branches set state and palette group themselves.
    if (m_active) {
        option->state |= QStyle::State_Active;
        option->titleBarState = Qt::WindowActive;
        option->palette.setCurrentColorGroup(QPalette::Active);
    } else {
        option->state &= ~QStyle::State_Active;
        option->titleBarState = Qt::WindowNoState;
        option->palette.setCurrentColorGroup(QPalette::Inactive);
    }
}

QRect TDocumentFrame::PartRect(int subControl) const
{
    QStyleOptionTitleBar option;
    initTitleBar(&option);
    return style()->subControlRect(QStyle::CC_TitleBar, &option, QStyle::SubControl(subControl),
                                   this);
}

QSize TDocumentFrame::sizeHint() const
{
    QStyleOptionTitleBar option;
    initTitleBar(&option);
    const int height = style()->pixelMetric(QStyle::PM_TitleBarHeight, &option, this);
    // With a style height of 20 and a font height of 16 the bar is 22 high, so the title fits.
    // minimumSizeHint returns the same size, which makes 100 the least width too.
    return {100, std::max(height, fontMetrics().height() + 6)};
}

void TDocumentFrame::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionTitleBar option;
    initTitleBar(&option);
    painter.drawComplexControl(QStyle::CC_TitleBar, option);
}

bool TDocumentFrame::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_document) {
        if (event->type() == QEvent::WindowTitleChange) {
            update();
        } else if (event->type() == QEvent::Paint && m_framed) {
            // The border in the margin the document's layout leaves free.
            QPainter painter(m_document);
            QStyleOptionFrame option;
            option.initFrom(m_document);
            option.rect = m_document->rect();
            option.lineWidth = borderWidth();
            option.state |= m_active ? QStyle::State_Active : QStyle::State_None;
            m_document->style()->drawPrimitive(QStyle::PE_FrameWindow, &option, &painter,
                                               m_document);
        }
    }
    // The base returns false, so the document still handles the event itself and its own painting
    // comes on top of the border.
    return QWidget::eventFilter(watched, event);
}

void TDocumentFrame::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    QStyleOptionTitleBar option;
    initTitleBar(&option);
    m_pressed = style()->hitTestComplexControl(QStyle::CC_TitleBar, &option,
                                               event->position().toPoint(), this);
    // Everything but the two buttons counts as the title and can start a drag; the buttons wait
    // for the release.
    if (m_pressed != QStyle::SC_TitleBarMaxButton && m_pressed != QStyle::SC_TitleBarCloseButton) {
        m_pressed = QStyle::SC_TitleBarLabel;
        // Global coordinates are needed because the frame moves along with the document, which
        // would shift local ones during the drag.
        m_dragFrom = event->globalPosition().toPoint();
        m_document->raise();
        if (OnActivate)
            OnActivate();
    }
    event->accept();
}

void TDocumentFrame::mouseMoveEvent(QMouseEvent *event)
{
    if (m_pressed != QStyle::SC_TitleBarLabel || !(event->buttons() & Qt::LeftButton))
        return QWidget::mouseMoveEvent(event);
    // The document moves inside the page area as a window is dragged by its title.
    const QPoint now = event->globalPosition().toPoint();
    m_document->move(m_document->pos() + (now - m_dragFrom));
    // Each move counts from the last one: 500 to 510 shifts the document by 10, and the next step
    // starts at 510.
    m_dragFrom = now;
    event->accept();
}

void TDocumentFrame::mouseReleaseEvent(QMouseEvent *event)
{
    const int pressed = m_pressed;
    // Cleared before any return, so no later move can take an old press for a drag.
    m_pressed = 0;
    if (event->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(event);
    QStyleOptionTitleBar option;
    initTitleBar(&option);
    const int released = style()->hitTestComplexControl(QStyle::CC_TitleBar, &option,
                                                        event->position().toPoint(), this);
    event->accept();
    // Sliding off a button before letting go cancels the click.
    if (released != pressed)
        return;
    if (released == QStyle::SC_TitleBarMaxButton && OnMaximize)
        OnMaximize();
    else if (released == QStyle::SC_TitleBarCloseButton && OnClose)
        OnClose();
}

void TDocumentFrame::mouseDoubleClickEvent(QMouseEvent *event)
{
    QStyleOptionTitleBar option;
    initTitleBar(&option);
    const int part = style()->hitTestComplexControl(QStyle::CC_TitleBar, &option,
                                                    event->position().toPoint(), this);
    if (event->button() == Qt::LeftButton && part != QStyle::SC_TitleBarMaxButton &&
        part != QStyle::SC_TitleBarCloseButton && OnMaximize) {
        OnMaximize();
        event->accept();
        return;
    }
    // The base handler passes a double click on to mousePressEvent, so a quick second click on a
    // button still counts as a press.
    QWidget::mouseDoubleClickEvent(event);
}
