#pragma once

#include <QColor>

namespace veskar {

struct ColorScheme;

/// The kind of a popup-menu entry: danger entries are drawn in the error colour.
enum class ActionType { primary, danger };

/// The colour of an entry's icon and label: the error colour for danger entries, else the
/// on-surface-variant colour (on-surface where the scheme has none).
QColor actionTypeColor(ActionType type, const ColorScheme& scheme);

}  // namespace veskar
