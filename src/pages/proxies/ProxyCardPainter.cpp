#include "pages/proxies/ProxyCardPainter.h"

#include "widgets/CommonCard.h"
#include "widgets/Icons.h"
#include "widgets/IsolatedText.h"
#include "widgets/Theme.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPixmapCache>
#include <QTextLayout>

#include <cmath>

namespace veskar {

namespace {

constexpr double kCardPadding = 12;

QFont cardFont(const Theme& theme, const TextStyle& style)
{
    QFont font = theme.font(style);
    // Node names are full of flags; the colour emoji font draws what the text font lacks.
    QStringList families = font.families();
    if (families.isEmpty()) {
        families.append(font.family());
    }
    families.append(Theme::emojiFamily());
    font.setFamilies(families);
    return font;
}

double lineOf(const Theme& theme, const TextStyle& style)
{
    return QFontMetricsF(theme.font(style)).height();
}

QColor delayColor(const Theme& theme, ProxiesRules::DelayDisplay::Tone tone)
{
    switch (tone) {
    case ProxiesRules::DelayDisplay::Tone::timeout:
        return theme.colorScheme().error;
    case ProxiesRules::DelayDisplay::Tone::fast:
        return theme.isDark() ? QColor(0xFF81C784) : QColor(0xFF2E7D32);
    case ProxiesRules::DelayDisplay::Tone::slow:
        return QColor(QRgb(ProxyCardPainter::kSlowColor));
    case ProxiesRules::DelayDisplay::Tone::none:
        break;
    }
    return theme.colorScheme().onSurfaceVariant;
}

/// Draws a picture kept in the process's pixmap cache under `key`, making it with `draw` (on a
/// transparent picture of `size` logical pixels at the target's pixel ratio) when it is missing.
template<typename Draw>
void drawCached(QPainter& painter, const QString& key, const QPointF& origin, const QSize& size, Draw draw)
{
    const double ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QString fullKey = key + QLatin1Char('@') + QString::number(ratio);
    QPixmap picture;
    if (!QPixmapCache::find(fullKey, &picture)) {
        picture = QPixmap((QSizeF(size) * ratio).toSize());
        picture.setDevicePixelRatio(ratio);
        picture.fill(Qt::transparent);
        QPainter p(&picture);
        p.setRenderHints(painter.renderHints());
        draw(p);
        p.end();
        QPixmapCache::insert(fullKey, picture);
    }
    painter.drawPixmap(origin, picture);
}

/// The name's lines: the first broken at a word where one fits, the rest cut on the last line.
QStringList nameLinesOf(const QString& name, const QFont& font, double width, int lines)
{
    const QFontMetricsF metrics(font);
    if (lines == 1 || metrics.horizontalAdvance(name) <= width) {
        return {metrics.elidedText(name, Qt::ElideRight, width)};
    }
    QTextLayout layout(name, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(width);
    const int fit = std::max(1, line.textLength());
    layout.endLayout();
    return {name.left(fit).trimmed(), metrics.elidedText(name.mid(fit).trimmed(), Qt::ElideRight, width)};
}

/// Draws a node's name from a cached picture of it. Names are full of flags drawn by the colour
/// emoji font, whose glyphs are compressed bitmaps that the text engine decodes and scales again
/// at every paint; a scrolled grid would redo that for every card in sight at every frame.
void drawName(QPainter& painter, const QRectF& box, const QFont& font, const QColor& color, const QString& name,
    int lines, double lineHeight, Qt::LayoutDirection side)
{
    // The picture keeps the box's fraction of a pixel so the text lands where it would unbuffered.
    const QPointF origin(std::floor(box.left()), std::floor(box.top()));
    const QPointF offset = box.topLeft() - origin;
    const QSize size(static_cast<int>(std::ceil(box.width() + offset.x())),
        static_cast<int>(std::ceil(box.height() + offset.y())));
    if (size.isEmpty()) {
        return;
    }
    const QString key = QStringLiteral("veskar-proxy-name/%1/%2/%3x%4/%5,%6/%7/%8/%9")
                            .arg(font.key(), color.name(QColor::HexArgb))
                            .arg(size.width())
                            .arg(size.height())
                            .arg(offset.x())
                            .arg(offset.y())
                            .arg(lines)
                            .arg(side == Qt::RightToLeft ? QStringLiteral("rtl") : QStringLiteral("ltr"))
                            .arg(name);
    drawCached(painter, key, origin, size, [&](QPainter& p) {
        // The name stands at the line's start of its box.
        p.setLayoutDirection(side);
        p.setFont(font);
        p.setPen(color);
        const QStringList text = nameLinesOf(name, font, box.width(), lines);
        const Qt::LayoutDirection reading = IsolatedText::directionOf(name);
        for (int i = 0; i < text.size(); ++i) {
            IsolatedText::drawLine(p, QRectF(offset.x(), offset.y() + i * lineHeight, box.width(), lineHeight),
                Qt::AlignLeft | Qt::AlignTop, text[i], reading);
        }
    });
}

/// Draws the card's rounded frame from a cached picture. Every card of a grid has the same few
/// frames, and stroking an antialiased curve is the dearest thing a card paints.
void drawFrame(QPainter& painter, const QRectF& rect, double radius, const QPen& pen, const QColor& fill)
{
    const QPointF origin(std::floor(rect.left()), std::floor(rect.top()));
    const QPointF offset = rect.topLeft() - origin;
    const QSize size(static_cast<int>(std::ceil(rect.width() + offset.x())),
        static_cast<int>(std::ceil(rect.height() + offset.y())));
    if (size.isEmpty()) {
        return;
    }
    const QString key = QStringLiteral("veskar-proxy-frame/%1x%2/%3,%4/%5/%6/%7/%8")
                            .arg(size.width())
                            .arg(size.height())
                            .arg(offset.x())
                            .arg(offset.y())
                            .arg(radius)
                            .arg(pen.color().name(QColor::HexArgb))
                            .arg(pen.widthF())
                            .arg(fill.name(QColor::HexArgb));
    drawCached(painter, key, origin, size, [&](QPainter& p) {
        p.setPen(pen);
        p.setBrush(fill);
        p.drawRoundedRect(QRectF(offset, rect.size()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    });
}

}  // namespace

ProxyCardPainter::Lines ProxyCardPainter::lines(const Theme& theme)
{
    const TextTheme& t = theme.textTheme();
    return {lineOf(theme, t.bodyMedium), lineOf(theme, t.bodySmall), lineOf(theme, t.labelSmall)};
}

double ProxyCardPainter::cellHeight(const Theme& theme, ProxyCardType type)
{
    const Lines l = lines(theme);
    return ProxiesRules::itemHeight(type, l.bodyMedium, l.bodySmall, l.labelSmall);
}

QRectF ProxyCardPainter::delayRect(const QRectF& rect, const Theme& theme, ProxyCardType type,
    Qt::LayoutDirection direction)
{
    return mirrored(rect, delayRectIn(rect, lines(theme), type), direction);
}

QRectF ProxyCardPainter::detailRect(const QRectF& rect, const Theme& theme, ProxyCardType type,
    Qt::LayoutDirection direction)
{
    return mirrored(rect, detailRectIn(rect, lines(theme), type), direction);
}

QRectF ProxyCardPainter::mirrored(const QRectF& rect, const QRectF& place, Qt::LayoutDirection direction)
{
    if (direction != Qt::RightToLeft) {
        return place;
    }
    return {rect.left() + rect.right() - place.right(), place.top(), place.width(), place.height()};
}

QRectF ProxyCardPainter::delayRectIn(const QRectF& rect, const Lines& l, ProxyCardType type)
{
    const QRectF inner = rect.adjusted(kCardPadding, 0, -kCardPadding, 0);
    const double nameBottom = inner.top() + 8 + l.bodyMedium * ProxiesRules::nameLines(type) + 8;
    if (type == ProxyCardType::expand) {
        const double top = nameBottom + l.bodySmall + 6;
        return {inner.left(), top, inner.width(), l.labelSmall};
    }
    const double width = std::min(inner.width() / 2, 72.0);
    return {inner.right() - width, nameBottom, width, l.bodySmall};
}

QRectF ProxyCardPainter::detailRectIn(const QRectF& rect, const Lines& l, ProxyCardType type)
{
    const QRectF inner = rect.adjusted(kCardPadding, 0, -kCardPadding, 0);
    const double top = inner.top() + 8 + l.bodyMedium * ProxiesRules::nameLines(type) + 8;
    if (type == ProxyCardType::expand) {
        return {inner.left(), top, inner.width(), l.bodySmall};
    }
    const QRectF delay = delayRectIn(rect, l, type);
    return {inner.left(), top, delay.left() - inner.left() - 4, l.bodySmall};
}

bool ProxyCardPainter::detailIsCut(const QRectF& rect, const Theme& theme, const Card& card)
{
    const QFontMetricsF metrics(cardFont(theme, theme.textTheme().bodySmall));
    return metrics.horizontalAdvance(card.detail) > detailRect(rect, theme, card.cardType, card.direction).width();
}

void ProxyCardPainter::paint(QPainter& painter, const QRectF& rect, const Theme& theme, const Card& card)
{
    const ColorScheme& scheme = theme.colorScheme();
    const TextTheme& text = theme.textTheme();
    const CommonCard::Interaction interaction{card.hovered, card.focused, card.pressed};
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Alignments name the line's start and end; the texts are set on the card's sides.
    painter.setLayoutDirection(card.direction);
    const auto place = [&rect, &card](const QRectF& leftToRight) {
        return mirrored(rect, leftToRight, card.direction);
    };

    drawFrame(painter, rect, theme.tokens().radius.medium,
        QPen(CommonCard::borderColor(scheme, card.selected, interaction), card.selected ? 1.5 : 1),
        CommonCard::backgroundColor(theme, CommonCardType::filled, card.selected, interaction));

    const Lines l = lines(theme);
    const QRectF inner = rect.adjusted(kCardPadding, 0, -kCardPadding, 0);
    const int nameLines = ProxiesRules::nameLines(card.cardType);

    // The name, cut after its lines.
    const QFont nameFont = cardFont(theme, text.bodyMedium);
    const QRectF nameBox =
        place(QRectF(inner.left(), inner.top() + 8, inner.width() - (card.pinned ? 20 : 0), l.bodyMedium * nameLines));
    drawName(painter, nameBox, nameFont, card.selected ? scheme.onSecondaryContainer : scheme.onSurface, card.name,
        nameLines, l.bodyMedium, card.direction);

    // The type or description.
    const QFont detailFont = cardFont(theme, text.bodySmall);
    painter.setFont(detailFont);
    QColor lighter = scheme.onSurfaceVariant;
    lighter.setAlphaF(0.8);
    painter.setPen(lighter);
    const QRectF detail = place(detailRectIn(rect, l, card.cardType));
    IsolatedText::draw(painter, detail, Qt::AlignLeft | Qt::AlignVCenter,
        QFontMetricsF(detailFont).elidedText(card.detail, Qt::ElideRight, detail.width()));

    // The delay element.
    // An expanded card has it at the line's start under the description, the others at the end.
    const QRectF delay = place(delayRectIn(rect, l, card.cardType));
    const bool atStart = card.cardType == ProxyCardType::expand;
    const Qt::Alignment delayAlign = (atStart ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter;
    const double mark = std::min(delay.height(), l.labelSmall);
    const bool markLeft = atStart != (card.direction == Qt::RightToLeft);
    const QRectF markBox(markLeft ? delay.left() : delay.right() - mark, delay.center().y() - mark / 2, mark, mark);
    switch (card.delay.kind) {
    case ProxiesRules::DelayDisplay::Kind::testButton:
        painter.drawPixmap(markBox.toRect(),
            Icons::pixmap(QStringLiteral("bolt"), scheme.primary, static_cast<int>(mark),
                painter.device()->devicePixelRatioF()));
        break;
    case ProxiesRules::DelayDisplay::Kind::testing: {
        painter.setPen(QPen(scheme.primary, 2, Qt::SolidLine, Qt::RoundCap));
        painter.setBrush(Qt::NoBrush);
        painter.drawArc(markBox.adjusted(1, 1, -1, -1), -card.spinnerAngle * 16, 270 * 16);
        break;
    }
    case ProxiesRules::DelayDisplay::Kind::text: {
        const QFont delayFont = theme.font(text.labelSmall);
        painter.setFont(delayFont);
        painter.setPen(delayColor(theme, card.delay.tone));
        IsolatedText::draw(painter, delay, delayAlign,
            QFontMetricsF(delayFont).elidedText(card.delay.text, Qt::ElideRight, delay.width()));
        break;
    }
    }

    // The pinned choice of a group the core picks in.
    if (card.pinned) {
        const QRectF badge = place(QRectF(rect.right() - 8 - 16, rect.top() + 8, 16, 16));
        painter.setPen(Qt::NoPen);
        painter.setBrush(scheme.secondaryContainer);
        painter.drawEllipse(badge);
        painter.drawPixmap(badge.adjusted(3, 3, -3, -3).toRect(),
            Icons::pixmap(QStringLiteral("check"), scheme.onSecondaryContainer, 10,
                painter.device()->devicePixelRatioF()));
    }
    painter.restore();
}

}  // namespace veskar
