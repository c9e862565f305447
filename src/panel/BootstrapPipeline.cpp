/*
 * Runs the start-up stages in order: clock offset, remote configuration, gateway probing, then
 * pointing the panel client at the chosen endpoint. A stage's exceptions are turned into a failed
 * result that names the stage, with one text for the user and a longer one for diagnosis. The
 * clock stage is the exception, as start-up continues without a measurement. The offset and the
 * configuration go into objects owned by the caller and stay there when a later stage fails.
 */
#include "panel/BootstrapPipeline.h"

#include "panel/ApiService.h"
#include "panel/FirstSuccess.h"
#include "panel/GatewayEndpointManager.h"
#include "panel/PanelLogging.h"
#include "panel/PanelTexts.h"
#include "panel/RemoteConfigRepository.h"
#include "panel/TimeSyncService.h"

#include <QDebug>

namespace veskar {

BootstrapPipeline::BootstrapPipeline(TimeSyncService& timeSync, ClockOffset& clockOffset,
    RemoteConfigRepository& configs, std::optional<RemoteConfig>& heldConfig, GatewayEndpointManager& endpoints,
    ApiService& api, BootstrapSettings settings)
    : m_timeSync(timeSync), m_clockOffset(clockOffset), m_configs(configs), m_heldConfig(heldConfig),
      m_endpoints(endpoints), m_api(api), m_settings(settings)
{ }

// Blank diagnostics are left out: stage `gateway_probe` with error `refused` gives just the two
// lines `stage: gateway_probe` and `error: refused`.
QString BootstrapPipeline::buildErrorDetails(const QString& stage, const QString& error, const QString& diagnostics)
{
    QStringList lines{QStringLiteral("stage: ") + stage, QStringLiteral("error: ") + error};
    if (!diagnostics.trimmed().isEmpty()) {
        lines.append(QStringLiteral("details:"));
        lines.append(diagnostics.trimmed());
    }
    return lines.join(u'\n').trimmed();
}

BootstrapResult BootstrapPipeline::fail(const QString& stage, const QString& error, const QString& diagnostics,
    const QString& message)
{
    const QString details = buildErrorDetails(stage, error, diagnostics);
    qCDebug(lcPanel).noquote() << QStringLiteral("[Bootstrap] failure details:\n") + details;
    return BootstrapResult{false, message, details};
}

QCoro::Task<BootstrapResult> BootstrapPipeline::run(Progress progress)
{
    auto report = [&](const QString& line) {
        if (progress) {
            progress(line);
        }
    };
    try {
        report(texts::bootSyncingTime());
        // Measured afresh at every run, so a retry after a clock change does not seal with a
        // stale offset.
        try {
            const TimeSyncResult sync = co_await m_timeSync.sync();
            m_clockOffset.set(TimeSyncService::publishable(sync.offset));
        } catch (const std::exception&) {
            // A failed measurement does not end start-up; zero replaces whatever offset an earlier
            // run had set.
            m_clockOffset.set(0);
        }

        report(texts::bootFetchingConfig());
        RemoteConfig config;
        std::optional<BootstrapResult> failed;
        // The handlers go from narrow to general. `TimeoutError` derives from `std::exception`, so
        // placed after that handler it would never be reached and a timeout would lose its own
        // message.
        try {
            config = co_await m_configs.fetch(m_settings.configTimeout);
        } catch (const RemoteConfigFetchError& e) {
            failed = fail(QStringLiteral("fetch_remote_config"), e.message, e.diagnostics,
                texts::bootConfigLoadFailedCannotConnectApi());
        } catch (const TimeoutError& e) {
            failed = fail(QStringLiteral("fetch_remote_config"), QString::fromUtf8(e.what()), {},
                texts::bootConfigFetchTimeout());
        } catch (const std::exception& e) {
            failed = fail(QStringLiteral("fetch_remote_config"), QString::fromUtf8(e.what()), {},
                texts::bootConfigLoadFailedCannotConnectApi());
        }
        if (failed) {
            co_return *failed;
        }
        // Stored before the host check, so the caller holds the fetched configuration even when it
        // lists no hosts and the run fails.
        m_heldConfig = config;
        if (config.hosts.isEmpty()) {
            co_return fail(QStringLiteral("remote_config_hosts"), QStringLiteral("hosts is empty"),
                QStringLiteral("hosts_count: 0"), texts::bootConfigLoadFailedCannotConnectApi());
        }
        report(texts::bootConfigFetched());
        report(texts::bootCheckingAvailability());

        // Late progress lines of probes still running after a failed run are dropped, so the
        // start-up screen keeps showing the failure.
        auto open = std::make_shared<bool>(true);
        // Captures copies, unlike `report`, which refers to this coroutine's frame: a probe may
        // call it after `run` has ended. The shared flag lives as long as its last holder.
        auto gated = [open, progress](const QString& line) {
            if (*open && progress) {
                progress(line);
            }
        };
        QString endpoint;
        try {
            // Running out of time does not cancel the probing; it only stops the wait.
            endpoint = co_await withTimeout<QString>(
                m_endpoints.bootstrap(config.hosts, gated, m_clockOffset.provider()), m_settings.gatewayTimeout);
        } catch (const GatewayBootstrapError& e) {
            failed = fail(QStringLiteral("gateway_probe"), e.message, e.diagnostics,
                texts::bootCannotConnectApiWithError(e.message));
        } catch (const PanelError& e) {
            failed =
                fail(QStringLiteral("gateway_probe"), e.text(), {}, texts::bootCannotConnectApiWithError(e.text()));
        } catch (const std::exception& e) {
            const QString error = QString::fromUtf8(e.what());
            failed = fail(QStringLiteral("gateway_probe"), error, {}, texts::bootCannotConnectApiWithError(error));
        }
        if (failed) {
            *open = false;
            co_return *failed;
        }
        // Reached only with a chosen endpoint, so a failed run does not change the client's
        // address here.
        m_api.client().defaults().baseUrl = QUrl(endpoint);
        m_api.updateBaseUrl(endpoint);
        report(texts::bootInitCompleted());
        co_return BootstrapResult{true, std::nullopt, std::nullopt};
    } catch (const std::exception& e) {
        // Catches what the stages' own handlers do not cover, such as an exception from the
        // progress callback.
        co_return fail(QStringLiteral("bootstrap"), QString::fromUtf8(e.what()), {},
            texts::bootConfigLoadFailedCannotConnectApi());
    }
}

}  // namespace veskar
