#pragma once

#include "proxycore/CoreHost.h"

#include <functional>

namespace veskar {

class AppController;

/// What the core bridge asks of the application, answered by the controller once it exists:
/// the bridge is made before the controller, so reports before that go to the console only.
class StateCoreHost final : public CoreHost {
public:
    /// `fatal` shows the error and ends the process with a non-zero code.
    explicit StateCoreHost(std::function<void(const QString&)> fatal);

    void setController(AppController* controller) { m_controller = controller; }

    void log(const QString& text) override;
    void showNotifier(const QString& text) override;
    /// Follows the transport's "core lost": the controller starts the core again, re-applies
    /// and resumes the run. Nothing happens while the application exits.
    void restartCore() override;
    void fatalError(const QString& text) override;

private:
    std::function<void(const QString&)> m_fatal;
    AppController* m_controller = nullptr;
};

}  // namespace veskar
