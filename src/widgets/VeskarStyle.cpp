#include "widgets/VeskarStyle.h"

#include "widgets/AccessibleControls.h"
#include "widgets/ColorExtension.h"
#include "widgets/FocusRing.h"
#include "widgets/Theme.h"
#include "widgets/ThemeHost.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTextEdit>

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

// A rounded box filled with one colour and edged with another; either may be transparent.
// The fill reaches under the edge, so a translucent edge lies over the fill.
void drawEdgedBox(QPainter& painter, const QRectF& rect, double radius, const QColor& fill, const QColor& edge,
    double stroke)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (fill.alpha() > 0) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawRoundedRect(rect, radius, radius);
    }
    if (edge.alpha() > 0 && stroke > 0) {
        const double inset = stroke / 2;
        const double inner = std::max(0.0, radius - inset);
        painter.setPen(QPen(edge, stroke));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(rect.adjusted(inset, inset, -inset, -inset), inner, inner);
    }
    painter.restore();
}

bool isOutlined(const QWidget* widget)
{
    return widget && widget->property("outlined").toBool();
}

bool isTextButton(const QWidget* widget)
{
    return widget && widget->property("textButton").toBool();
}

// The push button's colours in each state. A filled button darkens (lightens when dark) on
// hover and press; an outlined one lays the primary colour's state layer over what is behind
// it. The focus is the ring `drawButtonFocus` adds.
struct ButtonColours {
    QColor fill;
    QColor edge;
    QColor label;
};

ButtonColours buttonColours(const QStyleOption& option, const Theme& theme, const QWidget* widget)
{
    const ColorScheme& s = theme.colorScheme();
    const bool outlined = isOutlined(widget);
    // A filled button may bring its own container and content colours (a tonal button).
    const QVariant container = widget ? widget->property("containerColor") : QVariant();
    const QVariant content = widget ? widget->property("contentColor") : QVariant();
    const QColor primary = container.isValid() ? container.value<QColor>() : s.primary;
    const QColor onPrimary = content.isValid() ? content.value<QColor>() : s.onPrimary;
    if (isTextButton(widget))
        return {Qt::transparent, Qt::transparent, content.isValid() ? content.value<QColor>() : s.primary};
    const auto& states = theme.tokens().states;
    const bool down = option.state & QStyle::State_Sunken;
    const bool hover = option.state & QStyle::State_MouseOver;
    const QColor disabledFill = ColorExtension::withOpacity(s.onSurface, states.disabledContainer);
    const QColor disabledLabel = ColorExtension::withOpacity(s.onSurface, states.disabledContent);
    if (outlined) {
        if (!(option.state & QStyle::State_Enabled))
            return {Qt::transparent, disabledFill, disabledLabel};
        QColor fill = Qt::transparent;
        if (down)
            fill = ColorExtension::withOpacity(s.primary, states.pressed);
        else if (hover)
            fill = ColorExtension::withOpacity(s.primary, states.hover);
        return {fill, s.outline, s.primary};
    }
    if (!(option.state & QStyle::State_Enabled))
        return {disabledFill, Qt::transparent, disabledLabel};
    QColor fill = primary;
    if (down)
        fill = ColorExtension::blendDarken(primary, !s.isDark(), states.pressed);
    else if (hover)
        fill = ColorExtension::blendDarken(primary, !s.isDark(), states.hover);
    return {fill, fill, onPrimary};
}

// A pill: half the height, unless the button asks for less.
double buttonRadius(const QRect& rect, const QWidget* widget)
{
    const double pill = rect.height() / 2.0;
    const QVariant asked = widget ? widget->property("cornerRadius") : QVariant();
    return asked.isValid() ? std::min(pill, asked.toDouble()) : pill;
}

// The focused button's ring. A text button's lies along its edge and an outlined one's just
// inside the outline, in the focus colour over what is behind the button; a filled button's
// lies one ring width inside its edge in its label's colour, with the fill on both sides, so it
// reads on any background.
void drawButtonFocus(QPainter& painter, const QStyleOptionButton& button, const Theme& theme, const QWidget* widget,
    const ButtonColours& colours)
{
    const ThemeTokens& tokens = theme.tokens();
    const double ring = tokens.sizes.focusRing;
    const double radius = buttonRadius(button.rect, widget);
    const QRectF edge(button.rect);
    if (isTextButton(widget)) {
        FocusRing::draw(painter, edge, radius, FocusRing::colour(theme), ring);
    } else if (isOutlined(widget)) {
        const double border = tokens.sizes.border;
        FocusRing::draw(painter, edge.adjusted(border, border, -border, -border), std::max(0.0, radius - border),
            FocusRing::colour(theme), ring);
    } else {
        FocusRing::draw(painter, edge.adjusted(ring, ring, -ring, -ring), std::max(0.0, radius - ring), colours.label,
            ring);
    }
}

