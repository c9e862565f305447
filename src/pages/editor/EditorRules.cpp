#include "pages/editor/EditorRules.h"

namespace veskar {

EditorRules::Actions EditorRules::actions(bool canUndo, bool canRedo, const QString& text, const QString& content)
{
    return {canUndo, canRedo, text != content};
}

}  // namespace veskar
