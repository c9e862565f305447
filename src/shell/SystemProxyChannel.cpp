#include "shell/SystemProxyChannel.h"

#include "platform/SystemProxy.h"

namespace veskar {
namespace {

SystemProxySetting switchedOff(SystemProxySetting setting)
{
    setting.useServers = false;
    return setting;
}

}  // namespace

SystemProxyChannel::SystemProxyChannel(SystemProxy& system, SystemProxyMark mark)
    : m_system(system), m_mark(std::move(mark))
{ }

bool SystemProxyChannel::knownClear() const
{
    return m_mark.read && m_mark.read() == false;
}

void SystemProxyChannel::setMark(bool mayBeSet)
{
    // A mark that cannot be stored does not keep the user's proxy from being set or taken back:
    // a set mark left behind costs the next start one look at the desktop's setting; a clear one
    // left behind by a run that then crashed leaves its setting until the proxy is next started,
    // which switches a setting pointing at the mixed port off when it stops.
    if (m_mark.write) {
        m_mark.write(mayBeSet);
    }
}

bool SystemProxyChannel::answered(bool ok)
{
    if (ok) {
        m_lastError.reset();
    } else if (!m_lastError) {
        m_lastError = ProxyError{ProxyErrorType::unknown};
    }
    return ok;
}

QCoro::Task<bool> SystemProxyChannel::startProxy(int port, const QStringList& bypassDomain)
{
    m_lastError.reset();
    m_ownPort = port;
    std::vector<std::string> bypass;
    bypass.reserve(static_cast<std::size_t>(bypassDomain.size()));
    for (const QString& host : bypassDomain) {
        bypass.push_back(host.toStdString());
    }
    const auto ownPort = static_cast<std::uint16_t>(port);
    if (!m_earlier) {
        // The first start of this run: keep what the user had, unless it is a setting of ours
        // that an earlier run could not take back.
        const std::optional<SystemProxySetting> current = co_await m_system.read();
        m_earlier =
            current && !current->pointsAt(ownPort) ? *current : switchedOff(current.value_or(SystemProxySetting{}));
    }
    const SystemProxySetting wanted = SystemProxySetting::local(ownPort, std::move(bypass));
    // Stored before the setting is in force, so a run that ends without taking it back leaves
    // the next one the task.
    setMark(true);
    const bool ok = co_await m_system.apply(wanted);
    co_return answered(ok);
}

QCoro::Task<bool> SystemProxyChannel::stopProxy()
{
    m_lastError.reset();
    const bool ok = co_await restore();
    co_return answered(ok);
}

QCoro::Task<bool> SystemProxyChannel::restore()
{
    if (m_earlier) {
        const SystemProxySetting earlier = *m_earlier;
        const bool ok = co_await m_system.apply(earlier);
        if (ok) {
            m_earlier.reset();
            setMark(false);
        }
        co_return ok;
    }
    if (knownClear()) {
        co_return true;  // the last run took its setting back: nothing of ours can be there
    }
    const std::optional<SystemProxySetting> current = co_await m_system.read();
    if (!current) {
        co_return false;
    }
    if (!current->pointsAt(static_cast<std::uint16_t>(m_ownPort))) {
        setMark(false);
        co_return true;  // the user's own setting: not ours to change
    }
    const SystemProxySetting off = switchedOff(*current);
    const bool ok = co_await m_system.apply(off);
    if (ok) {
        setMark(false);
    }
    co_return ok;
}

}  // namespace veskar
