#include "app/HomeTools.h"

#include "app/RouteNames.h"
#include "control/AppController.h"
#include "control/GlobalState.h"
#include "control/UpdateCheck.h"
#include "pages/backup/BackupPage.h"
#include "pages/settings/AboutPage.h"
#include "pages/settings/ApplicationSettingsPage.h"
#include "pages/settings/HotKeyPage.h"
#include "pages/settings/LogAccessPassword.h"
#include "pages/settings/LogPasswordDialog.h"
#include "pages/settings/ThemePage.h"
#include "pages/settings/core/CoreSettingsPage.h"
#include "shell/HotKeyManager.h"
#include "widgets/NamedRoutes.h"

#include <memory>

#ifdef Q_OS_WIN
#include "platform/win32/LoopbackTool.h"

#include <QCoreApplication>
#include <QDir>
#endif

namespace veskar {

namespace {

// The resets of the port and of the DNS record put back what a first run has.
CoreSettingsDefaults firstRunDefaults(const GlobalState& state)
{
    const ClashConfig firstRun = state.firstRunConfig().patchClashConfig;
    return CoreSettingsDefaults{firstRun.mixedPort, firstRun.dns.listen};
}

// The page a tools row opens, none for a row that opens none. No default: a row added to the
// tools page does not compile until it is given its page (or none) here.
const RouteName<>* toolsRowPage(ToolsRow row)
{
    switch (row) {
    case ToolsRow::theme:
        return &RouteNames::theme;
    case ToolsRow::backup:
        return &RouteNames::backup;
    case ToolsRow::hotkey:
        return &RouteNames::hotKeys;
    case ToolsRow::overrideConfig:
        return &RouteNames::overrideConfig;
    case ToolsRow::application:
        return &RouteNames::applicationSettings;
    case ToolsRow::about:
        return &RouteNames::about;
    case ToolsRow::locale:
    case ToolsRow::loopback:
        return nullptr;
    }
    return nullptr;
}

}  // namespace

HomeTools::HomeTools(Parts parts)
    : m_controller(parts.controller), m_routes(parts.routes), m_state(parts.state), m_backup(parts.backup),
      m_updateCheck(std::move(parts.updateCheck)),
      m_hotKeys(std::move(parts.hotKeys)), m_context{parts.screens, parts.providers, parts.selectors, *this, nullptr},
      m_settings{parts.screens, parts.providers, parts.selectors, *this, nullptr}, m_coreSettings{parts.screens,
                                                                                       parts.providers,
                                                                                       firstRunDefaults(parts.state)}
{ }

HomeTools::~HomeTools() = default;

bool HomeTools::has(ToolsRow row) const
{
    if (row == ToolsRow::loopback) {
#ifdef Q_OS_WIN
        return true;
#else
        // The tool is a Windows program; other systems have nothing to unlock.
        return false;
#endif
    }
    return toolsRowPage(row) != nullptr;
}

QWidget* HomeTools::makePage(ToolsRow row)
{
    const RouteName<>* route = toolsRowPage(row);
    return route ? veskar::makePage(m_routes, *route) : nullptr;
}

void HomeTools::runLoopback()
{
#ifdef Q_OS_WIN
    // Whether the tool started or not, the page stays as it is; only the log says.
    const std::string folder = QDir::toNativeSeparators(QCoreApplication::applicationDirPath()).toStdString();
    const std::intptr_t code = win32::runLoopbackTool(folder);
    m_controller.log(QStringLiteral("windows runas: ") + QString::fromStdString(win32::loopbackToolPath(folder)) +
        QStringLiteral(" resultCode:") + QString::number(code));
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
    auto checking = m_updateCheck().checkUpdate();
    co_await std::move(checking);
}

QString HomeTools::version() const
{
    return m_state.packageVersion();
}

void HomeTools::updateHotKey(const HotKeyAction& record)
{
    m_controller.updateOrAddHotKeyAction(record);
}

void HomeTools::suspendHotKeys(bool suspended)
{
    HotKeyManager* hotKeys = m_hotKeys();
    if (!hotKeys) {
        return;
    }
    if (suspended) {
        hotKeys->suspend();
    } else {
        hotKeys->resume();
    }
}

void registerToolsRoutes(HomeTools& tools, NamedRoutes& routes)
{
    // The pages of the tools this run has, whoever's rows ask for them.
    add(routes, RouteNames::theme, [&tools]() -> QWidget* { return new ThemePage(tools.m_settings); });
    add(routes, RouteNames::hotKeys, [&tools]() -> QWidget* { return new HotKeyPage(tools.m_settings); });
    add(routes, RouteNames::applicationSettings,
        [&tools]() -> QWidget* { return new ApplicationSettingsPage(tools.m_settings); });
    add(routes, RouteNames::about, [&tools]() -> QWidget* { return new AboutPage(tools.m_settings); });
    add(routes, RouteNames::backup, [&tools]() -> QWidget* { return new BackupPage(tools.m_backup); });
    add(routes, RouteNames::overrideConfig,
        [&tools]() -> QWidget* { return new CoreSettingsPage(tools.m_coreSettings); });
}

}  // namespace veskar
