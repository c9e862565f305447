/*
 * Paints a card in two layers: a cached picture of the rounded frame, then text, use bar and menu
 * or spinner drawn over it. Height and painting walk the same vertical steps separately, so a
 * change to a gap or line in one must be made in the other, or content no longer fits its card.
 * The style carries fonts, line heights and prepared text between calls, and has to be built anew
 * when the theme changes because it copies its values from it.
 */
#include "pages/profiles/ProfileCardPainter.h"

#include "widgets/ColorExtension.h"
#include "widgets/CommonCard.h"
#include "widgets/Icons.h"
#include "widgets/IsolatedText.h"
#include "widgets/Theme.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>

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

// More lines than the cards of a long list show at once are not worth keeping.
constexpr qsizetype kLinesKept = 2048;

}  // namespace

// Line heights are measured here once, so that sizing a long list needs no font metrics per card.
ProfileCardPainter::Style::Style(const Theme& theme)
{
    const TextTheme& text = theme.textTheme();
    m_name = theme.font(text.titleMedium);
    m_label = theme.font(text.labelMedium.toLight());
    m_hint = theme.font(text.labelSmall);
    m_nameLine = QFontMetricsF(m_name).height();
    m_labelLine = QFontMetricsF(m_label).height();
    m_hintLine = QFontMetricsF(m_hint).height();
}

const QFont& ProfileCardPainter::Style::font(Font which) const
{
    return which == Font::name ? m_name : which == Font::label ? m_label : m_hint;
}

double ProfileCardPainter::Style::lineHeight(Font which) const
{
    return which == Font::name ? m_nameLine : which == Font::label ? m_labelLine : m_hintLine;
}

// The returned reference points into the cache, and a later call may clear or rehash it, so use it
// before asking for another line.
const QStaticText& ProfileCardPainter::Style::line(Font which, const QString& text, double width) const
{
    // The key holds everything that shapes the line: font, width and full text. Width is rounded
    // to a tenth, so 200.01 and 200.04 share one entry.
    const QString key = QString::number(static_cast<int>(which)) + QLatin1Char('/') + QString::number(width, 'f', 1) +
        QLatin1Char('/') + text;
    const auto found = m_lines.constFind(key);
    if (found != m_lines.cend()) {
        return *found;
    }
    // A full cache is emptied whole, with no order of use to track; the lines in sight are simply
    // laid out again at the next paint.
    if (m_lines.size() >= kLinesKept) {
        m_lines.clear();
    }
    const QFont& f = font(which);
    QStaticText line(QFontMetricsF(f).elidedText(text, Qt::ElideRight, width));
    // Text from outside (a profile's name) is shown as the characters it holds, read in its own
    // direction.
    line.setTextFormat(Qt::PlainText);
    // The option is derived from the full text, not the elided one, so cutting the line can't
    // change the direction it is read in.
    line.setTextOption(IsolatedText::option(text, Qt::AlignLeft, Qt::LeftToRight));
    // Preparing with the font now spares the first draw the layout work; the painter must later
    // carry the same font, or the text is laid out again.
    line.prepare(QTransform(), f);
    return *m_lines.insert(key, line);
}

double ProfileCardPainter::height(const Theme& theme, const Style& style, const Card& card)
{
    const ThemeTokens& tokens = theme.tokens();
    const double padY = tokens.spacing.m;
    // Name, 8 of space, the use bar with its line, the last-update line and the hint.
    double h = padY + style.m_nameLine + tokens.spacing.s;
    if (card.usage) {
        h += kBarHeight + tokens.spacing.s + style.m_labelLine + tokens.spacing.xs;
    }
    h += style.m_labelLine;
    if (!card.hint.isEmpty()) {
        h += tokens.spacing.xs + style.m_hintLine;
    }
    // The menu box with its padding sets a floor: with a padding of 12, no card is lower than 40 +
    // 24 = 64. Rounding up keeps the last line from losing a fraction of a pixel.
    return std::ceil(std::max(h + padY, kTrailingBox + 2 * padY));
}

// Both painting and the list's hit test take the box from here, so the place that is drawn and the
// place that answers stay the same.
QRectF ProfileCardPainter::menuRect(const QRectF& rect, const Theme& theme, Qt::LayoutDirection direction)
{
    const double padX = theme.tokens().spacing.l;
    const double x = direction == Qt::RightToLeft ? rect.left() + padX : rect.right() - padX - kTrailingBox;
    return {x, rect.center().y() - kTrailingBox / 2, kTrailingBox, kTrailingBox};
}

