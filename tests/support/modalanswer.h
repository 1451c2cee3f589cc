#pragma once

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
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

// Chooses path in a file dialog and accepts it, as typing the name and pressing Enter does.
// QFileDialog::selectFile leaves the name field alone while that field has the focus, so
// whether it took would depend on when the dialog was activated; the name is typed instead.
inline void chooseFile(QFileDialog *dialog, const QString &path)
{
    dialog->selectFile(path);
    if (auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
        name->setText(path);
    QMetaObject::invokeMethod(dialog, "accept");
}

} // namespace testsupport