// The label's box: inside the edge and the horizontal padding. A text button has no edge and
// a narrow padding.
QRect buttonContents(const QRect& rect, const Theme& theme, const QWidget* widget)
{
    const ThemeTokens& tokens = theme.tokens();
    if (isTextButton(widget))
        return rect.adjusted(tokens.spacing.s, 0, -tokens.spacing.s, 0);
    const int side = tokens.sizes.border + tokens.sizes.buttonPaddingX;
    return rect.adjusted(side, tokens.sizes.border, -side, -tokens.sizes.border);
}

// One height for every button; a text button is as tall as the others without their edge.
int buttonHeight(const Theme& theme, const QWidget* widget)
{
    const auto& sizes = theme.tokens().sizes;
    return isTextButton(widget) ? sizes.buttonHeight - 2 * sizes.border : sizes.buttonHeight;
}

// A line edit inside a combo box or spin box belongs to that control, which draws the field.
bool isFieldLineEdit(const QWidget* widget)
{
    if (!qobject_cast<const QLineEdit*>(widget))
        return false;
    const QWidget* parent = widget->parentWidget();
    return !qobject_cast<const QComboBox*>(parent) && !qobject_cast<const QAbstractSpinBox*>(parent);
}

bool isMultiLineField(const QWidget* widget)
{
    return qobject_cast<const QPlainTextEdit*>(widget) || qobject_cast<const QTextEdit*>(widget);
}

bool isItemView(const QWidget* widget)
{
    return qobject_cast<const QAbstractItemView*>(widget);
}

// The frames whose viewport shows what the frame draws behind it.
bool drawsBehindViewport(const QWidget* widget)
{
    return isMultiLineField(widget) || isItemView(widget);
}

// A list or table: the lowest container colour inside a one-pixel outline with small corners.
void drawItemViewFrame(QPainter& painter, const QStyleOption& option, const Theme& theme)
{
    const ThemeTokens& tokens = theme.tokens();
    const ColorScheme& s = theme.colorScheme();
    drawEdgedBox(painter, option.rect, tokens.radius.extraSmall, s.surfaceContainerLowest, s.outline,
        tokens.sizes.border);
}

// Selected rows take the secondary container colours of the theme where the view is.
QPalette itemViewPalette(QPalette palette, const Theme& theme)
{
    const ColorScheme& s = theme.colorScheme();
    palette.setColor(QPalette::Highlight, s.secondaryContainer);
    palette.setColor(QPalette::HighlightedText, s.onSecondaryContainer);
    palette.setColor(QPalette::Active, QPalette::Text, s.onSurface);
    palette.setColor(QPalette::Inactive, QPalette::Text, s.onSurface);
    return palette;
}

// The text field: the field colour with a one-pixel outline, a two-pixel primary ring while
// focused and a faint outline while disabled.
void drawField(QPainter& painter, const QStyleOption& option, const Theme& theme)
{
    const ColorScheme& s = theme.colorScheme();
    const ThemeTokens& tokens = theme.tokens();
    QColor edge = s.outline;
    int stroke = tokens.sizes.border;
    if (!(option.state & QStyle::State_Enabled)) {
        edge = ColorExtension::withOpacity(s.onSurface, tokens.states.disabledContainer);
    } else if (option.state & QStyle::State_HasFocus) {
        edge = s.primary;
        stroke = tokens.sizes.focusRing;
    }
    drawEdgedBox(painter, option.rect, tokens.radius.extraSmall, s.surfaceContainerHighest, edge, stroke);
}

// The text's distance from the field's edge: the resting edge and the padding inside it. The
// wider focus ring takes its room from the padding, so the text does not move.
int fieldInset(const Theme& theme)
{
    return theme.tokens().spacing.s;
}

