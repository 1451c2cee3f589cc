#include "platform/ui/commandicon.h"

#include "platform/ui/iconthemefiles.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QHash>
#include <QIconEngine>
#include <QMutex>
#include <QMutexLocker>
#include <QPainter>
#include <QPaintDevice>
#include <QSet>
#include <QStyle>
#include <QStyleOption>
#include <QSvgRenderer>
#include <QThreadPool>
#include <QWaitCondition>
#include <QtMath>

#include <atomic>
#include <memory>

// Outside any namespace, as the resource's initialiser is declared there.
static void initCommandIconResource()
{
    Q_INIT_RESOURCE(commandicons);
}

namespace {

void ensureResource()
{
    static const bool loaded = [] {
        initCommandIconResource();
        return true;
    }();
    Q_UNUSED(loaded);
}

bool isDrawingName(const QString &name)
{
    return name.startsWith(QLatin1String("velmora-"));
}

QString drawingFile(const QString &name)
{
    return QStringLiteral(":/velmora/icons/%1.svg").arg(name);
}

// A drawing rendered into a box of the given size in device pixels, at its own
// proportions, as Qt renders a drawing file for an icon.
QImage render(QSvgRenderer &drawing, const QSize &box)
{
    QSize device = drawing.defaultSize();
    if (device.isEmpty())
        device = box;
    else
        device.scale(box, Qt::KeepAspectRatio);
    if (device.isEmpty())
        return {};
    QImage image(device, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    drawing.render(&painter, QRectF(QPointF(0, 0), QSizeF(device)));
    return image;
}

// The toolbars' icons, read and drawn on a worker thread while the window is built:
// reading a theme's drawing is most of the cost of a toolbar's first painting. The
// drawings are for one size and scale and for the theme chosen when they were
// asked for; an icon asked for at another, or before its drawing is ready, is read
// by the painting thread as before.
class TIconPrefetch
{
public:
    static TIconPrefetch &instance()
    {
        static TIconPrefetch prefetch;
        return prefetch;
    }

    void start(const QStringList &names, const QSize &size, qreal scale)
    {
        auto batch = std::make_shared<Batch>();
        batch->theme = QIcon::themeName();
        batch->fallback = QIcon::fallbackThemeName();
        batch->device = (QSizeF(size) * scale).toSize();
        batch->scale = scale;
        batch->names = names;
        const QStringList paths = QIcon::themeSearchPaths();
        {
            QMutexLocker lock(&m_mutex);
            // Asked again for the same, as each walk that gives icons asks: the drawings
            // under way stand.
            if (m_batch && !m_batch->cancelled && m_batch->theme == batch->theme &&
                m_batch->fallback == batch->fallback && m_batch->device == batch->device &&
                qFuzzyCompare(m_batch->scale, scale) && m_batch->names == names &&
                m_batch->paths == paths)
                return;
            if (m_batch)
                m_batch->cancelled = true;
            batch->paths = paths;
            m_batch = batch;
        }
        // Ends early when the program does.
        static const bool watching = [this] {
            QObject::connect(qApp, &QCoreApplication::aboutToQuit, qApp, [this] {
                QMutexLocker lock(&m_mutex);
                if (m_batch)
                    m_batch->cancelled = true;
            });
            return true;
        }();
        Q_UNUSED(watching);
        // Looked up as Qt's loader looks up a drawing for this many device pixels.
        const int integerScale = qMax(1, qCeil(scale));
        const int logical = batch->device.width() / integerScale;
        QThreadPool::globalInstance()->start([batch, names, paths, logical, integerScale] {
            // The files first, which is quick: whether an icon has a picture is
            // asked when the toolbars are laid out, before they are painted.
            TIconThemeFiles theme(paths, batch->theme, batch->fallback);
            QHash<QString, QString> files;
            for (const QString &name : names) {
                if (!isDrawingName(name))
                    files.insert(name, theme.Find(name, logical, integerScale));
                else if (const QString file = drawingFile(name); QFile::exists(file))
                    files.insert(name, file);
            }
            {
                QMutexLocker lock(&batch->mutex);
                for (auto it = files.cbegin(); it != files.cend(); ++it)
                    if (!it.value().isEmpty())
                        batch->found.insert(it.key());
            }
            for (const QString &name : names) {
                if (batch->cancelled)
                    break;
                QImage image;
                if (const QString file = files.value(name); !file.isEmpty()) {
                    QSvgRenderer drawing(file);
                    if (drawing.isValid())
                        image = render(drawing, batch->device);
                }
                QMutexLocker lock(&batch->mutex);
                batch->images.insert(name, image);
            }
            QMutexLocker lock(&batch->mutex);
            batch->done = true;
            batch->finished.wakeAll();
        });
    }

    // The drawing made for the name at this size (in device pixels) and scale; null
    // when there is none for them, or it is not ready yet.
    QImage image(const QString &name, const QSize &device, qreal scale) const
    {
        const std::shared_ptr<Batch> batch = answering(name);
        if (!batch || batch->device != device || !qFuzzyCompare(batch->scale, scale))
            return {};
        QMutexLocker lock(&batch->mutex);
        return batch->images.value(name);
    }

    // Whether the name has a picture for the current theme, as far as known yet.
    bool found(const QString &name) const
    {
        const std::shared_ptr<Batch> batch = answering(name);
        if (!batch)
            return false;
        QMutexLocker lock(&batch->mutex);
        return batch->found.contains(name);
    }

    bool wait(int ms)
    {
        const std::shared_ptr<Batch> batch = current();
        if (!batch)
            return false;
        QMutexLocker lock(&batch->mutex);
        if (!batch->done)
            batch->finished.wait(&batch->mutex, QDeadlineTimer(ms));
        return batch->done;
    }

private:
    struct Batch;

    std::shared_ptr<Batch> current() const
    {
        QMutexLocker lock(&m_mutex);
        return m_batch;
    }

    // The batch asked for last, where it speaks for the name: for the theme chosen
    // now, unless the name is one of the program's own drawings.
    std::shared_ptr<Batch> answering(const QString &name) const
    {
        std::shared_ptr<Batch> batch = current();
        if (batch && !isDrawingName(name) &&
            (batch->theme != QIcon::themeName() || batch->fallback != QIcon::fallbackThemeName()))
            return {};
        return batch;
    }

    struct Batch
    {
        QString theme;
        QString fallback;
        QStringList paths;
        QStringList names;
        QSize device;
        qreal scale = 1;
        std::atomic<bool> cancelled = false;
        QMutex mutex;
        QWaitCondition finished;
        bool done = false;
        QSet<QString> found;
        QHash<QString, QImage> images;
    };

    mutable QMutex m_mutex;
    std::shared_ptr<Batch> m_batch;
};

// A command's icon is looked up in the theme, or its drawing read, only when it is
// first drawn or asked about. The window gives a few hundred commands their icons
// while it is built, and only those on the visible toolbars are drawn at once: the
// rest wait until a menu or panel shows them.
class TCommandIconEngine : public QIconEngine
{
public:
    explicit TCommandIconEngine(const QString &name)
        : m_name(name)
    {
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode,
               QIcon::State state) override
    {
        const qreal scale = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        const QSize device = (QSizeF(rect.size()) * scale).toSize();
        if (!isDrawing() && prefetched(device, scale).isNull()) {
            theme().paint(painter, rect, Qt::AlignCenter, mode, state);
            return;
        }
        const QPixmap pixmap = scaledPixmap(device, mode, state, scale);
        if (pixmap.isNull())
            return;
        // Centred in the rectangle, at its own size.
        const QSize size = pixmap.deviceIndependentSize().toSize();
        const QRect target(rect.x() + (rect.width() - size.width()) / 2,
                           rect.y() + (rect.height() - size.height()) / 2, size.width(),
                           size.height());
        painter->drawPixmap(target, pixmap);
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return scaledPixmap(size, mode, state, 1.0);
    }

    // The size is in the device's pixels.
    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override
    {
        if (size.isEmpty())
            return {};
        const QImage ready = prefetched(size, scale);
        if (ready.isNull()) {
            if (!isDrawing())
                return theme().pixmap((QSizeF(size) / scale).toSize(), scale, mode, state);
            if (!drawing().isValid())
                return {};
        }
        const QSize device = ready.isNull() ? actualSize(size, mode, state) : ready.size();
        // Greyed and active pictures follow the palette, a theme's pictures the theme:
        // a new one draws them anew.
        const qint64 palette = QApplication::palette().cacheKey();
        const QString theme = isDrawing() ? QString() : QIcon::themeName();
        if (palette != m_palette || theme != m_themeName) {
            m_pixmaps.clear();
            m_palette = palette;
            m_themeName = theme;
        }
        const quint64 key = (quint64(device.width()) & 0xFFFFF) << 44 |
                            (quint64(device.height()) & 0xFFFFF) << 24 |
                            (quint64(qRound(scale * 100)) & 0xFFFF) << 8 |
                            quint64(mode) << 1 | quint64(state);
        if (const auto found = m_pixmaps.constFind(key); found != m_pixmaps.cend())
            return *found;
        QPixmap pixmap = QPixmap::fromImage(ready.isNull() ? render(drawing(), size) : ready);
        if (mode != QIcon::Normal) {
            QStyleOption option;
            option.palette = QApplication::palette();
            const QPixmap generated =
                QApplication::style()->generatedIconPixmap(mode, pixmap, &option);
            if (!generated.isNull())
                pixmap = generated;
        }
        pixmap.setDevicePixelRatio(scale);
        m_pixmaps.insert(key, pixmap);
        return pixmap;
    }

    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        if (const QImage ready = prefetched(size, 1.0); !ready.isNull())
            return ready.size();
        if (!isDrawing())
            return theme().actualSize(size, mode, state);
        if (!drawing().isValid())
            return {};
        QSize natural = drawing().defaultSize();
        if (natural.isEmpty())
            return size;
        natural.scale(size, Qt::KeepAspectRatio);
        return natural;
    }

    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        // A drawing scales to any size.
        return isDrawing() ? QList<QSize>() : theme().availableSizes(mode, state);
    }

