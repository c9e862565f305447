/*
 * A card that is a button underneath: it paints its own background and border, holds an optional
 * header and a child in an inner content widget, and can lay an overlay on top while selected.
 * Changes of child, info or theme go through rebuildContent, which refills the inner layout and
 * then places the overlay. Colours are worked out at paint time from type, selection and the
 * pointer, focus and press state. Until setPressable turns it on, the card reacts to no press and
 * passes mouse events on.
 */
#include "widgets/CommonCard.h"

#include "widgets/ColorExtension.h"
#include "widgets/EntrancePlayer.h"
#include "widgets/FocusRing.h"
#include "widgets/InfoHeader.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace veskar {

CommonCard::CommonCard(QWidget* child, QWidget* parent)
    : Themed<QAbstractButton>(parent), m_content(new QWidget(this)), m_layout(new QVBoxLayout(m_content))
{
    setObjectName(QStringLiteral("commonCard"));
    m_content->setObjectName(QStringLiteral("commonCardContent"));
    // The content widget sits in no layout of the card, so its requests for a new size would end
    // there; the filter passes them on.
    m_content->installEventFilter(this);
    // Makes Qt repaint the card when the pointer enters or leaves, which is needed because the
    // hover state is read while painting.
    setAttribute(Qt::WA_Hover);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    setPressable(false);
    setChild(child);
}

void CommonCard::setChild(QWidget* child)
{
    if (child == m_child)
        return;
    // The former child is hidden, not deleted: it stays under m_content until its owner moves or
    // deletes it, or the card goes.
    if (m_child)
        m_child->hide();
    m_child = child;
    if (m_child) {
        m_child->setParent(m_content);
        // Giving a widget a new parent hides it, so it has to be shown again.
        m_child->show();
    }
    rebuildContent();
}

void CommonCard::setSelectOverlay(QWidget* overlay)
{
    if (overlay == m_overlay)
        return;
    if (m_overlay)
        m_overlay->hide();
    m_overlay = overlay;
    if (m_overlay) {
        m_overlay->setParent(this);
        // The overlay covers the whole card and would otherwise swallow the clicks meant for the
        // button.
        m_overlay->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    placeOverlay();
}

void CommonCard::setInfo(const std::optional<Info>& info)
{
    m_info = info;
    rebuildContent();
}

void CommonCard::setType(CommonCardType type)
{
    m_type = type;
    update();
}

void CommonCard::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    placeOverlay();
    update();
}

void CommonCard::setPressable(bool pressable)
{
    m_pressable = pressable;
    setFocusPolicy(pressable ? Qt::StrongFocus : Qt::NoFocus);
    setCursor(pressable ? Qt::PointingHandCursor : Qt::ArrowCursor);
    update();
}

void CommonCard::setEnterAnimation(bool enter)
{
    // The player is made once; further calls, with false as well, leave it as it is.
    if (enter && !m_entrance)
        m_entrance = new EntrancePlayer(this);
}

bool CommonCard::overlayShown() const
{
    return m_overlay && m_selected;
}

void CommonCard::rebuildContent()
{
    // Deleting a layout item leaves its widget alone, so the header and the child survive and are
    // added again below in their order.
    while (QLayoutItem* item = m_layout->takeAt(0))
        delete item;
    if (m_info) {
        const int padding = theme().tokens().spacing.l;
        if (!m_header)
            m_header = new InfoHeader(*m_info, QMargins(padding, padding, padding, 0), m_content);
        m_header->setInfo(*m_info);
        m_header->show();
        m_layout->addWidget(m_header);
    } else if (m_header) {
        // Kept for the next setInfo instead of being deleted.
        m_header->hide();
    }
    // The stretch gives spare height to the child, so the header keeps its own height at the top.
    if (m_child)
        m_layout->addWidget(m_child, 1);
    placeOverlay();
    updateGeometry();
}

void CommonCard::placeOverlay()
{
    if (!m_overlay)
        return;
    // No layout manages the overlay, so it is fitted here on every resize, and raised because it
    // shares its parent with the content widget.
    m_overlay->setGeometry(rect());
    m_overlay->setVisible(overlayShown());
    m_overlay->raise();
}

void CommonCard::applyTheme()
{
    rebuildContent();
}

QColor CommonCard::borderColor(const ColorScheme& s, bool selected, Interaction interaction)
{
    // Interaction is judged before selection: a selected card goes from full primary to 0.8
    // opacity under the pointer, an unselected one from a 0.15 tint of onSurface to primary at
    // 0.6.
    if (interaction.any())
        return selected ? ColorExtension::toLight(s.primary) : ColorExtension::toLighter(s.primary);
    return selected ? s.primary : ColorExtension::toSoft(s.onSurface);
}

