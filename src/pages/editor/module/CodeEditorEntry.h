#pragma once

// The entry point of the code editor module (VeskarCodeEditor), which keeps the editor library
// out of the program until a text is edited.

#include "base/ModuleExport.h"

namespace veskar {
class CodeEditorControl;
}

extern "C" {
/// A new editor control, unparented; never throws (none on failure).
VESKAR_MODULE_EXPORT veskar::CodeEditorControl* veskarCodeEditorCreate();
}

namespace veskar::editormodule {

inline constexpr char kFileBaseName[] = "VeskarCodeEditor";
inline constexpr char kCreate[] = "veskarCodeEditorCreate";

}  // namespace veskar::editormodule
