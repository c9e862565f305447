#pragma once

#include <QColor>
#include <QPixmap>
#include <QString>

namespace veskar {

/// The kit's own line icons (drawn in one colour and tinted when used).
namespace Icons {
/// name: check, close, eyedropper, palette, tune, info, globe, chevron, add, broken-image,
/// error, search, back, delete, more.
/// An icon that points along the line (see `followsReadingDirection`) comes mirrored for a
/// right-to-left `direction`.
QPixmap pixmap(const QString& name, const QColor& color, int size, qreal devicePixelRatio = 2.0,
    Qt::LayoutDirection direction = Qt::LeftToRight);
/// Whether the icon points along the reading direction (the back arrow, the chevron that leads
/// on, the arrow that goes in to sign in), so that a right-to-left layout shows it mirrored.
bool followsReadingDirection(const QString& name);
/// A picture of an SVG file (the logo, the tray icons) in its own colours.
QPixmap artwork(const QString& path, int size, qreal devicePixelRatio = 2.0);
inline QString path(const QString& name)
{
    return QStringLiteral(":/veskar/icons/") + name + QStringLiteral(".svg");
}
}  // namespace Icons

}  // namespace veskar
