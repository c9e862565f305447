#include "app/HomeTools.h"

#include "app/Application.h"
#include "pages/tools/ToolsEntry.h"
#include "widgets/ListSection.h"

#include <QScrollArea>

#include <memory>

namespace veskar {

HomeTools::HomeTools(Application& application)
    : m_application(application), m_context{application.providers(), application.selectors(), *this, nullptr}
{ }

HomeTools::~HomeTools() = default;

bool HomeTools::has(ToolsRow) const
{
    return false;
}

QWidget* HomeTools::makePage(ToolsRow)
{
    return nullptr;
}

void HomeTools::runLoopback()
{ }

void registerToolsEntry(Application& application)
{
    // Made with the first account page (the application has started by then) and shared by
    // every later one.
    auto tools = std::make_shared<std::unique_ptr<HomeTools>>();
    application.navigation().registerPage(PageLabel::profile, [&application, tools](QWidget* parent) -> QWidget* {
        if (!*tools)
            *tools = std::make_unique<HomeTools>(application);
        QScrollArea* page = generateListView({new ToolsEntry((*tools)->context())});
        page->setObjectName(QStringLiteral("accountToolsPage"));
        page->setParent(parent);
        return page;
    });
}

}  // namespace veskar
