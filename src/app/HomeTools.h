#pragma once

#include "pages/settings/SettingsActions.h"
#include "pages/settings/SettingsContext.h"
#include "pages/tools/ToolsActions.h"
#include "pages/tools/ToolsContext.h"

namespace veskar {

class Application;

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
    QCoro::Task<bool> openUrl(QString url) override;
    QString version() const override;

private:
    Application& m_application;
    ToolsContext m_context;
    SettingsContext m_settings;
};

}  // namespace veskar
