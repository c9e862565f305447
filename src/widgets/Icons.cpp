#include "widgets/Icons.h"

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
    QPixmap pm(QSize(size, size) * devicePixelRatio);
    pm.fill(Qt::transparent);
    {
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        renderer.render(&p, QRectF(QPointF(0, 0), pm.size()));
        if (tint) {
            p.setCompositionMode(QPainter::CompositionMode_SourceIn);
            p.fillRect(pm.rect(), *tint);
        }
    }
    pm.setDevicePixelRatio(devicePixelRatio);
    return pm;
}

}  // namespace

bool Icons::followsReadingDirection(const QString& name)
{
    return name == QLatin1String("back") || name == QLatin1String("chevron");
}

QPixmap Icons::pixmap(const QString& name, const QColor& color, int size, qreal devicePixelRatio)
{
    // Components draw their icons in every paint; each icon, colour and size is rendered once.
    const QString key = QStringLiteral("veskar-icon:%1:%2:%3:%4")
                            .arg(name)
                            .arg(quint64(color.rgba64()), 0, 16)
                            .arg(size)
                            .arg(devicePixelRatio);
    QPixmap pm;
    if (QPixmapCache::find(key, &pm))
        return pm;
    pm = rendered(path(name), size, devicePixelRatio, color);
    QPixmapCache::insert(key, pm);
    return pm;
}

QPixmap Icons::artwork(const QString& path, int size, qreal devicePixelRatio)
{
    return rendered(path, size, devicePixelRatio, std::nullopt);
}

}  // namespace veskar
