/*
 * Renders SVG files into square pixmaps at a given device pixel ratio. pixmap() asks the
 * application-wide QPixmapCache first; on a miss it renders the named icon in one tint, flips it
 * if the layout direction calls for that, and stores the result. artwork() uses the same rendering
 * without a tint and does not go through the cache.
 */
#include "widgets/Icons.h"

#include <QImage>
#include <QPainter>
#include <QPixmapCache>
#include <QSvgRenderer>

#include <optional>

namespace veskar {
namespace {

// The SVG file drawn into a square pixmap; with a tint, every drawn pixel takes that colour.
QPixmap rendered(const QString& path, int size, qreal devicePixelRatio, const std::optional<QColor>& tint)
{
    QSvgRenderer renderer(path);
    // The size is in logical pixels: 20 at a ratio of 2.0 gives a pixmap of 40 by 40.
    QPixmap pm(QSize(size, size) * devicePixelRatio);
    pm.fill(Qt::transparent);
    {
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        renderer.render(&p, QRectF(QPointF(0, 0), pm.size()));
        if (tint) {
            // SourceIn keeps the alpha already drawn and replaces only the colour, so soft edges
            // stay soft; the fill must therefore follow the render.
            p.setCompositionMode(QPainter::CompositionMode_SourceIn);
            p.fillRect(pm.rect(), *tint);
        }
    }
    // Set only after painting: until then the painter works in device pixels, which is what the
    // target rectangle from pm.size() is measured in.
    pm.setDevicePixelRatio(devicePixelRatio);
    return pm;
}

}  // namespace

bool Icons::followsReadingDirection(const QString& name)
{
    return name == QLatin1String("back") || name == QLatin1String("chevron") || name == QLatin1String("login");
}

QPixmap Icons::pixmap(const QString& name, const QColor& color, int size, qreal devicePixelRatio,
    Qt::LayoutDirection direction)
{
    // Components draw their icons in every paint; each icon, colour, size and direction is
    // rendered once.
    const bool mirrored = direction == Qt::RightToLeft && followsReadingDirection(name);
    const QString key = QStringLiteral("veskar-icon:%1:%2:%3:%4%5")
                            .arg(name)
                            .arg(quint64(color.rgba64()), 0, 16)
                            .arg(size)
                            .arg(devicePixelRatio)
                            .arg(mirrored ? QStringLiteral(":mirrored") : QString());
    QPixmap pm;
    if (QPixmapCache::find(key, &pm))
        return pm;
    pm = rendered(path(name), size, devicePixelRatio, color);
    if (mirrored) {
        QImage image = pm.toImage().mirrored(true, false);
        image.setDevicePixelRatio(devicePixelRatio);
        pm = QPixmap::fromImage(image);
    }
    QPixmapCache::insert(key, pm);
    return pm;
}

QPixmap Icons::artwork(const QString& path, int size, qreal devicePixelRatio)
{
    return rendered(path, size, devicePixelRatio, std::nullopt);
}

}  // namespace veskar
