#pragma once

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

namespace testsupport {

// Answers the next modal window of type T when it shows. It is polled, because the
// window may come only after work on another thread; count says how often it came.
template <class T> class ModalAnswer
{
public:
    explicit ModalAnswer(std::function<void(T *)> f)
        : m_timer(new QTimer)
    {
        QObject::connect(m_timer.get(), &QTimer::timeout, [this, f] {
            auto *w = qobject_cast<T *>(QApplication::activeModalWidget());
            if (!w || w == m_last)
                return;
            m_last = w;
            m_timer->stop();
            ++count;
            f(w);
        });
        m_timer->start(20);
    }
    int count = 0;

private:
    std::unique_ptr<QTimer> m_timer;
    QPointer<T> m_last;
};

} // namespace testsupport
