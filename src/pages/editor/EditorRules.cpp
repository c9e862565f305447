#include "pages/editor/EditorRules.h"

namespace veskar {

EditorRules::Actions EditorRules::actions(bool canUndo, bool canRedo, bool differs)
{
    return {canUndo, canRedo, differs};
}

bool EditorRules::differs(qint64 textSize, qint64 contentSize, const std::function<QString()>& readText,
    const QString& content)
{
    if (textSize != contentSize) {
        return true;
    }
    return readText() != content;
}

}  // namespace veskar
