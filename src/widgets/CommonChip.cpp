/*
 * Measures and paints a rounded button made of an optional icon, a label and, for the delete type,
 * a closing mark. sizeHint() and paintEvent() step through the same gaps and boxes from left to
 * right and share labelWidth(), so a gap changed in one has to change in the other. The fixed size
 * policy keeps layouts at the hint, which the painting counts on.
 */
#include "widgets/CommonChip.h"

#include "widgets/ColorExtension.h"
#include "widgets/ElidedText.h"
#include "widgets/Icons.h"
#include "widgets/IsolatedText.h"

#include <QPainter>

namespace veskar {

CommonChip::CommonChip(const QString& label, ChipType type, const QString& avatarIcon, QWidget* parent)
    : Themed<QAbstractButton>(parent), m_type(type), m_avatar(avatarIcon)
{
    setObjectName(type == ChipType::delete_ ? QStringLiteral("deleteChip") : QStringLiteral("actionChip"));
    setText(label);
    setCursor(Qt::PointingHandCursor);
    // Makes Qt repaint the chip as the pointer enters and leaves; without it the hover layer read
    // from underMouse() could go stale.
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    applyTheme();
}

void CommonChip::applyTheme()
{
    setFont(theme().font(theme().textTheme().bodyMedium));
    updateGeometry();
}

int CommonChip::labelWidth() const
{
    // Rounded up, so the label's box is never a fraction narrower than what it draws.
    return static_cast<int>(ElidedText::naturalWidth(text(), font()));
}

// With s = 8, xs = 4, an 18 pixel icon and a label of 40, the bare chip is 8 + 4 + 40 + 4 + 8 = 64
// wide. The avatar and the mark add 26 each, so a chip with both is 116.
QSize CommonChip::sizeHint() const
{
    const auto& tokens = theme().tokens();
    const int s = tokens.spacing.s;
    const int icon = tokens.sizes.chipIcon;
    int width = s + tokens.spacing.xs + labelWidth() + tokens.spacing.xs + s;
    if (!m_avatar.isEmpty())
        width += icon + s;
    if (m_type == ChipType::delete_)
        width += s + icon;
    return {width, tokens.sizes.chipHeight};
}

void CommonChip::paintEvent(QPaintEvent*)
{
    const Theme& t = theme();
    const ColorScheme& s = t.colorScheme();
    const auto& tokens = t.tokens();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        p.setOpacity(tokens.states.disabledContent);
    const double border = tokens.sizes.border;
    // The pen is centred on the path, so half its width is taken off each side to keep the outline
    // inside the widget.
    const QRectF r = QRectF(rect()).adjusted(border / 2, border / 2, -border / 2, -border / 2);
    const double layer = isDown() ? tokens.states.pressed
        : hasFocus()              ? tokens.states.focus
        : underMouse()            ? tokens.states.hover
                                  : 0;
    p.setPen(QPen(hasFocus() ? s.secondary : ColorExtension::withOpacity(t.dividerColor(), tokens.states.chipOutline),
        border));
    p.setBrush(layer > 0 ? ColorExtension::withOpacity(s.onSurface, layer) : QColor(Qt::transparent));
    p.drawRoundedRect(r, tokens.radius.small, tokens.radius.small);
    const int icon = tokens.sizes.chipIcon;
    int x = tokens.spacing.s;
    if (!m_avatar.isEmpty()) {
        p.drawPixmap(x, (height() - icon) / 2, Icons::pixmap(m_avatar, s.primary, icon));
        x += icon + tokens.spacing.s;
    }
    p.setPen(s.onSurfaceVariant);
    const int textWidth = labelWidth();
    x += tokens.spacing.xs;
    IsolatedText::draw(p, QRect(x, 0, textWidth, height()), Qt::AlignVCenter, text());
    x += textWidth + tokens.spacing.xs;
    // The mark is only drawn and has no press area of its own: a press anywhere on the chip gives
    // the same clicked().
    if (m_type == ChipType::delete_)
        p.drawPixmap(x + tokens.spacing.s, (height() - icon) / 2,
            Icons::pixmap(QStringLiteral("close"), s.onSurfaceVariant, icon));
}

}  // namespace veskar
