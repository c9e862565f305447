/*
 * Lays out a list row from leading, title, subtitle and trailing parts, and handles its activation
 * and highlight. The setters for parts and spacing store their value and call relayout(), which
 * empties the row's layout and fills it again from the current slots. Mouse and keyboard both end
 * in activate(), which calls onActivated() and, unless that is overridden, emits tapped(). The
 * pressed, hover and focus states only request a repaint, and paintEvent() picks the layer from
 * them.
 */
#include "widgets/ListItem.h"

#include "widgets/ColorExtension.h"
#include "widgets/EmojiText.h"
#include "widgets/LogicalMargins.h"

#include <QCursor>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace veskar {
namespace {

TextStyle titleStyle(const Theme& t)
{
    return t.textTheme().bodyLarge;
}

TextStyle subtitleStyle(const Theme& t)
{
    return t.textTheme().bodyMedium.withColor(t.colorScheme().onSurfaceVariant);
}

/// The title and subtitle, centred by the stretches around them. The stretches only centre:
/// they do not make the row ask for spare height, which would spread a list's rows apart
/// instead of leaving the room below them.
class TextColumn : public QVBoxLayout {
public:
    // Stretches make a box layout report that it wants to expand vertically; this clears that bit
    // and leaves the horizontal one.
    Qt::Orientations expandingDirections() const override
    {
        return QVBoxLayout::expandingDirections() & ~Qt::Orientations(Qt::Vertical);
    }
};

}  // namespace

ListItem::ListItem(const QString& title, QWidget* parent) : Themed<QWidget>(parent), m_row(new QHBoxLayout(this))
{
    setObjectName(QStringLiteral("listItem"));
    setAttribute(Qt::WA_Hover);
    // Without a title no text widget is made, and the title slot stays empty until one is set.
    if (!title.isEmpty())
        setTitle(title);
    updateFocusPolicy();
    // During construction this runs ListItem's own applyTheme(), even when a subclass overrides
    // it.
    applyTheme();
}

EmojiText* ListItem::ownText(QPointer<QWidget>& slot, bool subtitle)
{
    // The property marks texts made here. An EmojiText supplied by a caller lacks it, so setting a
    // string replaces that widget instead of writing into it.
    if (auto* own = qobject_cast<EmojiText*>(slot.data()); own && own->property("veskarOwnPart").toBool())
        return own;
    auto* text = new EmojiText({}, subtitle ? TextStyleOf(subtitleStyle) : TextStyleOf(titleStyle), 0, this);
    text->setObjectName(subtitle ? QStringLiteral("listItemSubtitle") : QStringLiteral("listItemTitle"));
    text->setProperty("veskarOwnPart", true);
    replacePart(slot, text);
    return text;
}

// Puts a widget, or null to clear it, into one of the part slots and lays the row out again. The
// slots are QPointers, so a part deleted elsewhere reads as null here.
void ListItem::replacePart(QPointer<QWidget>& slot, QWidget* widget)
{
    if (slot == widget)
        return;
    // A part given earlier stays the row's child (its owner may still hold it), just unseen.
    if (slot)
        slot->hide();
    slot = widget;
    // Reparenting hides a widget, so it is done only when needed; relayout() then decides whether
    // the part shows.
    if (widget && widget->parentWidget() != this)
        widget->setParent(this);
    relayout();
}

void ListItem::setTitle(const QString& title)
{
    ownText(m_title, false)->setText(title);
}

QString ListItem::title() const
{
    // Any EmojiText in the slot answers, including one given as a widget; another kind of widget,
    // or none, gives an empty string.
    const auto* own = qobject_cast<const EmojiText*>(m_title.data());
    return own ? own->text() : QString();
}

void ListItem::setTitleWidget(QWidget* title)
{
    replacePart(m_title, title);
}

void ListItem::setSubtitle(const QString& subtitle)
{
    ownText(m_subtitle, true)->setText(subtitle);
}

QString ListItem::subtitle() const
{
    const auto* own = qobject_cast<const EmojiText*>(m_subtitle.data());
    return own ? own->text() : QString();
}

void ListItem::setSubtitleWidget(QWidget* subtitle)
{
    replacePart(m_subtitle, subtitle);
}

void ListItem::setLeading(QWidget* leading)
{
    replacePart(m_leading, leading);
}

void ListItem::setTrailing(QWidget* trailing)
{
    replacePart(m_trailing, trailing);
}

void ListItem::setPadding(std::optional<QMargins> padding)
{
    m_padding = padding;
    relayout();
}

QMargins ListItem::padding() const
{
    return m_padding.value_or(defaultPadding());
}

QMargins ListItem::defaultPadding() const
{
    const auto& spacing = theme().tokens().spacing;
    return {spacing.l, 0, spacing.l, 0};
}

void ListItem::setTitleAlignment(Qt::Alignment alignment)
{
    m_titleAlignment = alignment;
    relayout();
}

// A custom row grows in both directions, has no minimum height, and ignores the stored leading,
// subtitle and trailing parts; the title and the form parts are still laid out.
void ListItem::setCustomRow(bool custom)
{
    m_customRow = custom;
    setSizePolicy(custom ? QSizePolicy::Expanding : QSizePolicy::Preferred,
        custom ? QSizePolicy::Expanding : QSizePolicy::Preferred);
    relayout();
}

void ListItem::setHorizontalTitleGap(std::optional<int> gap)
{
    m_gap = gap;
    relayout();
}

void ListItem::setTappable(bool tappable)
{
    m_tappable = tappable;
    updateFocusPolicy();
    update();
}

