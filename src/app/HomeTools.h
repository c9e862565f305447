#pragma once

#include "pages/settings/SettingsActions.h"
#include "pages/settings/SettingsContext.h"
#include "pages/settings/core/CoreSettingsContext.h"
#include "pages/tools/ToolsActions.h"
#include "pages/tools/ToolsContext.h"

#include <functional>

namespace veskar {

class AppController;
class GlobalState;
class HotKeyManager;
class NamedRoutes;
class UpdateCheck;
struct BackupContext;

/// What the tools page works with in the running application: the settings pages of this
/// build with what they ask of it, and the loopback tool where the system has one.
class HomeTools : public ToolsActions, public SettingsActions {
public:
    /// What the tools page works with; everything outlives it.
    struct Parts {
        ScreenServices& screens;
        StateProviders& providers;
        StateSelectors& selectors;
        AppController& controller;
        /// The window's named pages: the rows' pages are made by name.
        NamedRoutes& routes;
        GlobalState& state;
        /// The backup and recovery row's page.
        const BackupContext& backup;
        /// The about page's update check, made with the desktop layer once the window is shown.
        std::function<UpdateCheck&()> updateCheck;
        /// The system-wide hotkeys; none without the desktop layer.
        std::function<HotKeyManager*()> hotKeys;
    };

    explicit HomeTools(Parts parts);
    ~HomeTools() override;
    HomeTools(const HomeTools&) = delete;
    HomeTools& operator=(const HomeTools&) = delete;

    const ToolsContext& context() const { return m_context; }
    /// What the core settings rows work with; the dashboard's network sheets show some of them
    /// too.
    CoreSettingsContext& coreSettings() { return m_coreSettings; }

    bool has(ToolsRow row) const override;
    QWidget* makePage(ToolsRow row) override;
    void runLoopback() override;
    QCoro::Task<bool> askLogPassword(QWidget* context) override;
    QCoro::Task<void> checkUpdate() override;
    QString version() const override;
    void updateHotKey(const HotKeyAction& record) override;
    void suspendHotKeys(bool suspended) override;

private:
    // Its routes make the pages with what the tools work with.
    friend void registerToolsRoutes(HomeTools& tools, NamedRoutes& routes);

    AppController& m_controller;
    NamedRoutes& m_routes;
    GlobalState& m_state;
    const BackupContext& m_backup;
    std::function<UpdateCheck&()> m_updateCheck;
    std::function<HotKeyManager*()> m_hotKeys;
    ToolsContext m_context;
    SettingsContext m_settings;
    CoreSettingsContext m_coreSettings;
};

/// Registers the pages the tools rows show, each under its name ("/theme", "/hotkey",
/// "/application_settings", "/about", "/backup", "/override_config").
void registerToolsRoutes(HomeTools& tools, NamedRoutes& routes);

}  // namespace veskar