    QString iconName() override { return isDrawing() ? QString() : theme().name(); }

    bool isNull() override
    {
        // Found ahead for the toolbars: there is a picture.
        if (TIconPrefetch::instance().found(m_name))
            return false;
        return isDrawing() ? !drawing().isValid() : theme().isNull();
    }

    QString key() const override { return QStringLiteral("velmora-command"); }

    QIconEngine *clone() const override { return new TCommandIconEngine(*this); }

private:
    bool isDrawing() const { return isDrawingName(m_name); }

    QImage prefetched(const QSize &device, qreal scale) const
    {
        return TIconPrefetch::instance().image(m_name, device, scale);
    }

    // The theme's icon; it follows the theme when that changes.
    QIcon &theme()
    {
        if (!m_theme)
            m_theme = std::make_shared<QIcon>(QIcon::fromTheme(m_name));
        return *m_theme;
    }

    // The drawing, read once for every size and state.
    QSvgRenderer &drawing()
    {
        if (!m_drawing)
            m_drawing = std::make_shared<QSvgRenderer>(drawingFile(m_name));
        return *m_drawing;
    }

    QString m_name;
    std::shared_ptr<QIcon> m_theme;
    std::shared_ptr<QSvgRenderer> m_drawing;
    // The pictures drawn, by size, scale, mode and state.
    QHash<quint64, QPixmap> m_pixmaps;
    qint64 m_palette = 0;
    QString m_themeName;
};

} // namespace

QIcon CommandIcon(const QString &name)
{
    if (name.isEmpty())
        return {};
    ensureResource();
    return QIcon(new TCommandIconEngine(name));
}

void PrefetchCommandIcons(const QStringList &names, const QSize &size, qreal scale)
{
    ensureResource();
    TIconPrefetch::instance().start(names, size, scale);
}

bool WaitForPrefetchedCommandIcons(int ms)
{
    return TIconPrefetch::instance().wait(ms);
}