void ListItem::updateFocusPolicy()
{
    // Keyboard users reach every row that acts; a click does not move the focus.
    setFocusPolicy(isTappable() ? Qt::TabFocus : Qt::NoFocus);
    setCursor(isTappable() ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

// The shared end of mouse and keyboard input; a disabled row or one that is not tappable stops
// here.
void ListItem::activate()
{
    if (isTappable() && isEnabled())
        onActivated();
}

void ListItem::onActivated()
{
    emit tapped();
}

void ListItem::applyTheme()
{
    relayout();
}

void ListItem::relayout()
{
    updateFocusPolicy();
    while (QLayoutItem* item = m_row->takeAt(0))
        delete item;  // layout items only; the parts stay the row's children
    const auto& tokens = theme().tokens();
    LogicalMargins::set(m_row, padding());
    m_row->setSpacing(0);
    const int gap = m_gap.value_or(tokens.spacing.l);
    QWidget* leading = formLeading();
    QWidget* trailing = formTrailing();
    QWidget* subtitle = nullptr;
    if (!m_customRow) {
        // A form part wins over the stored one, which is used only as a fallback.
        leading = leading ? leading : m_leading.data();
        trailing = trailing ? trailing : (showsOwnTrailing() ? m_trailing.data() : nullptr);
        subtitle = m_subtitle;
        // The presence of a subtitle widget decides the height, not its text: an empty subtitle
        // string still gives the taller row, and setSubtitleWidget(nullptr) brings back the lower
        // one.
        setMinimumHeight(subtitle ? tokens.sizes.listRowWithSubtitle : tokens.sizes.listRow);
    } else {
        setMinimumHeight(0);
    }
    // Parts left out of the new layout are hidden, or they would keep their old place and paint
    // over the row. The form functions are called a second time here, so they need to return the
    // same widgets as above for the comparison to hold.
    for (QWidget* part :
        {m_leading.data(), m_title.data(), m_subtitle.data(), m_trailing.data(), formLeading(), formTrailing()}) {
        if (part)
            part->setVisible(part == leading || part == m_title || part == subtitle || part == trailing);
    }
    if (leading) {
        m_row->addWidget(leading, 0, m_titleAlignment);
        m_row->addSpacing(gap);
    }
    // The texts stand centred in the height the row has.
    auto* texts = new TextColumn;
    texts->setContentsMargins(0, m_customRow ? 0 : tokens.spacing.s, 0, m_customRow ? 0 : tokens.spacing.s);
    texts->setSpacing(tokens.spacing.xxs);
    texts->addStretch();
    if (m_title)
        texts->addWidget(m_title);
    if (subtitle)
        texts->addWidget(subtitle);
    texts->addStretch();
    m_row->addLayout(texts, 1);
    if (trailing) {
        m_row->addSpacing(gap);
        m_row->addWidget(trailing, 0, m_titleAlignment);
    }
}

void ListItem::mousePressEvent(QMouseEvent* event)
{
    // A row that does nothing leaves the press to what holds it (a card, for example).
    if (!isTappable() || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    m_pressed = true;
    update();
}

void ListItem::mouseReleaseEvent(QMouseEvent* event)
{
    // Only a press this row accepted can end in a tap; other releases are passed on.
    if (!m_pressed) {
        event->ignore();
        return;
    }
    m_pressed = false;
    update();
    // Moving off the row before letting go cancels the tap. Activation comes last, when the
    // pressed state is already cleared, so a handler that opens a dialog leaves no pressed row
    // behind.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        activate();
}

void ListItem::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    // Other keys, and these keys on a row that does not act, go to the default handling.
    if (isTappable() && (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter)) {
        activate();
        return;
    }
    QWidget::keyPressEvent(event);
}

void ListItem::enterEvent(QEnterEvent* event)
{
    m_hovered = true;
    update();
    QWidget::enterEvent(event);
}

void ListItem::leaveEvent(QEvent* event)
{
    m_hovered = false;
    update();
    QWidget::leaveEvent(event);
}

void ListItem::hideEvent(QHideEvent* event)
{
    // A row that goes out of sight is no longer under the pointer, whatever comes back.
    m_hovered = false;
    // A press cut short by hiding is forgotten, so a later release does not count as a tap.
    m_pressed = false;
    Themed<QWidget>::hideEvent(event);
}

void ListItem::focusInEvent(QFocusEvent* event)
{
    update();
    QWidget::focusInEvent(event);
}

void ListItem::focusOutEvent(QFocusEvent* event)
{
    update();
    QWidget::focusOutEvent(event);
}

bool ListItem::isHovered() const
{
    // A dialog that opened over the row and closed again elsewhere leaves it no leave event:
    // the highlight follows where the pointer is now.
    return (m_hovered || underMouse()) && rect().contains(mapFromGlobal(QCursor::pos()));
}

void ListItem::paintEvent(QPaintEvent*)
{
    if (!isTappable() || !isEnabled())
        return;
    const Theme& t = theme();
    const auto& states = t.tokens().states;
    // One layer is drawn, not a sum: pressed comes before focus, and focus before hover.
    const double layer = m_pressed ? states.pressed : hasFocus() ? states.focus : isHovered() ? states.hover : 0;
    if (layer <= 0)
        return;
    QPainter p(this);
    p.fillRect(rect(), ColorExtension::withOpacity(t.colorScheme().onSurface, layer));
    if (hasFocus()) {
        const int ring = t.tokens().sizes.focusRing;
        p.setPen(QPen(t.colorScheme().secondary, ring));
        // The pen straddles its path, so the path is inset by half the ring's width: a ring of 2
        // runs 1 inside the edge and is not clipped by the widget.
        p.drawRect(QRectF(rect()).adjusted(ring / 2.0, ring / 2.0, -ring / 2.0, -ring / 2.0));
    }
}

}  // namespace veskar
