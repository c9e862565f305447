#include "app/HomeTools.h"

#include "app/Application.h"
#include "app/HomeAccountCentre.h"
#include "app/HomeAreas.h"
#include "app/HomeBackup.h"
#include "app/RouteNames.h"
#include "pages/backup/BackupPage.h"
#include "pages/settings/AboutPage.h"
#include "pages/settings/ApplicationSettingsPage.h"
#include "pages/settings/HotKeyPage.h"
#include "pages/settings/LogAccessPassword.h"
#include "pages/settings/LogPasswordDialog.h"
#include "pages/settings/ThemePage.h"
#include "pages/settings/core/CoreSettingsPage.h"
#include "shell/HotKeyManager.h"
#include "state/AppController.h"
#include "state/GlobalState.h"
#include "state/UpdateCheck.h"
#include "widgets/NamedRoutes.h"

#include <memory>

#ifdef Q_OS_WIN
#include "platform/win32/LoopbackTool.h"

#include <QCoreApplication>
#include <QDir>
#endif

namespace veskar {

HomeTools::HomeTools(Application& application)
    : m_application(application), m_context{application.screens(), application.providers(), application.selectors(),
                                      *this, nullptr},
      m_settings{application.screens(), application.providers(), application.selectors(), *this, nullptr},
      m_backup(std::make_unique<HomeBackup>(application)), m_coreSettings(coreSettingsContext(application))
{ }

HomeTools::~HomeTools() = default;

bool HomeTools::has(ToolsRow row) const
{
    switch (row) {
    case ToolsRow::theme:
    case ToolsRow::hotkey:
    case ToolsRow::application:
    case ToolsRow::about:
    case ToolsRow::backup:
    case ToolsRow::overrideConfig:
        return true;
    case ToolsRow::loopback:
#ifdef Q_OS_WIN
        return true;
#else
        // The tool is a Windows program; other systems have nothing to unlock.
        return false;
#endif
    default:
        return false;
    }
}

QWidget* HomeTools::makePage(ToolsRow row)
{
    NamedRoutes& routes = m_application.routes();
    switch (row) {
    case ToolsRow::theme:
        return veskar::makePage(routes, RouteNames::theme);
    case ToolsRow::hotkey:
        return veskar::makePage(routes, RouteNames::hotKeys);
    case ToolsRow::application:
        return veskar::makePage(routes, RouteNames::applicationSettings);
    case ToolsRow::about:
        return veskar::makePage(routes, RouteNames::about);
    case ToolsRow::backup:
        return veskar::makePage(routes, RouteNames::backup);
    case ToolsRow::overrideConfig:
        return veskar::makePage(routes, RouteNames::overrideConfig);
    default:
        return nullptr;
    }
}

void HomeTools::runLoopback()
{
#ifdef Q_OS_WIN
    // Whether the tool started or not, the page stays as it is; only the log says.
    const std::string folder = QDir::toNativeSeparators(QCoreApplication::applicationDirPath()).toStdString();
    const std::intptr_t code = win32::runLoopbackTool(folder);
    m_application.controller().log(QStringLiteral("windows runas: ") +
        QString::fromStdString(win32::loopbackToolPath(folder)) + QStringLiteral(" resultCode:") +
        QString::number(code));
#endif
}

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

QString HomeTools::version() const
{
    return m_application.state().packageVersion();
}

void HomeTools::updateHotKey(const HotKeyAction& record)
{
    m_application.controller().updateOrAddHotKeyAction(record);
}

void HomeTools::suspendHotKeys(bool suspended)
{
    HotKeyManager* hotKeys = m_application.hotKeyManager();
    if (!hotKeys) {
        return;
    }
    if (suspended) {
        hotKeys->suspend();
    } else {
        hotKeys->resume();
    }
}

void registerToolsRoutes(Application& application)
{
    // The pages of the tools this run has, whoever's rows ask for them.
    NamedRoutes& routes = application.routes();
    const auto tools = [&application]() -> HomeTools& {
        return application.areas().accountCentre().tools();
    };
    add(routes, RouteNames::theme, [tools]() -> QWidget* { return new ThemePage(tools().m_settings); });
    add(routes, RouteNames::hotKeys, [tools]() -> QWidget* { return new HotKeyPage(tools().m_settings); });
    add(routes, RouteNames::applicationSettings,
        [tools]() -> QWidget* { return new ApplicationSettingsPage(tools().m_settings); });
    add(routes, RouteNames::about, [tools]() -> QWidget* { return new AboutPage(tools().m_settings); });
    add(routes, RouteNames::backup, [tools]() -> QWidget* { return new BackupPage(tools().m_backup->context()); });
    add(routes, RouteNames::overrideConfig,
        [tools]() -> QWidget* { return new CoreSettingsPage(tools().m_coreSettings); });
}

CoreSettingsContext coreSettingsContext(Application& application)
{
    const ClashConfig firstRun = application.state().firstRunConfig().patchClashConfig;
    return CoreSettingsContext{application.screens(), application.providers(),
        CoreSettingsDefaults{firstRun.mixedPort, firstRun.dns.listen}};
}

}  // namespace veskar
