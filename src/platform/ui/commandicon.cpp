#include "platform/ui/commandicon.h"

#include <QApplication>
#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QPaintDevice>
#include <QStyle>
#include <QStyleOption>
#include <QSvgRenderer>

#include <memory>

// Outside any namespace, as the resource's initialiser is declared there.
static void initCommandIconResource()
{
    Q_INIT_RESOURCE(commandicons);
}

namespace {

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
        if (!isDrawing()) {
            theme().paint(painter, rect, Qt::AlignCenter, mode, state);
            return;
        }
        const qreal scale = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        const QPixmap pixmap =
            scaledPixmap((QSizeF(rect.size()) * scale).toSize(), mode, state, scale);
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
        if (!isDrawing())
            return theme().pixmap((QSizeF(size) / scale).toSize(), scale, mode, state);
        if (!drawing().isValid() || size.isEmpty())
            return {};
        const QSize device = actualSize(size, mode, state);
        // Greyed and active pictures follow the palette: a new one draws them anew.
        if (const qint64 palette = QApplication::palette().cacheKey(); palette != m_palette) {
            m_pixmaps.clear();
            m_palette = palette;
        }
        const quint64 key = (quint64(device.width()) & 0xFFFFF) << 44 |
                            (quint64(device.height()) & 0xFFFFF) << 24 |
                            (quint64(qRound(scale * 100)) & 0xFFFF) << 8 |
                            quint64(mode) << 1 | quint64(state);
        if (const auto found = m_pixmaps.constFind(key); found != m_pixmaps.cend())
            return *found;
        QImage image(device, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter painter(&image);
            drawing().render(&painter, QRectF(QPointF(0, 0), QSizeF(device)));
        }
        QPixmap pixmap = QPixmap::fromImage(image);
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

    bool isNull() override { return isDrawing() ? !drawing().isValid() : theme().isNull(); }

    QString key() const override { return QStringLiteral("velmora-command"); }

    QIconEngine *clone() const override { return new TCommandIconEngine(*this); }

private:
    bool isDrawing() const { return m_name.startsWith(QLatin1String("velmora-")); }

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
            m_drawing = std::make_shared<QSvgRenderer>(
                QStringLiteral(":/velmora/icons/%1.svg").arg(m_name));
        return *m_drawing;
    }

    QString m_name;
    std::shared_ptr<QIcon> m_theme;
    std::shared_ptr<QSvgRenderer> m_drawing;
    // The pictures drawn, by size, scale, mode and state.
    QHash<quint64, QPixmap> m_pixmaps;
    qint64 m_palette = 0;
};

} // namespace

QIcon CommandIcon(const QString &name)
{
    if (name.isEmpty())
        return {};
    static const bool loaded = [] {
        initCommandIconResource();
        return true;
    }();
    Q_UNUSED(loaded);
    return QIcon(new TCommandIconEngine(name));
}
