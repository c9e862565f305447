#pragma once

#include "pages/settings/SettingsActions.h"
#include "pages/settings/SettingsContext.h"
#include "pages/settings/core/CoreSettingsContext.h"
#include "pages/tools/ToolsActions.h"
#include "pages/tools/ToolsContext.h"

#include <memory>

namespace veskar {

class Application;
class HomeBackup;

/// What the tools page works with in the running application: the settings pages of this
/// build with what they ask of it, and the loopback tool where the system has one.
class HomeTools : public ToolsActions, public SettingsActions {
public:
    explicit HomeTools(Application& application);
    ~HomeTools() override;
    HomeTools(const HomeTools&) = delete;
    HomeTools& operator=(const HomeTools&) = delete;

    const ToolsContext& context() const { return m_context; }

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
    friend void registerToolsRoutes(Application& application);

    Application& m_application;
    ToolsContext m_context;
    SettingsContext m_settings;
    std::unique_ptr<HomeBackup> m_backup;
    CoreSettingsContext m_coreSettings;
};

/// Registers the pages the tools rows show, each under its name ("/theme", "/hotkey",
/// "/application_settings", "/about", "/backup", "/override_config").
void registerToolsRoutes(Application& application);

/// What the core settings rows work with in the running application; the dashboard's network
/// sheets show some of them too.
CoreSettingsContext coreSettingsContext(Application& application);

}  // namespace veskar
