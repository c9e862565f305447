#pragma once

#include "widgets/OpenRow.h"

namespace veskar {

struct ToolsContext;

/// The row that opens the tools page in a side sheet 360 wide (a full page in the mobile
/// view), titled `tools` with `settings` beneath: the account centre's way to the tools and
/// settings.
class ToolsEntry : public OpenRow {
    Q_OBJECT
public:
    explicit ToolsEntry(const ToolsContext& context, QWidget* parent = nullptr);

protected:
    void retranslate() override;
};

}  // namespace veskar