// A button's icon and text side by side in the middle of its contents, the icon first in
// the reading direction. The common style right-aligns the text of a right-to-left button and
// the painter then turns that alignment round once more, which leaves the text at the far
// edge, away from its icon.
void drawIconAndText(QPainter& painter, const QStyleOptionButton& button, const QStyle& style)
{
    constexpr int gap = 4;  // the space QPushButton's size hint leaves between them
    const bool enabled = button.state & QStyle::State_Enabled;
    const QPixmap pixmap = button.icon.pixmap(button.iconSize, painter.device()->devicePixelRatio(),
        enabled ? QIcon::Normal : QIcon::Disabled, (button.state & QStyle::State_On) ? QIcon::On : QIcon::Off);
    const QSize icon = pixmap.deviceIndependentSize().toSize();
    const int flags = Qt::AlignCenter | Qt::TextShowMnemonic;
    const int textWidth = button.fontMetrics.boundingRect(button.rect, flags, button.text).width();
    const QRect& area = button.rect;
    const int start = area.x() + (area.width() - (icon.width() + gap + textWidth)) / 2;
    const QRect iconRect(start, area.y() + (area.height() - icon.height()) / 2, icon.width(), icon.height());
    const QRect textRect(iconRect.right() + 1 + gap, area.y(), textWidth, area.height());
    style.drawItemPixmap(&painter, QStyle::visualRect(button.direction, area, iconRect), Qt::AlignCenter, pixmap);
    style.drawItemText(&painter, QStyle::visualRect(button.direction, area, textRect), flags, button.palette, enabled,
        button.text, QPalette::ButtonText);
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
    case PM_ToolTipLabelFrameWidth:
        return ThemeHost::of(widget).tokens().spacing.s;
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
    if (element == PE_PanelTipLabel && option && painter) {
        painter->fillRect(option->rect, ThemeHost::of(widget).colorScheme().inverseSurface);
        return;
    }
    // The field is drawn whether or not the line edit asks for a frame: a frameless field is
    // still a field.
    if (element == PE_PanelLineEdit && option && painter && isFieldLineEdit(widget)) {
        drawField(*painter, *option, ThemeHost::of(widget));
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
    const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
    if (button && painter && (element == CE_PushButton || element == CE_PushButtonBevel)) {
        const Theme& theme = ThemeHost::of(widget);
        const ButtonColours colours = buttonColours(*button, theme, widget);
        drawEdgedBox(*painter, button->rect, buttonRadius(button->rect, widget), colours.fill, colours.edge,
            theme.tokens().sizes.border);
        if (element == CE_PushButtonBevel)
            return;
        QStyleOptionButton label(*button);
        label.rect = buttonContents(button->rect, theme, widget);
        proxy()->drawControl(CE_PushButtonLabel, &label, painter, widget);
        if (button->state & State_HasFocus) {
            drawButtonFocus(*painter, *button, theme, widget, colours);
        }
        return;
    }
    if (button && painter && element == CE_PushButtonLabel) {
        QStyleOptionButton label(*button);
        label.palette.setColor(QPalette::ButtonText, buttonColours(*button, ThemeHost::of(widget), widget).label);
        // A text button shows the pointer over it by underlining its label.
        const bool underline = isTextButton(widget) && (button->state & State_MouseOver);
        painter->save();
        if (underline) {
            QFont font = painter->font();
            font.setUnderline(true);
            painter->setFont(font);
        }
        if (!label.icon.isNull() && !label.text.isEmpty())
            drawIconAndText(*painter, label, *proxy());
        else
            QProxyStyle::drawControl(element, &label, painter, widget);
        painter->restore();
        return;
    }
    if (element == CE_ShapedFrame && option && painter && isMultiLineField(widget)) {
        drawField(*painter, *option, ThemeHost::of(widget));
        return;
    }
    if (element == CE_ShapedFrame && option && painter && isItemView(widget)) {
        drawItemViewFrame(*painter, *option, ThemeHost::of(widget));
        return;
    }
    if (const auto* item = qstyleoption_cast<const QStyleOptionViewItem*>(option);
        item && painter && element == CE_ItemViewItem && isItemView(widget)) {
        QStyleOptionViewItem themed(*item);
        themed.palette = itemViewPalette(item->palette, ThemeHost::of(widget));
        QProxyStyle::drawControl(element, &themed, painter, widget);
        return;
    }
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

QSize VeskarStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& contents,
    const QWidget* widget) const
{
    if (type == CT_PushButton && qstyleoption_cast<const QStyleOptionButton*>(option)) {
        // The label and its padding decide the width.
        const Theme& theme = ThemeHost::of(widget);
        const QRect box(0, 0, 1000, 1000);
        const int padding = box.width() - buttonContents(box, theme, widget).width();
        return {contents.width() + padding, buttonHeight(theme, widget)};
    }
    if (type == CT_LineEdit && isFieldLineEdit(widget)) {
        const int inset = fieldInset(ThemeHost::of(widget));
        return contents + QSize(2 * inset, 2 * inset);
    }
    return QProxyStyle::sizeFromContents(type, option, contents, widget);
}

QRect VeskarStyle::subElementRect(SubElement element, const QStyleOption* option, const QWidget* widget) const
{
    if (!option)
        return QProxyStyle::subElementRect(element, option, widget);
    switch (element) {
    case SE_PushButtonContents:
    case SE_PushButtonFocusRect:
        if (qstyleoption_cast<const QStyleOptionButton*>(option))
            return buttonContents(option->rect, ThemeHost::of(widget), widget);
        break;
    case SE_LineEditContents:
        if (isFieldLineEdit(widget)) {
            const int inset = fieldInset(ThemeHost::of(widget));
            return option->rect.adjusted(inset, inset, -inset, -inset);
        }
        break;
    case SE_ShapedFrameContents:
        if (isMultiLineField(widget)) {
            const int inset = fieldInset(ThemeHost::of(widget));
            return option->rect.adjusted(inset, inset, -inset, -inset);
        }
        if (isItemView(widget)) {
            const int inset = ThemeHost::of(widget).tokens().sizes.border;
            return option->rect.adjusted(inset, inset, -inset, -inset);
        }
        break;
    default:
        break;
    }
    return QProxyStyle::subElementRect(element, option, widget);
}

void VeskarStyle::polish(QWidget* widget)
{
    QProxyStyle::polish(widget);
    if (qobject_cast<QAbstractButton*>(widget)) {
        // Outside a dialog of Qt's own a button ignores Enter (a push button, the kit's icon
        // buttons); a keyboard user expects it to press the button the focus is on, as on the
        // desktop systems the application serves.
        widget->installEventFilter(this);
    }
    if (qobject_cast<QPushButton*>(widget)) {
        // Only the weight is the button's own: the family and size keep following the scope (a
        // language change brings another CJK family). What the button set itself stays its own.
        QFont weighted = widget->font();
        weighted.setWeight(static_cast<QFont::Weight>(ThemeHost::of(widget).textTheme().labelLarge.weight));
        weighted.setResolveMask(widget->font().resolveMask() | QFont::WeightResolved);
        widget->setFont(weighted);
        // The button keeps its height also where a layout is short of room; one that chose its
        // own height, or whose own style sheet sizes it, keeps that.
        const bool ownHeight = widget->minimumHeight() > 0 || widget->maximumHeight() < QWIDGETSIZE_MAX;
        if (!ownHeight && !widget->testAttribute(Qt::WA_StyleSheet))
            widget->setFixedHeight(buttonHeight(ThemeHost::of(widget), widget));
    }
    if (auto* area = qobject_cast<QAbstractScrollArea*>(widget); area && drawsBehindViewport(widget))
        area->viewport()->setAutoFillBackground(false);
    if (widget && widget->inherits("QTipLabel")) {
        // A tooltip is the inverse surface of the theme where it points, with room round its
        // text; its window is filled with that colour too, so its corners need no rounding.
        const Theme& theme = ThemeHost::of(widget);
        const ColorScheme& s = theme.colorScheme();
        QPalette palette = widget->palette();
        for (const auto role : {QPalette::ToolTipBase, QPalette::Window})
            palette.setColor(role, s.inverseSurface);
        for (const auto role : {QPalette::ToolTipText, QPalette::WindowText})
            palette.setColor(role, s.onInverseSurface);
        widget->setPalette(palette);
        const auto& spacing = theme.tokens().spacing;
        widget->setContentsMargins(spacing.s, spacing.xs, spacing.s, spacing.xs);
    }
}

void VeskarStyle::unpolish(QWidget* widget)
{
    if (qobject_cast<QAbstractButton*>(widget)) {
        widget->removeEventFilter(this);
    }
    if (auto* area = qobject_cast<QAbstractScrollArea*>(widget); area && drawsBehindViewport(widget))
        area->viewport()->setAutoFillBackground(true);
    QProxyStyle::unpolish(widget);
}

bool VeskarStyle::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<const QKeyEvent*>(event);
        auto* button = qobject_cast<QAbstractButton*>(watched);
        const auto* push = qobject_cast<QPushButton*>(watched);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        const bool plain = (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
        // A default button of a dialog is Qt's to press; a held key presses once. A button that
        // stays checked or not (a switch, a box, a rail entry) keeps its own keys.
        const bool qtsDefault = push && (push->autoDefault() || push->isDefault());
        if (button && enter && plain && !key->isAutoRepeat() && button->isEnabled() && !button->isCheckable() &&
            !qtsDefault) {
            button->click();
            return true;
        }
    }
    return QProxyStyle::eventFilter(watched, event);
}

void VeskarStyle::install(QApplication& app)
{
    app.setStyle(new VeskarStyle);
    // The kit's controls are named for assistive tools from the first widget on.
    AccessibleControls::install();
}

}  // namespace veskar
