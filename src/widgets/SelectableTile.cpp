/*
 * Draws one tile of a choice and reports taps on it. A left-button release inside the tile and the
 * group's keys both end in choose(), which calls the maker's callback if the tile is tappable. The
 * tile never changes its own selected state, which is fixed at construction, so showing another
 * choice takes a new tile. paintEvent() draws the frame that frame() describes, then the focus
 * ring if the surrounding group points at this tile.
 */
#include "widgets/SelectableTile.h"

#include "widgets/ColorExtension.h"
#include "widgets/FocusRing.h"
#include "widgets/IconView.h"
#include "widgets/SelectableTileGroup.h"
#include "widgets/Theme.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace veskar {

namespace {

// How strongly the primary colour tints a chosen tile's fill by default.
constexpr double kChosenTint = 0.08;

}  // namespace

SelectableTile::SelectableTile(bool selected, std::function<void()> onTap, QWidget* parent)
    : Themed<QWidget>(parent), m_selected(selected), m_onTap(std::move(onTap))
{
    setCursor(Qt::PointingHandCursor);
}

void SelectableTile::setTappable(bool tappable)
{
    m_tappable = tappable;
    setCursor(tappable ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void SelectableTile::choose()
{
    // Also false when the callback is empty, so calling it here cannot throw.
    if (isTappable()) {
        m_onTap();
    }
}

IconView* SelectableTile::makeCheck(const QString& name, int size) const
{
    if (!m_selected) {
        return nullptr;
    }
    // Made without a parent: the caller has to put it in a layout or otherwise own it.
    auto* check = new IconView(QStringLiteral("check"));
    check->setObjectName(name);
    if (size > 0) {
        check->setIconSize(size);
    }
    check->setColor([](const Theme& t) { return t.colorScheme().primary; });
    return check;
}

SelectableTile::Frame SelectableTile::frame(const Theme& theme) const
{
    const ColorScheme& s = theme.colorScheme();
    if (m_selected) {
        return {ColorExtension::withOpacity(s.primary, kChosenTint), s.primary, 2};
    }
    return {QColor(Qt::transparent), s.outlineVariant, 1};
}

void SelectableTile::paintEvent(QPaintEvent*)
{
    const Theme& t = theme();
    const Frame look = frame(t);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A pen is centred on its path, so the box moves in by half the outline: at width 2 it is
    // inset by 1 and the stroke covers pixels 0 to 2, none of it cut off.
    const double half = look.width / 2;
    const QRectF box = QRectF(rect()).adjusted(half, half, -half, -half);
    painter.setBrush(look.fill);
    painter.setPen(QPen(look.outline, look.width));
    painter.drawRoundedRect(box, t.tokens().radius.medium, t.tokens().radius.medium);
    // Inside the outline, which the chosen tile draws in a colour of the ring's own strength.
    const SelectableTileGroup* group = SelectableTileGroup::of(this);
    const QRectF inside = QRectF(rect()).adjusted(look.width, look.width, -look.width, -look.width);
    FocusRing::paint(painter, *this, inside, std::max(0.0, t.tokens().radius.medium - look.width), FocusRing::colour(t),
        group && group->showsFocusOn(this));
}

void SelectableTile::mouseReleaseEvent(QMouseEvent* event)
{
    // Letting go outside the tile chooses nothing, so a press can still be called off.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        choose();
    }
}

}  // namespace veskar
