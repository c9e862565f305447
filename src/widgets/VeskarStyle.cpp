#include "widgets/VeskarStyle.h"

#include "widgets/ColorExtension.h"
#include "widgets/ThemeHost.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QStyleFactory>
#include <QStyleOption>

#include <algorithm>

namespace veskar {
namespace {

// The Material check box: an 18-pixel square with a 2-pixel edge and corners of 2.
constexpr int kCheckBoxSide = 18;
constexpr double kCheckBoxStroke = 2;
constexpr double kCheckBoxRadius = 2;

// The check box's square: an outline while unticked, filled with a tick or a bar while ticked
// or partly ticked; the disabled forms take the disabled opacities of the theme.
void drawCheckBoxSquare(const QStyleOption& option, QPainter& painter, const Theme& theme)
{
    const ColorScheme& s = theme.colorScheme();
    const auto& states = theme.tokens().states;
    const bool enabled = option.state & QStyle::State_Enabled;
    const bool ticked = option.state & QStyle::State_On;
    const bool partly = option.state & QStyle::State_NoChange;
    const int side = std::min({kCheckBoxSide, option.rect.width(), option.rect.height()});
    QRectF square(0, 0, side, side);
    square.moveCenter(QRectF(option.rect).center());

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const double stroke = kCheckBoxStroke;
    if (!ticked && !partly) {
        QColor edge = s.onSurfaceVariant;
        if (!enabled)
            edge = ColorExtension::withOpacity(s.onSurface, states.disabledContent);
        else if (option.state & (QStyle::State_MouseOver | QStyle::State_HasFocus))
            edge = s.onSurface;
        painter.setPen(QPen(edge, stroke));
        painter.setBrush(Qt::NoBrush);
        const double inset = stroke / 2;
        painter.drawRoundedRect(square.adjusted(inset, inset, -inset, -inset), kCheckBoxRadius, kCheckBoxRadius);
        painter.restore();
        return;
    }
    const QColor fill = enabled ? s.primary : ColorExtension::withOpacity(s.onSurface, states.disabledContent);
    const QColor mark = enabled ? s.onPrimary : s.surface;
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(square, kCheckBoxRadius, kCheckBoxRadius);
    QPen pen(mark, stroke, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    const double w = square.width();
    const QPointF origin = square.topLeft();
    if (partly) {
        painter.drawLine(origin + QPointF(w * 0.25, w * 0.5), origin + QPointF(w * 0.75, w * 0.5));
    } else {
        QPainterPath tick;
        tick.moveTo(origin + QPointF(w * 0.24, w * 0.52));
        tick.lineTo(origin + QPointF(w * 0.42, w * 0.70));
        tick.lineTo(origin + QPointF(w * 0.77, w * 0.33));
        painter.drawPath(tick);
    }
    painter.restore();
}

void drawChevronDown(QPainter& painter, const QRectF& box, const QColor& color)
{
    const double half = std::min(box.width(), box.height()) * 0.22;
    const QPointF c = box.center();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(color, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    QPainterPath chevron;
    chevron.moveTo(c + QPointF(-half, -half / 2));
    chevron.lineTo(c + QPointF(0, half / 2));
    chevron.lineTo(c + QPointF(half, -half / 2));
    painter.drawPath(chevron);
    painter.restore();
}

QColor comboText(const QStyleOption& option, const Theme& theme)
{
    const ColorScheme& s = theme.colorScheme();
    if (!(option.state & QStyle::State_Enabled))
        return ColorExtension::withOpacity(s.onSurface, theme.tokens().states.disabledContent);
    return s.onSurface;
}

}  // namespace

VeskarStyle::VeskarStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion")))
{ }

int VeskarStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const
{
    const auto& sizes = ThemeHost::of(widget).tokens().sizes;
    switch (metric) {
    case PM_ScrollBarExtent:
        return sizes.scrollBar;
    case PM_ScrollBarSliderMin:
        return sizes.scrollBarMinThumb;
    case PM_SmallIconSize:
    case PM_ButtonIconSize:
        return sizes.icon;
    case PM_IndicatorWidth:
    case PM_IndicatorHeight:
        return kCheckBoxSide;
    default:
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
}

int VeskarStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
    QStyleHintReturn* returnData) const
{
    switch (hint) {
    case SH_ToolTip_WakeUpDelay:
        return ThemeHost::of(widget).tokens().motion.tooltipWakeUp;
    case SH_ScrollBar_Transient:
        return 0;
    case SH_DialogButtonBox_ButtonsHaveIcons:
        return 0;
    default:
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
}

void VeskarStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
    const QWidget* widget) const
{
    if (element == PE_IndicatorCheckBox && option && painter) {
        drawCheckBoxSquare(*option, *painter, ThemeHost::of(widget));
        return;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void VeskarStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
    const QWidget* widget) const
{
    const auto* combo = qstyleoption_cast<const QStyleOptionComboBox*>(option);
    if (control != CC_ComboBox || !combo || combo->editable || !painter) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    const Theme& theme = ThemeHost::of(widget);
    const ColorScheme& s = theme.colorScheme();
    const auto& tokens = theme.tokens();
    const bool enabled = combo->state & State_Enabled;
    const bool active = combo->state & (State_HasFocus | State_On);
    QColor edge = s.outline;
    int stroke = tokens.sizes.border;
    if (!enabled) {
        edge = ColorExtension::withOpacity(s.onSurface, tokens.states.disabledContainer);
    } else if (active) {
        edge = s.primary;
        stroke = tokens.sizes.focusRing;
    } else if (combo->state & State_MouseOver) {
        edge = s.onSurface;
    }
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const double inset = stroke / 2.0;
    const QRectF frame = QRectF(combo->rect).adjusted(inset, inset, -inset, -inset);
    painter->setPen(QPen(edge, stroke));
    painter->setBrush(enabled ? s.surfaceContainerHighest : Qt::transparent);
    painter->drawRoundedRect(frame, tokens.radius.extraSmall, tokens.radius.extraSmall);
    painter->restore();
    if (combo->subControls & SC_ComboBoxArrow) {
        const QRect arrow = subControlRect(CC_ComboBox, combo, SC_ComboBoxArrow, widget);
        drawChevronDown(*painter, arrow, enabled ? s.onSurfaceVariant : comboText(*combo, theme));
    }
}

void VeskarStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
    const QWidget* widget) const
{
    const auto* combo = qstyleoption_cast<const QStyleOptionComboBox*>(option);
    if (element == CE_ComboBoxLabel && combo && !combo->editable) {
        QStyleOptionComboBox themed(*combo);
        const QColor text = comboText(*combo, ThemeHost::of(widget));
        themed.palette.setColor(QPalette::ButtonText, text);
        themed.palette.setColor(QPalette::Text, text);
        QProxyStyle::drawControl(element, &themed, painter, widget);
        return;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

void VeskarStyle::install(QApplication& app)
{
    app.setStyle(new VeskarStyle);
}

}  // namespace veskar
