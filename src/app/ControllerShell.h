#pragma once

#include "shell/ShellController.h"

namespace veskar {

class AppController;
class StateProviders;

/// The desktop shell's view of the controller and the store: the tray, hotkeys, window and
/// managers act through it. The tray is made before the controller (the controller updates
/// it), so the controller is handed in once it exists; until then operations do nothing.
class ControllerShell final : public ShellController {
public:
    explicit ControllerShell(StateProviders& providers) : m_providers(providers) { }
    void setController(AppController* controller) { m_controller = controller; }

    void updateStart() override;
    void updateVisible() override;
    void updateMode() override;
    void changeMode(Mode mode) override;
    void updateSystemProxy() override;
    void updateTun() override;
    void updateAutoLaunch() override;
    void updateTray() override;
    void handleBackOrExit() override;
    void handleExit() override;
    void savePreferences() override;
    void savePreferencesDebounce() override;
    void updateBrightness(Brightness brightness) override;
    WindowProps windowProps() const override;
    void updateWindowProps(const std::function<WindowProps(const WindowProps&)>& change) override;
    void log(const QString& line) override;
    void showNotifier(const QString& text) override;

private:
    AppController* m_controller = nullptr;
    StateProviders& m_providers;
};

}  // namespace veskar
