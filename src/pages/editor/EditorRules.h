#pragma once

#include <QString>

namespace veskar {

/// The decisions of the configuration editor page.
namespace EditorRules {

struct Actions {
    bool undo = false;
    bool redo = false;
    bool save = false;  ///< only shown with a save handler
    bool operator==(const Actions&) const = default;
};
/// Save is on only while the text differs from what the page opened with.
Actions actions(bool canUndo, bool canRedo, const QString& text, const QString& content);

}  // namespace EditorRules

}  // namespace veskar
