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

/// Whether the text differs from the opening one. Sizes are UTF-8 bytes; the text is read (a
/// copy of a large document) only when the sizes are equal, so typing stays cheap.
bool differs(qint64 textSize, qint64 contentSize, const std::function<QString()>& readText, const QString& content);

}  // namespace EditorRules

}  // namespace veskar
