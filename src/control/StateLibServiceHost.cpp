/*
 * Answers the in-process core's service by forwarding each request to the store, the core facade
 * or the paths. It holds only references, so all three must outlive it.
 */
#include "control/StateLibServiceHost.h"

#include "base/AppPath.h"
#include "control/GlobalState.h"
#include "proxycore/ClashCore.h"

namespace veskar {

StateLibServiceHost::StateLibServiceHost(GlobalState& state, ClashCore& core, const AppPath& paths)
    : m_state(state), m_core(core), m_paths(paths)
{ }

void StateLibServiceHost::setServiceMode()
{
    m_state.setService(true);
}

QCoro::Task<void> StateLibServiceHost::init()
{
    // Awaiting the store's task makes this one complete only after the load has ended.
    auto load = m_state.init();
    co_await std::move(load);
}

QCoro::Task<void> StateLibServiceHost::initGeo()
{
    auto geo = m_core.initGeo();
    co_await std::move(geo);
}

QString StateLibServiceHost::homeDirPath()
{
    return m_paths.homeDirPath();
}

UpdateConfigParams StateLibServiceHost::getUpdateConfigParams()
{
    return m_state.getUpdateConfigParams();
}

CoreState StateLibServiceHost::getCoreState()
{
    return m_state.getCoreState();
}

void StateLibServiceHost::requestGc()
{
    m_core.requestGc();
}

}  // namespace veskar
