/*
 * Previews a colour scheme as a selectable card that wears the scheme itself. The box installs a
 * theme derived from the one around it, and everything it paints, from the card background to the
 * swatch, then reads theme() and so comes out in the previewed colours. The swatch is painted
 * straight onto the card, which has no child widget; the check badge is a real widget in the
 * card's selection overlay.
 */
#include "widgets/ColorSchemeBox.h"

#include "widgets/Icons.h"
#include "widgets/RenderGrid.h"
#include "widgets/SelectIcon.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace veskar {

ColorSchemeBox::ColorSchemeBox(std::optional<QColor> primaryColor, const ColorSchemes& system, QWidget* parent)
    : CommonCard(nullptr, parent), m_primaryColor(primaryColor), m_system(system)
{
    setObjectName(QStringLiteral("colorSchemeBox"));
    // CommonCard paints its selected look, takes focus and accepts clicks only while pressable,
    // and a choice needs all three.
    setPressable(true);
    setType(CommonCardType::filled);
    auto* overlay = new QWidget;
    overlay->setObjectName(QStringLiteral("colorSchemeBoxOverlay"));
    auto* centre = new QVBoxLayout(overlay);
    centre->setContentsMargins(0, 0, 0, 0);
    m_badge = new SelectIcon;
    centre->addWidget(m_badge, 0, Qt::AlignCenter);
    setSelectOverlay(overlay);
    follow();
}

// The function given to derive holds copies of the seed and the system schemes, so a later change
// of m_system does not reach it and follow has to run again. The outer theme supplies brightness
// and tokens; the colours are the box's own.
void ColorSchemeBox::follow()
{
    // The box draws in its own scheme, made for whatever brightness surrounds it.
    ThemeHost::derive(this, [primary = m_primaryColor, system = m_system](const Theme& outer) {
        return Theme::withScheme(schemeFor(primary, system, outer.brightness())).withTokens(outer.tokens());
    });
}

void ColorSchemeBox::setSystemColorSchemes(const ColorSchemes& system)
{
    // Equal schemes would derive the same theme, so the work of deriving it again is skipped.
    if (system == m_system)
        return;
    m_system = system;
    follow();
}

ColorScheme ColorSchemeBox::schemeFor(std::optional<QColor> primaryColor, const ColorSchemes& system,
    Brightness brightness)
{
    if (primaryColor)
        return ColorScheme::fromSeed(primaryColor->rgba(), brightness);
    return ColorScheme::forSystem(system, brightness);
}

QList<QColor> ColorSchemeBox::swatchColors(const ColorScheme& scheme)
{
    const QColor tertiary = scheme.tertiary.isValid() ? scheme.tertiary : scheme.secondary;
    return {scheme.primary, scheme.secondary, tertiary};
}

QSize ColorSchemeBox::sizeHint() const
{
    const auto& tokens = theme().tokens();
    // Room for the swatch and a margin on both sides: a swatch of 48 with spacing 8 asks for 64 by
    // 64.
    const int side = tokens.sizes.swatch + 2 * tokens.spacing.s;
    return {side, side};
}

QRectF ColorSchemeBox::swatchRect() const
{
    const auto& tokens = theme().tokens();
    const QRectF inner =
        QRectF(rect()).adjusted(tokens.spacing.s, tokens.spacing.s, -tokens.spacing.s, -tokens.spacing.s);
    // In a box smaller than its hint the swatch shrinks to the shorter inner side and so stays a
    // centred circle within the margins.
    const double side = std::min<double>(tokens.sizes.swatch, std::min(inner.width(), inner.height()));
    return QRectF(inner.center() - QPointF(side / 2, side / 2), QSizeF(side, side));
}

QRect ColorSchemeBox::eyedropperRect() const
{
    const auto& tokens = theme().tokens();
    const int icon = tokens.sizes.icon;
    const int inset = tokens.spacing.xs;
    return QRect(width() - inset - icon, height() - inset - icon, icon, icon);
}

void ColorSchemeBox::paintEvent(QPaintEvent* event)
{
    // The card paints first because its background would cover the swatch. Its painter is gone
    // when the call returns, which matters since a widget can have one active painter at a time.
    CommonCard::paintEvent(event);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF circle = swatchRect();
    QPainterPath clip;
    clip.addEllipse(circle);
    p.setClipPath(clip);
    // Two columns without spacing: one tall cell beside two small ones.
    const RenderGrid grid(2, 0, 0);
    // The cells are used in the order of this list, which has to match swatchColors: the tall cell
    // first for the primary, then the two small ones. They are laid out from the origin and moved
    // to the circle when filled.
    const auto cells = grid.layout(
                               {{1, 2}, {1, 1}, {1, 1}}, [](int, double) { return 0.0; }, circle.width())
                           .cells;
    const QList<QColor> colors = swatchColors(scheme());
    for (int i = 0; i < 3; ++i)
        p.fillRect(cells[i].translated(circle.topLeft()), colors[i]);
    // The eyedropper sits in the box's corner, where the circular clip would cut it off.
    p.setClipping(false);
    if (showsEyedropper()) {
        const QRect where = eyedropperRect();
        p.drawPixmap(where, Icons::pixmap(QStringLiteral("eyedropper"), scheme().onSurfaceVariant, where.width()));
    }
}

}  // namespace veskar
