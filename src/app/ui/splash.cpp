#include "app/ui/splash.h"

#include <QEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

namespace {
// Ends a wait once its window is on the screen.
class TExposedWait : public QObject
{
public:
    TExposedWait(QWindow *window, QEventLoop &loop)
        : m_window(window)
        , m_loop(loop)
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Seen before the window handles it: the check comes after.
        if (watched == m_window && event->type() == QEvent::Expose)
            QTimer::singleShot(0, &m_loop, [this] {
                if (m_window->isExposed())
                    m_loop.quit();
            });
        return false;
    }

private:
    QWindow *m_window;
    QEventLoop &m_loop;
};
} // namespace

TSplash::TSplash(bool portable, QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("Splash"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    pal.setColor(QPalette::WindowText, QColor(0x33, 0x33, 0x33));
    setPalette(pal);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 96, 24, 16);
    layout->addStretch();
    auto *version = new QLabel(QStringLiteral("8.1.2"), this);
    version->setObjectName(QStringLiteral("lblVersion"));
    version->setAlignment(Qt::AlignRight);
    layout->addWidget(version);
    auto *edition = new QLabel(portable ? QStringLiteral("portable edition") : QString(), this);
    edition->setObjectName(QStringLiteral("lblEdition"));
    edition->setAlignment(Qt::AlignRight);
    layout->addWidget(edition);

    resize(420, 220);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(),
                                        screen->availableGeometry()));
}

void TSplash::Show()
{
    show();
    // The request to map the window goes out now, not when the program next waits
    // for events.
    QGuiApplication::sync();
}

void TSplash::WaitPainted(int timeoutMs)
{
    QWindow *window = windowHandle();
    if (window && !window->isExposed()) {
        // The window system's events, the listeners made before the splash (hand-overs
        // from a second start, termination) and what the caller has posted run here;
        // the user's input waits for the main window.
        QEventLoop loop;
        TExposedWait exposed(window, loop);
        QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    repaint();
}

void TSplash::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && !isActiveWindow() && isVisible())
        close();
}

void TSplash::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    // The picture: the program's name over a band in its colour.
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRect band(0, 0, width(), 80);
    p.fillRect(band, QColor(0x2b, 0x57, 0x97));
    QFont f = font();
    f.setPointSize(f.pointSize() * 2);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(band.adjusted(24, 0, -24, 0), Qt::AlignVCenter | Qt::AlignLeft,
               QStringLiteral("Velmora 8"));
}
