#pragma once

#include "proxycore/ClashLibServiceHost.h"

namespace veskar {

class AppPath;
class ClashCore;
class GlobalState;

/// The state parts the background service of the in-process core asks for, answered from the
/// store and the core facade.
class StateLibServiceHost final : public ClashLibServiceHost {
public:
    StateLibServiceHost(GlobalState& state, ClashCore& core, const AppPath& paths);

    void setServiceMode() override;
    QCoro::Task<void> init() override;
    QCoro::Task<void> initGeo() override;
    QString homeDirPath() override;
    UpdateConfigParams getUpdateConfigParams() override;
    CoreState getCoreState() override;
    void requestGc() override;

private:
    GlobalState& m_state;
    ClashCore& m_core;
    const AppPath& m_paths;
};

}  // namespace veskar
