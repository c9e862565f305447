#pragma once

#include <QMargins>
#include <Qt>

class QLayout;

namespace veskar {

/// Margins and paddings are given by side of the reading direction: left is the start, right
/// the end. A layout's own margins are physical (its left margin stays on the left under a
/// right-to-left layout), so the kit turns the sides round here.
namespace LogicalMargins {

/// The physical margins of `logical` (left: start, right: end) for the direction.
QMargins physical(const QMargins& logical, Qt::LayoutDirection direction);

/// Sets the layout's margins from `logical` for its widget's direction, and again each time
/// that direction changes. A layout not yet on a widget takes the application's direction.
void set(QLayout* layout, const QMargins& logical);

}  // namespace LogicalMargins

}  // namespace veskar
