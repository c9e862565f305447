/*
 * Draws a navigation button as an icon in a round indicator with an optional label below. The
 * label's identity and whether its text shows are fixed at construction; selection is set from
 * outside through setSelected and changes only the painting. sizeHint and paintEvent build on the
 * same constants and font helper, so a change to one of these moves both the reserved space and
 * the drawing.
 */
#include "pages/home/NavigationDestination.h"

#include "pages/home/Navigation.h"
#include "widgets/FocusRing.h"
#include "widgets/Icons.h"

#include <QKeyEvent>
#include <QPainter>

#include <algorithm>

namespace veskar {
namespace {

constexpr int kDestinationWidth = 72;
constexpr int kIndicator = 36;
constexpr int kSelectedIconSize = 22;
constexpr int kIconSize = 20;
constexpr int kLabelGap = 4;
constexpr int kLabelHeight = 16;
constexpr int kVerticalPadding = 6;
constexpr int kLabelInset = 4;

QFont destinationFont(const Theme& theme, bool selected)
{
    TextStyle style = theme.textTheme().labelSmall;
    style.fontSize = selected ? 12 : 11;
    style.weight = selected ? 700 : 400;
    return theme.font(style);
}

}  // namespace

NavigationDestination::NavigationDestination(PageLabel label, bool showLabel, QWidget* parent)
    : Themed<QAbstractButton>(parent), m_label(label), m_showLabel(showLabel)
{
    setObjectName(QStringLiteral("navDestination_") + enumName(label));
    // Fills in the text that sizeHint measures; a virtual call in a constructor runs this class's
    // version.
    retranslate();
    // A click must not toggle anything here, because the selected state is m_selected and not the
    // button's own checked state.
    setCheckable(false);
    setCursor(Qt::PointingHandCursor);
    // Makes Qt repaint when the pointer enters or leaves, which the underMouse() branch of the
    // painting relies on.
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void NavigationDestination::retranslate()
{
    // setText also makes the layout ask for the size again, as the new text may be wider.
    setText(Navigation::labelText(m_label));
    setToolTip(text());
    setAccessibleName(text());
}

void NavigationDestination::setSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    // A repaint is enough, since sizeHint does not depend on the selection.
    update();
}

QSize NavigationDestination::sizeHint() const
{
    // 48 without a label, 68 with one.
    const int height = kVerticalPadding * 2 + kIndicator + (m_showLabel ? kLabelGap + kLabelHeight : 0);
    // A label wider than the destination widens it (measured bold, as when selected) rather than
    // being cut: a Japanese or Persian name of a page is wider than an English one.
    int width = kDestinationWidth;
    if (m_showLabel)
        width =
            std::max(width, QFontMetrics(destinationFont(theme(), true)).horizontalAdvance(text()) + 2 * kLabelInset);
    // With labels shown, a text 90 wide gives 98, while one 50 wide stays at the minimum of 72.
    return {width, height};
}

void NavigationDestination::paintEvent(QPaintEvent*)
{
    const Theme& t = theme();
    const ColorScheme& c = t.colorScheme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const int contentHeight = kIndicator + (m_showLabel ? kLabelGap + kLabelHeight : 0);
    const int top = (height() - contentHeight) / 2;
    const QRectF indicator((width() - kIndicator) / 2.0, top, kIndicator, kIndicator);
    if (m_selected) {
        p.setPen(Qt::NoPen);
        p.setBrush(c.primaryContainer);
        p.drawEllipse(indicator);
    } else if (underMouse()) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(c.onSurface.red(), c.onSurface.green(), c.onSurface.blue(), 20));
        p.drawEllipse(indicator);
    }
    const int iconSize = m_selected ? kSelectedIconSize : kIconSize;
    const QColor iconColor = m_selected ? c.onPrimaryContainer : c.onSurfaceVariant;
    // Centred on the indicator, so the icon grows from 20 to 22 around the same point when
    // selected.
    const QPointF iconAt = indicator.center() - QPointF(iconSize / 2.0, iconSize / 2.0);
    p.drawPixmap(iconAt, Icons::pixmap(Navigation::iconName(m_label), iconColor, iconSize, devicePixelRatioF()));
    if (m_showLabel) {
        p.setPen(m_selected ? c.onSurface : c.onSurfaceVariant);
        p.setFont(destinationFont(t, m_selected));
        // At the hinted height of 68 the indicator spans 6 to 42 and the label 46 to 62, which
        // leaves the padding of 6 below.
        const QRect labelRect(0, static_cast<int>(indicator.bottom()) + kLabelGap, width(), kLabelHeight);
        p.drawText(labelRect, Qt::AlignCenter,
            QFontMetrics(p.font()).elidedText(text(), Qt::ElideRight, width() - kLabelInset));
    }
    // Painted last so that the indicator and label cannot cover the ring.
    FocusRing::paint(p, *this, QRectF(rect()), t.tokens().radius.medium, FocusRing::colour(t));
}

void NavigationDestination::keyPressEvent(QKeyEvent* event)
{
    // Enter acts as Space does on a button.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
        event->accept();
        click();
        return;
    }
    Themed<QAbstractButton>::keyPressEvent(event);
}

}  // namespace veskar
