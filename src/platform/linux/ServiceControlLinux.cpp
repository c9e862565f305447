#include "platform/ServiceControl.h"

namespace veskar {

namespace {

// Linux has no service manager the helper service registers with: the core always runs as a
// child process of the application.
class NoServiceControl final : public ServiceControl {
public:
    bool available() const override { return false; }
    QCoro::Task<State> query(QString) override { co_return State::missing; }
    QCoro::Task<void> stop(QString) override { co_return; }
    qintptr runElevated(QString, QString) override { return 0; }
    QCoro::Task<void> endListeners(quint16, QString) override { co_return; }
};

}  // namespace

std::unique_ptr<ServiceControl> createServiceControl()
{
    return std::make_unique<NoServiceControl>();
}

}  // namespace veskar
