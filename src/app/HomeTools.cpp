#include "app/HomeTools.h"

#include "app/Application.h"
#include "pages/settings/AboutPage.h"
#include "pages/settings/ApplicationSettingsPage.h"
#include "pages/settings/LogAccessPassword.h"
#include "pages/settings/LogPasswordDialog.h"
#include "pages/settings/ThemePage.h"
#include "state/AppController.h"
#include "state/GlobalState.h"
#include "state/UpdateCheck.h"

namespace veskar {

HomeTools::HomeTools(Application& application)
    : m_application(application), m_context{application.providers(), application.selectors(), *this, nullptr},
      m_settings{application.providers(), application.selectors(), *this, nullptr}
{ }

HomeTools::~HomeTools() = default;

bool HomeTools::has(ToolsRow row) const
{
    switch (row) {
    case ToolsRow::theme:
    case ToolsRow::application:
    case ToolsRow::about:
        return true;
    default:
        return false;
    }
}

QWidget* HomeTools::makePage(ToolsRow row)
{
    switch (row) {
    case ToolsRow::theme:
        return new ThemePage(m_settings);
    case ToolsRow::application:
        return new ApplicationSettingsPage(m_settings);
    case ToolsRow::about:
        return new AboutPage(m_settings);
    default:
        return nullptr;
    }
}

void HomeTools::runLoopback()
{ }

QCoro::Task<bool> HomeTools::askLogPassword(QWidget* context)
{
    const LogAccessPassword password = LogAccessPassword::built();
    auto asking = LogPasswordDialog::ask(context, [password](const QString& typed) { return password.matches(typed); });
    co_return co_await std::move(asking);
}

QCoro::Task<void> HomeTools::checkUpdate()
{
    auto checking = m_application.updateCheck().checkUpdate();
    co_await std::move(checking);
}

QCoro::Task<bool> HomeTools::openUrl(QString url)
{
    const QString address = url;
    auto opening = m_application.controller().openUrl(address);
    co_return co_await std::move(opening);
}

QString HomeTools::version() const
{
    return m_application.state().packageVersion();
}

}  // namespace veskar
