#pragma once

#include "panel/RemoteConfig.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

namespace veskar {

class ApiService;
class ClockOffset;
class GatewayEndpointManager;
class RemoteConfigRepository;
class TimeSyncService;

struct BootstrapResult {
    bool ok = false;
    std::optional<QString> errorMessage;
    std::optional<QString> errorDetails;
};

struct BootstrapSettings {
    std::chrono::milliseconds configTimeout{15000};
    std::chrono::milliseconds gatewayTimeout{15000};
};

/// The start-up road to the panel: measure the clock offset, fetch the remote
/// configuration, choose a healthy gateway endpoint and point the panel client at it.
class BootstrapPipeline {
public:
    using Progress = std::function<void(const QString&)>;

    BootstrapPipeline(TimeSyncService& timeSync, ClockOffset& clockOffset, RemoteConfigRepository& configs,
        std::optional<RemoteConfig>& heldConfig, GatewayEndpointManager& endpoints, ApiService& api,
        BootstrapSettings settings = {});

    /// Never fails; every error becomes a failed result with a message and details.
    QCoro::Task<BootstrapResult> run(Progress progress);

    static QString buildErrorDetails(const QString& stage, const QString& error, const QString& diagnostics = {});

private:
    BootstrapResult fail(const QString& stage, const QString& error, const QString& diagnostics,
        const QString& message);

    TimeSyncService& m_timeSync;
    ClockOffset& m_clockOffset;
    RemoteConfigRepository& m_configs;
    std::optional<RemoteConfig>& m_heldConfig;
    GatewayEndpointManager& m_endpoints;
    ApiService& m_api;
    BootstrapSettings m_settings;
};

}  // namespace veskar
