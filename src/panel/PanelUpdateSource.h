#pragma once

#include "control/UpdateSource.h"
#include "panel/RemoteConfig.h"

#include <functional>

namespace veskar {

class ReleaseClient;
class RemoteConfigRepository;

/// The update check's source: the release document address of the remote configuration the
/// start-up loaded (fetched again when there is none), and the release document itself.
class PanelUpdateSource final : public UpdateSource {
public:
    /// `loaded` gives the remote configuration the start-up holds, if any.
    PanelUpdateSource(RemoteConfigRepository& configs, std::function<std::optional<RemoteConfig>()> loaded,
        ReleaseClient& releases);

    std::optional<Links> loadedLinks() const override;
    QCoro::Task<Links> fetchLinks(std::chrono::milliseconds timeout) override;
    QCoro::Task<std::optional<OrderedJson>> fetchRelease(const QString& url) override;

private:
    RemoteConfigRepository& m_configs;
    std::function<std::optional<RemoteConfig>()> m_loaded;
    ReleaseClient& m_releases;
};

}  // namespace veskar
