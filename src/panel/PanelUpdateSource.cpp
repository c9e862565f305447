/*
 * Supplies the update check with its links and its release document. The links come from a remote
 * configuration, either the one already held or a newly fetched one, and the release is read by
 * the release client. Both helpers are kept by reference and must outlive this object.
 */
#include "panel/PanelUpdateSource.h"

#include "panel/ReleaseClient.h"
#include "panel/RemoteConfigRepository.h"

namespace veskar {

PanelUpdateSource::PanelUpdateSource(RemoteConfigRepository& configs,
    std::function<std::optional<RemoteConfig>()> loaded, ReleaseClient& releases)
    : m_configs(configs), m_loaded(std::move(loaded)), m_releases(releases)
{ }

std::optional<UpdateSource::Links> PanelUpdateSource::loadedLinks() const
{
    // An unset function counts as no configuration, since calling an empty std::function would
    // throw.
    const std::optional<RemoteConfig> config = m_loaded ? m_loaded() : std::nullopt;
    if (!config)
        return std::nullopt;
    return Links{config->updateUrl, config->hostSource};
}

QCoro::Task<UpdateSource::Links> PanelUpdateSource::fetchLinks(std::chrono::milliseconds timeout)
{
    const RemoteConfig config = co_await m_configs.fetch(timeout);
    co_return Links{config.updateUrl, config.hostSource};
}

QCoro::Task<std::optional<OrderedJson>> PanelUpdateSource::fetchRelease(const QString& url)
{
    co_return co_await m_releases.fetch(url);
}

}  // namespace veskar
