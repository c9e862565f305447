#pragma once

#include "pages/tools/ToolsRules.h"

class QWidget;

namespace veskar {

/// What the tools page asks of the application: the settings pages it opens and the loopback
/// tool. A row is shown only when its page or tool is there.
class ToolsActions {
public:
    virtual ~ToolsActions() = default;

    /// Whether the row's page (or, for the loopback row, the tool) exists in this build.
    virtual bool has(ToolsRow row) const = 0;
    /// A new page for the row, made when the row opens it.
    virtual QWidget* makePage(ToolsRow row) = 0;
    /// Starts the loopback tool elevated; what comes of it is only logged.
    virtual void runLoopback() = 0;
};

}  // namespace veskar
