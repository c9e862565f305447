#include "widgets/Icons.h"

#include <QPainter>
#include <QSvgRenderer>

namespace veskar {

QPixmap Icons::pixmap(const QString& name, const QColor& color, int size, qreal devicePixelRatio)
{
    QSvgRenderer renderer(path(name));
    QPixmap pm(QSize(size, size) * devicePixelRatio);
    pm.fill(Qt::transparent);
    {
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        renderer.render(&p, QRectF(QPointF(0, 0), pm.size()));
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(pm.rect(), color);
    }
    pm.setDevicePixelRatio(devicePixelRatio);
    return pm;
}

QPixmap Icons::artwork(const QString& path, int size, qreal devicePixelRatio)
{
    QSvgRenderer renderer(path);
    QPixmap pm(QSize(size, size) * devicePixelRatio);
    pm.fill(Qt::transparent);
    {
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        renderer.render(&p, QRectF(QPointF(0, 0), pm.size()));
    }
    pm.setDevicePixelRatio(devicePixelRatio);
    return pm;
}

QIcon Icons::icon(const QString& name, const QColor& color, int size)
{
    return QIcon(pixmap(name, color, size));
}

}  // namespace veskar
