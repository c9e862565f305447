#pragma once

#include <QString>

#include <functional>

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
Actions actions(bool canUndo, bool canRedo, bool differs);

/// Whether the text differs from the opening one. `modified` is the editor's own mark of an
/// edit not undone back to the opening text; sizes are UTF-8 bytes. The texts are compared
/// (a walk over a large document) only when the editor is modified and the sizes are equal,
/// so typing stays cheap.
bool differs(bool modified, qint64 textSize, qint64 contentSize, const std::function<bool()>& sameAsContent);

}  // namespace EditorRules

}  // namespace veskar