QColor CommonCard::backgroundColor(const Theme& theme, CommonCardType type, bool selected, Interaction interaction)
{
    const ColorScheme& s = theme.colorScheme();
    // The order decides which look wins. Selection beats the type, and a filled card returns
    // before the interaction is considered, so hover, focus and press show on it through the
    // border and focus ring alone.
    if (selected)
        return s.secondaryContainer.isValid() ? s.secondaryContainer : s.secondary;
    if (type == CommonCardType::filled)
        return s.surfaceContainer.isValid() ? s.surfaceContainer : s.surface;
    if (interaction.any()) {
        const auto& states = theme.tokens().states;
        // One layer applies at a time, the strongest claim first: a card both hovered and focused
        // gets the focus opacity, and a press overrides both.
        const double layer = interaction.pressed ? states.pressed : interaction.focused ? states.focus : states.hover;
        return ColorExtension::withOpacity(s.primary, layer);
    }
    return s.surface;
}

CommonCard::Interaction CommonCard::interaction() const
{
    // Reporting no state keeps the resting colours under the pointer of a card that cannot be
    // pressed.
    if (!m_pressable)
        return {};
    return {underMouse(), hasFocus(), isDown()};
}

// The layout belongs to m_content, not to the card, so Qt cannot work out the card's size from it.
// This and the next three methods pass the questions on; the answers fit because the content fills
// the card exactly.
QSize CommonCard::sizeHint() const
{
    return m_layout->totalSizeHint();
}

QSize CommonCard::minimumSizeHint() const
{
    return m_layout->totalMinimumSize();
}

bool CommonCard::hasHeightForWidth() const
{
    return m_layout->hasHeightForWidth();
}

int CommonCard::heightForWidth(int width) const
{
    return m_layout->totalHeightForWidth(width);
}

void CommonCard::paintEvent(QPaintEvent*)
{
    const Theme& t = theme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Without a press handler the card shows its resting, unselected look.
    const bool selected = m_pressable && m_selected;
    const Interaction state = interaction();
    const double border = t.tokens().sizes.border;
    // The pen is centred on the path, so half the border is taken off each side: with a border of
    // 1 on a card 100 wide the path runs from 0.5 to 99.5 and the line stays inside.
    const QRectF r = QRectF(rect()).adjusted(border / 2, border / 2, -border / 2, -border / 2);
    const double radius = t.tokens().radius.medium;
    p.setPen(QPen(borderColor(t.colorScheme(), selected, state), border));
    p.setBrush(backgroundColor(t, m_type, selected, state));
    p.drawRoundedRect(r, radius, radius);
    // The faint border alone does not tell a keyboard user where the focus is: the ring lies inside
    // it, where it also stands out from a selected card's strong border.
    FocusRing::paint(p, *this, QRectF(rect()).adjusted(border, border, -border, -border), radius - border,
        FocusRing::colour(t));
}

void CommonCard::resizeEvent(QResizeEvent* event)
{
    QAbstractButton::resizeEvent(event);
    m_content->setGeometry(rect());
    placeOverlay();
}

bool CommonCard::eventFilter(QObject* watched, QEvent* event)
{
    // The content asks for another size: so does the card.
    if (watched == m_content && event->type() == QEvent::LayoutRequest)
        updateGeometry();
    return Themed<QAbstractButton>::eventFilter(watched, event);
}

void CommonCard::mousePressEvent(QMouseEvent* event)
{
    // A button would accept the press and keep it. Ignoring it lets the parent have it, and the
    // release and move handlers do the same so that the parent sees the whole gesture.
    if (!m_pressable) {
        event->ignore();
        return;
    }
    QAbstractButton::mousePressEvent(event);
}

void CommonCard::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_pressable) {
        event->ignore();
        return;
    }
    QAbstractButton::mouseReleaseEvent(event);
}

void CommonCard::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_pressable) {
        event->ignore();
        return;
    }
    QAbstractButton::mouseMoveEvent(event);
}

void CommonCard::keyPressEvent(QKeyEvent* event)
{
    // A card is opened as a link is: Enter does what Space does (the button's own key).
    const int key = event->key();
    if (m_pressable && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
        // Holding the key down clicks once. The repeats are still accepted, so they do not travel
        // on to a parent that acts on Enter.
        if (!event->isAutoRepeat()) {
            click();
        }
        event->accept();
        return;
    }
    Themed<QAbstractButton>::keyPressEvent(event);
}

}  // namespace veskar
