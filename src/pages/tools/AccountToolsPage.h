#pragma once

#include "state/Selector.h"
#include "widgets/PageMixin.h"
#include "widgets/Themed.h"

#include <QWidget>

#include <memory>

namespace veskar {

struct ToolsContext;

/// The account page of the navigation while it holds only the way to the tools and settings.
/// Each time it becomes the current page it clears what the previous page put into the home
/// scaffold.
class AccountToolsPage : public Themed<QWidget>, public PageMixin {
    Q_OBJECT
public:
    explicit AccountToolsPage(const ToolsContext& context, QWidget* parent = nullptr);
    ~AccountToolsPage() override;

private:
    std::shared_ptr<Selector<bool>> m_isCurrent;
};

}  // namespace veskar