void ProfileCardPainter::paint(QPainter& painter, const QRectF& rect, const Theme& theme, const Style& style,
    const Card& card)
{
    using Font = Style::Font;
    const ColorScheme& s = theme.colorScheme();
    const ThemeTokens& tokens = theme.tokens();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);

    // The filled card of the kit, pressable, from a picture kept in the pixmap cache: stroking
    // its rounded outline is most of a card's painting, and the cards of a list share a size.
    const CommonCard::Interaction interaction{card.hovered, card.focused, card.pressed};
    const QColor edge = CommonCard::borderColor(s, card.selected, interaction);
    const QColor fill = CommonCard::backgroundColor(theme, CommonCardType::filled, card.selected, interaction);
    const QSize size(static_cast<int>(std::ceil(rect.width())), static_cast<int>(std::ceil(rect.height())));
    // Without a device the ratio falls back to 1, which still gives a usable picture.
    const double ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // Whatever alters the picture must be part of this key, or a card would be given a frame drawn
    // for another colour, size or screen.
    const QString key = QStringLiteral("veskar-profile-card/%1x%2/%3/%4/%5/%6/%7")
                            .arg(size.width())
                            .arg(size.height())
                            .arg(edge.name(QColor::HexArgb), fill.name(QColor::HexArgb))
                            .arg(tokens.sizes.border)
                            .arg(tokens.radius.medium)
                            .arg(ratio);
    QPixmap frame;
    if (!QPixmapCache::find(key, &frame)) {
        // The picture is made in device pixels but drawn in logical ones: a 200 by 80 card at
        // ratio 2 gets 400 by 160 pixels and still covers 200 by 80.
        frame = QPixmap((QSizeF(size) * ratio).toSize());
        frame.setDevicePixelRatio(ratio);
        // A new pixmap's content is undefined, so it is cleared first; the corners outside the
        // rounded outline stay transparent.
        frame.fill(Qt::transparent);
        QPainter p(&frame);
        p.setRenderHint(QPainter::Antialiasing);
        const double border = tokens.sizes.border;
        p.setPen(QPen(edge, border));
        p.setBrush(fill);
        // A pen is centred on its path, so the outline moves in by half the border to keep the
        // whole stroke inside the picture.
        p.drawRoundedRect(
            QRectF(QPointF(0, 0), QSizeF(size)).adjusted(border / 2, border / 2, -border / 2, -border / 2),
            tokens.radius.medium, tokens.radius.medium);
        // Painting has to end before the pixmap is shared with the cache and drawn.
        p.end();
        QPixmapCache::insert(key, frame);
    }
    painter.drawPixmap(rect.topLeft(), frame);

    const bool rtl = card.direction == Qt::RightToLeft;
    const QRectF trailing = menuRect(rect, theme, card.direction);
    const double left = rtl ? trailing.right() + tokens.spacing.l : rect.left() + tokens.spacing.l;
    const double right = rtl ? rect.right() - tokens.spacing.l : trailing.left() - tokens.spacing.l;
    // A card narrower than its menu and padding would give a negative width; text and bar get at
    // least 1 instead.
    const double width = std::max(1.0, right - left);
    double y = rect.top() + tokens.spacing.m;
    // One line of text cut to the card's width (nothing when empty), centred in its line.
    const auto drawLine = [&](Font which, const QString& text, const QColor& colour) {
        const double lineHeight = style.lineHeight(which);
        if (!text.isEmpty()) {
            const QStaticText& line = style.line(which, text, width);
            painter.setFont(style.font(which));
            painter.setPen(colour);
            const double x = rtl ? right - line.size().width() : left;
            painter.drawStaticText(QPointF(x, y + (lineHeight - line.size().height()) / 2), line);
        }
        // The line takes its height even when empty, so a card that was never updated keeps the
        // room that the height calculation counted for it.
        y += lineHeight;
    };
    drawLine(Font::name, card.name, card.selected ? s.onSecondaryContainer : s.onSurface);
    y += tokens.spacing.s;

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
            // A small share still shows as a full dot: 1% of a 200 wide track would be 2, narrower
            // than the rounded ends need, so it becomes 6.
            const double used = std::max(kBarHeight, track.width() * fraction);
            painter.drawRoundedRect(QRectF(rtl ? track.right() - used : track.left(), track.top(), used, kBarHeight),
                radius, radius);
        }
        y += kBarHeight + tokens.spacing.s;
        drawLine(Font::label, card.usage->text, light);
        y += tokens.spacing.xs;
    }
    drawLine(Font::label, card.lastUpdate, light);
    if (!card.hint.isEmpty()) {
        y += tokens.spacing.xs;
        QColor hint = s.onSurfaceVariant;
        hint.setAlpha(kHintAlpha);
        drawLine(Font::hint, card.hint, hint);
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
        // Qt counts arcs in sixteenths of a degree, counter-clockwise from three o'clock.
        // Subtracting from 90 starts at the top and makes a growing angle turn clockwise: 30 gives
        // a start of 60 * 16 = 960. The arc spans three quarters of the circle.
        painter.drawArc(box, (90 - card.spinnerAngle) * 16, 270 * 16);
    } else {
        // Pressed wins when the button is both hovered and pressed.
        if (card.menuHovered || card.menuPressed) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(ColorExtension::withOpacity(s.onSurfaceVariant,
                card.menuPressed ? tokens.states.pressed : tokens.states.hover));
            painter.drawEllipse(trailing);
        }
        const int icon = tokens.sizes.iconLarge;
        painter.drawPixmap(trailing.center() - QPointF(icon / 2.0, icon / 2.0),
            Icons::pixmap(QStringLiteral("more"), s.onSurfaceVariant, icon, ratio));
    }
    painter.restore();
}

}  // namespace veskar
