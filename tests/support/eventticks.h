#pragma once

// Counts how often the event loop served a 10 ms timer, for tests that the
// window's thread keeps serving its events while something slow is in hand.

#include <QObject>
#include <QTimer>

namespace testsupport {

class EventTicks
{
public:
    EventTicks()
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { ++m_ticks; });
        m_timer.start(10);
    }
    int Ticks() const { return m_ticks; }

private:
    QTimer m_timer;
    int m_ticks = 0;
};

} // namespace testsupport
