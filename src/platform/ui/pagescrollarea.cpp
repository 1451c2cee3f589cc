#include "platform/ui/pagescrollarea.h"

TPageScrollArea::TPageScrollArea(QWidget *page, QWidget *parent)
    : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setWidget(page);
}

QSize TPageScrollArea::sizeHint() const
{
    // A scroll area keeps its wish within a few dozen lines; the page's is whole.
    const QMargins frame = contentsMargins();
    const QSize page = widget() ? widget()->sizeHint() : QSize();
    return page + QSize(frame.left() + frame.right(), frame.top() + frame.bottom());
}
