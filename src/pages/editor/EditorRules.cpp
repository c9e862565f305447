#include "pages/editor/EditorRules.h"

namespace veskar {

EditorRules::Actions EditorRules::actions(bool canUndo, bool canRedo, bool differs)
{
    return {canUndo, canRedo, differs};
}

bool EditorRules::differs(bool modified, qint64 textSize, qint64 contentSize,
    const std::function<bool()>& sameAsContent)
{
    if (!modified) {
        return false;
    }
    if (textSize != contentSize) {
        return true;
    }
    // Edited and back to the same size: typed and deleted again, or one letter for another.
    return !sameAsContent();
}

}  // namespace veskar
