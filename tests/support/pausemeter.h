#pragma once

// The longest time the event loop went without serving a 10 ms timer, for tests
// that the window's thread never waits on something slow.

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

namespace testsupport {

class PauseMeter
{
public:
    PauseMeter()
    {
        m_since.start();
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (!m_clock.isValid()) {
                m_clock.start();
                return;
            }
            ++m_ticks;
            const qint64 gap = m_clock.restart();
            if (gap > m_longest) {
                m_longest = gap;
                m_at = m_since.elapsed();
            }
        });
        m_timer.start(10);
    }
    qint64 Longest() const { return m_longest; }
    // How many times the timer was served.
    int Ticks() const { return m_ticks; }
    // When the longest pause ended, in ms after the meter started.
    qint64 At() const { return m_at; }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    QElapsedTimer m_since;
    qint64 m_longest = 0;
    qint64 m_at = 0;
    int m_ticks = 0;
};

} // namespace testsupport
