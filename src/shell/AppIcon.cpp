/*
 * Paints the logo clipped to a circle with the display name beside it, all in one paint event
 * without child widgets. The size hint and the painting use the same icon size, gap and text
 * style, so they have to change together or the name no longer fits.
 */
#include "shell/AppIcon.h"

#include "brand/Brand.h"
#include "widgets/Icons.h"

#include <QPainter>
#include <QPainterPath>

namespace veskar {
namespace {

constexpr int kIconSize = 24;
constexpr int kGap = 8;

}  // namespace

QString AppIcon::displayName()
{
    return QString::fromUtf8(Brand::kDisplayName);
}

AppIcon::AppIcon(QWidget* parent) : Themed<QWidget>(parent)
{
    setObjectName(QStringLiteral("appIcon"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
}

QSize AppIcon::sizeHint() const
{
    // A name 60 wide asks for 24 + 8 + 60 = 92.
    const QFontMetrics metrics(theme().font(theme().textTheme().bodyMedium));
    return {kIconSize + kGap + metrics.horizontalAdvance(displayName()), std::max(kIconSize, metrics.height())};
}

void AppIcon::paintEvent(QPaintEvent*)
{
    const Theme& t = theme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF circle(0, (height() - kIconSize) / 2.0, kIconSize, kIconSize);
    QPainterPath frame;
    frame.addEllipse(circle);
    // The clip must end before the text is drawn: the name lies outside the circle and would not
    // appear.
    p.save();
    p.setClipPath(frame);
    p.drawPixmap(circle.topLeft(), Icons::artwork(QStringLiteral(":/veskar/logo.svg"), kIconSize, devicePixelRatioF()));
    p.restore();
    const TextStyle style = t.textTheme().bodyMedium;
    p.setFont(t.font(style));
    p.setPen(style.color.value_or(t.colorScheme().onSurface));
    p.drawText(QRectF(kIconSize + kGap, 0, width() - kIconSize - kGap, height()), Qt::AlignLeft | Qt::AlignVCenter,
        displayName());
}

}  // namespace veskar
