#pragma once

// Counts the layout requests a widget receives: each is a layout of the widget and
// of everything in it, which a test may want not to happen for a small change.

#include <QEvent>
#include <QObject>

namespace testsupport {

class LayoutRequests : public QObject
{
public:
    explicit LayoutRequests(QObject *watched) { watched->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::LayoutRequest)
            ++count;
        return false;
    }
};

} // namespace testsupport
