#pragma once

namespace veskar {

/// The kind of a popup-menu entry: danger entries are drawn in the error colour.
enum class ActionType { primary, danger };

}  // namespace veskar
