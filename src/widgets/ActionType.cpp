/*
 * Picks a menu entry's colour from the scheme; an invalid onSurfaceVariant counts as not set.
 */
#include "widgets/ActionType.h"

#include "widgets/ColorScheme.h"

namespace veskar {

QColor actionTypeColor(ActionType type, const ColorScheme& scheme)
{
    if (type == ActionType::danger)
        return scheme.error;
    return scheme.onSurfaceVariant.isValid() ? scheme.onSurfaceVariant : scheme.onSurface;
}

}  // namespace veskar
