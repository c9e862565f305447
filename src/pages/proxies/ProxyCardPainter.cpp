#include "pages/proxies/ProxyCardPainter.h"

#include "widgets/CommonCard.h"
#include "widgets/Icons.h"
#include "widgets/Theme.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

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

QRectF ProxyCardPainter::delayRect(const QRectF& rect, const Theme& theme, ProxyCardType type)
{
    const Lines l = lines(theme);
    const QRectF inner = rect.adjusted(kCardPadding, 0, -kCardPadding, 0);
    const double nameBottom = inner.top() + 8 + l.bodyMedium * ProxiesRules::nameLines(type) + 8;
    if (type == ProxyCardType::expand) {
        const double top = nameBottom + l.bodySmall + 6;
        return {inner.left(), top, inner.width(), l.labelSmall};
    }
    const double width = std::min(inner.width() / 2, 72.0);
    return {inner.right() - width, nameBottom, width, l.bodySmall};
}

QRectF ProxyCardPainter::detailRect(const QRectF& rect, const Theme& theme, ProxyCardType type)
{
    const Lines l = lines(theme);
    const QRectF inner = rect.adjusted(kCardPadding, 0, -kCardPadding, 0);
    const double top = inner.top() + 8 + l.bodyMedium * ProxiesRules::nameLines(type) + 8;
    if (type == ProxyCardType::expand) {
        return {inner.left(), top, inner.width(), l.bodySmall};
    }
    const QRectF delay = delayRect(rect, theme, type);
    return {inner.left(), top, delay.left() - inner.left() - 4, l.bodySmall};
}

bool ProxyCardPainter::detailIsCut(const QRectF& rect, const Theme& theme, const Card& card)
{
    const QFontMetricsF metrics(cardFont(theme, theme.textTheme().bodySmall));
    return metrics.horizontalAdvance(card.detail) > detailRect(rect, theme, card.cardType).width();
}

void ProxyCardPainter::paint(QPainter& painter, const QRectF& rect, const Theme& theme, const Card& card)
{
    const ColorScheme& scheme = theme.colorScheme();
    const TextTheme& text = theme.textTheme();
    const CommonCard::Interaction interaction{card.hovered, false, card.pressed};
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);

    const double radius = theme.tokens().radius.medium;
    const QRectF frame = rect.adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(CommonCard::borderColor(scheme, card.selected, interaction), card.selected ? 1.5 : 1));
    painter.setBrush(CommonCard::backgroundColor(theme, CommonCardType::filled, card.selected, interaction));
    painter.drawRoundedRect(frame, radius, radius);

    const Lines l = lines(theme);
    const QRectF inner = rect.adjusted(kCardPadding, 0, -kCardPadding, 0);
    const int nameLines = ProxiesRules::nameLines(card.cardType);

    // The name, cut after its lines.
    const QFont nameFont = cardFont(theme, text.bodyMedium);
    painter.setFont(nameFont);
    painter.setPen(card.selected ? scheme.onSecondaryContainer : scheme.onSurface);
    const QRectF nameBox(inner.left(), inner.top() + 8, inner.width() - (card.pinned ? 20 : 0),
        l.bodyMedium * nameLines);
    const QFontMetricsF nameMetrics(nameFont);
    if (nameLines == 1 || nameMetrics.horizontalAdvance(card.name) <= nameBox.width()) {
        painter.drawText(nameBox, Qt::AlignLeft | Qt::AlignTop,
            nameMetrics.elidedText(card.name, Qt::ElideRight, nameBox.width()));
    } else {
        // Two lines: the first broken at a word where one fits, the rest cut on the second.
        QTextLayout layout(card.name, nameFont);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        line.setLineWidth(nameBox.width());
        const int fit = std::max(1, line.textLength());
        layout.endLayout();
        const QString first = card.name.left(fit).trimmed();
        const QString second = nameMetrics.elidedText(card.name.mid(fit).trimmed(), Qt::ElideRight, nameBox.width());
        painter.drawText(QRectF(nameBox.left(), nameBox.top(), nameBox.width(), l.bodyMedium),
            Qt::AlignLeft | Qt::AlignTop, first);
        painter.drawText(QRectF(nameBox.left(), nameBox.top() + l.bodyMedium, nameBox.width(), l.bodyMedium),
            Qt::AlignLeft | Qt::AlignTop, second);
    }

    // The type or description.
    const QFont detailFont = cardFont(theme, text.bodySmall);
    painter.setFont(detailFont);
    QColor lighter = scheme.onSurfaceVariant;
    lighter.setAlphaF(0.8);
    painter.setPen(lighter);
    const QRectF detail = detailRect(rect, theme, card.cardType);
    painter.drawText(detail, Qt::AlignLeft | Qt::AlignVCenter,
        QFontMetricsF(detailFont).elidedText(card.detail, Qt::ElideRight, detail.width()));

    // The delay element.
    const QRectF delay = delayRect(rect, theme, card.cardType);
    const Qt::Alignment delayAlign =
        (card.cardType == ProxyCardType::expand ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter;
    const double mark = std::min(delay.height(), l.labelSmall);
    const double markLeft = card.cardType == ProxyCardType::expand ? delay.left() : delay.right() - mark;
    const QRectF markBox(markLeft, delay.center().y() - mark / 2, mark, mark);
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
        painter.drawText(delay, delayAlign,
            QFontMetricsF(delayFont).elidedText(card.delay.text, Qt::ElideRight, delay.width()));
        break;
    }
    }

    // The pinned choice of a group the core picks in.
    if (card.pinned) {
        const QRectF badge(rect.right() - 8 - 16, rect.top() + 8, 16, 16);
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
