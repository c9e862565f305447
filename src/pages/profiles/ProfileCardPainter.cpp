#include "pages/profiles/ProfileCardPainter.h"

#include "widgets/ColorExtension.h"
#include "widgets/CommonCard.h"
#include "widgets/Icons.h"
#include "widgets/Theme.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace veskar {

namespace {
// The box of the menu button and of the spinner standing in for it.
constexpr double kTrailingBox = 40;
// The background hint's alpha over the on-surface-variant colour.
constexpr int kHintAlpha = 166;
// The use bar's height.
constexpr double kBarHeight = 6;
// The spinner's stroke.
constexpr double kSpinnerStroke = 3;

struct Metrics {
    double padX = 0;
    double padY = 0;
    double gap = 0;
    double name = 0;
    double label = 0;
    double hint = 0;
};

Metrics metricsOf(const Theme& theme)
{
    const TextTheme& text = theme.textTheme();
    const ThemeTokens& tokens = theme.tokens();
    Metrics m;
    m.padX = tokens.spacing.l;
    m.padY = tokens.spacing.m;
    m.gap = tokens.spacing.s;
    m.name = QFontMetricsF(theme.font(text.titleMedium)).height();
    m.label = QFontMetricsF(theme.font(text.labelMedium.toLight())).height();
    m.hint = QFontMetricsF(theme.font(text.labelSmall)).height();
    return m;
}

void drawLine(QPainter& painter, const QRectF& box, const QString& text, const QFont& font, const QColor& colour)
{
    if (text.isEmpty()) {
        return;
    }
    painter.setFont(font);
    painter.setPen(colour);
    const QString cut = QFontMetricsF(font).elidedText(text, Qt::ElideRight, box.width());
    painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, cut);
}

}  // namespace

double ProfileCardPainter::height(const Theme& theme, const Card& card)
{
    const Metrics m = metricsOf(theme);
    const ThemeTokens& tokens = theme.tokens();
    // Name, 8 of space, the use bar with its line, the last-update line and the hint.
    double h = m.padY + m.name + m.gap;
    if (card.usage) {
        h += kBarHeight + tokens.spacing.s + m.label + tokens.spacing.xs;
    }
    h += m.label;
    if (!card.hint.isEmpty()) {
        h += tokens.spacing.xs + m.hint;
    }
    return std::ceil(std::max(h + m.padY, kTrailingBox + 2 * m.padY));
}

QRectF ProfileCardPainter::menuRect(const QRectF& rect, const Theme& theme)
{
    const double padX = theme.tokens().spacing.l;
    return {rect.right() - padX - kTrailingBox, rect.center().y() - kTrailingBox / 2, kTrailingBox, kTrailingBox};
}

void ProfileCardPainter::paint(QPainter& painter, const QRectF& rect, const Theme& theme, const Card& card)
{
    const ColorScheme& s = theme.colorScheme();
    const ThemeTokens& tokens = theme.tokens();
    const TextTheme& text = theme.textTheme();
    const Metrics m = metricsOf(theme);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);

    // The filled card of the kit, pressable.
    const CommonCard::Interaction interaction{card.hovered, card.focused, card.pressed};
    const double border = tokens.sizes.border;
    const QRectF outline = rect.adjusted(border / 2, border / 2, -border / 2, -border / 2);
    painter.setPen(QPen(CommonCard::borderColor(s, card.selected, interaction), border));
    painter.setBrush(CommonCard::backgroundColor(theme, CommonCardType::filled, card.selected, interaction));
    painter.drawRoundedRect(outline, tokens.radius.medium, tokens.radius.medium);

    const QRectF trailing = menuRect(rect, theme);
    const double left = rect.left() + m.padX;
    const double width = std::max(1.0, trailing.left() - tokens.spacing.l - left);
    double y = rect.top() + m.padY;
    drawLine(painter, QRectF(left, y, width, m.name), card.name, theme.font(text.titleMedium),
        card.selected ? s.onSecondaryContainer : s.onSurface);
    y += m.name + m.gap;

    const QFont label = theme.font(text.labelMedium.toLight());
    const QColor light = ColorExtension::toLight(s.onSurface);
    if (card.usage) {
        const QRectF track(left, y, width, kBarHeight);
        const double radius = kBarHeight / 2;
        painter.setPen(Qt::NoPen);
        painter.setBrush(ColorExtension::toSoft(s.primary));
        painter.drawRoundedRect(track, radius, radius);
        const double fraction = std::clamp(card.usage->fraction, 0.0, 1.0);
        if (fraction > 0) {
            painter.setBrush(s.primary);
            painter.drawRoundedRect(
                QRectF(track.left(), track.top(), std::max(kBarHeight, track.width() * fraction), kBarHeight), radius,
                radius);
        }
        y += kBarHeight + tokens.spacing.s;
        drawLine(painter, QRectF(left, y, width, m.label), card.usage->text, label, light);
        y += m.label + tokens.spacing.xs;
    }
    drawLine(painter, QRectF(left, y, width, m.label), card.lastUpdate, label, light);
    y += m.label;
    if (!card.hint.isEmpty()) {
        y += tokens.spacing.xs;
        QColor hint = s.onSurfaceVariant;
        hint.setAlpha(kHintAlpha);
        drawLine(painter, QRectF(left, y, width, m.hint), card.hint, theme.font(text.labelSmall), hint);
    }

    if (card.updating) {
        // The spinner stands in for the menu, with 8 around it.
        const QRectF box =
            trailing.adjusted(tokens.spacing.s + kSpinnerStroke / 2, tokens.spacing.s + kSpinnerStroke / 2,
                -tokens.spacing.s - kSpinnerStroke / 2, -tokens.spacing.s - kSpinnerStroke / 2);
        QPen pen(s.primary, kSpinnerStroke);
        pen.setCapStyle(Qt::RoundCap);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawArc(box, (90 - card.spinnerAngle) * 16, 270 * 16);
    } else {
        if (card.menuHovered || card.menuPressed) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(ColorExtension::withOpacity(s.onSurfaceVariant,
                card.menuPressed ? tokens.states.pressed : tokens.states.hover));
            painter.drawEllipse(trailing);
        }
        const int icon = tokens.sizes.iconLarge;
        const double ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
        painter.drawPixmap(trailing.center() - QPointF(icon / 2.0, icon / 2.0),
            Icons::pixmap(QStringLiteral("more"), s.onSurfaceVariant, icon, ratio));
    }
    painter.restore();
}

}  // namespace veskar
