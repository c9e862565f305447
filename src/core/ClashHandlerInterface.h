#pragma once

#include "core/Action.h"
#include "core/CoreParams.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

#include <nlohmann/json.hpp>

#include <chrono>
#include <coroutine>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_map>

namespace veskar {

class CoreHost;

/// The core gave no answer to a request whose silence must not pass for success (a
/// configuration check, a configuration update, a geo-data update).
class CoreNoAnswerError : public std::runtime_error {
public:
    explicit CoreNoAnswerError(ActionMethod method);
};

/// The outcome of one request: the reply's data, or the time-out value when no reply came.
struct InvokeReply {
    nlohmann::json data;
    bool answered = false;
};

/// The base of the core bridge: turns actions into request lines, matches replies to requests
/// by identifier and ends every request with its time-out value when the core is silent. The
/// transport (a socket, or an in-process library) derives from it.
class ClashHandlerInterface : public QObject {
    Q_OBJECT
public:
    using Timeouts = std::function<std::chrono::milliseconds(ActionMethod, std::chrono::milliseconds)>;

    struct InvokeOptions {
        std::optional<std::chrono::milliseconds> timeout;
        std::optional<nlohmann::json> timeoutValue;
    };

    explicit ClashHandlerInterface(CoreHost* host, QObject* parent = nullptr);
    ~ClashHandlerInterface() override;

    /// Sends one action and completes with the reply or, after the time-out, with the time-out
    /// value. Never fails because the core is slow or absent.
    QCoro::Task<InvokeReply> invoke(ActionMethod method, std::optional<std::string> data = std::nullopt,
        InvokeOptions options = {});
    /// Called by the transport for every decoded reply line.
    void handleResult(ActionResult result);

    QCoro::Task<bool> init(QString homeDirPath);
    QCoro::Task<bool> isInit();
    void forceGc();
    /// Empty text: valid. Throws CoreNoAnswerError when the core does not answer.
    QCoro::Task<QString> validateConfig(QString text);
    /// Empty text: applied. Throws CoreNoAnswerError when the core does not answer.
    QCoro::Task<QString> updateConfig(UpdateConfigParams params);
    QCoro::Task<QString> getProxies();
    QCoro::Task<QString> changeProxy(ChangeProxyParams params);
    QCoro::Task<QString> getTraffic();
    QCoro::Task<QString> getTotalTraffic();
    void resetTraffic();
    /// The JSON text of a Delay; at the time-out one for this node and address with value -1.
    QCoro::Task<QString> asyncTestDelay(QString url, QString proxyName);
    QCoro::Task<QString> getConnections();
    void closeConnections();
    void closeConnection(QString id);
    QCoro::Task<QString> getExternalProviders();
    QCoro::Task<QString> getExternalProvider(QString name);
    /// Empty text: updated. Throws CoreNoAnswerError when the core does not answer.
    QCoro::Task<QString> updateGeoData(UpdateGeoDataParams params);
    void startLog();
    void stopLog();
    QCoro::Task<bool> startListener();
    QCoro::Task<bool> stopListener();
    QCoro::Task<bool> setState(CoreState state);

    /// Writes one request line (without line end) to the core; callers do not wait for it.
    /// `requestId` names the request the line carries, so a transport that has to hold the
    /// line can drop it once the request has ended.
    virtual void sendMessage(const std::string& line, const std::string& requestId) = 0;
    /// Completes once the transport can take requests; false when it never will.
    virtual QCoro::Task<bool> preload() = 0;
    /// Stops the core.
    virtual QCoro::Task<bool> shutdown() = 0;

    /// Overrides the action table's time-outs (tests use short ones).
    void setTimeouts(Timeouts timeouts) { m_timeouts = std::move(timeouts); }
    /// How long an ended request still recognises late replies (300 ms).
    void setExpiryGrace(std::chrono::milliseconds grace) { m_expiryGrace = grace; }
    /// Where the texts of the core's events go (the event queue).
    void setEventSink(std::function<void(std::string)> sink) { m_eventSink = std::move(sink); }
    /// Requests that have not yet been removed from the table.
    std::size_t pendingCount() const { return m_pending.size(); }

protected:
    /// The core is gone: every request still waiting ends now with its time-out value.
    void failPending();
    /// Whether the request with this identifier still waits for its reply (not answered, not
    /// timed out, not failed).
    bool isWaiting(const std::string& id) const;
    void log(const QString& text) const;
    CoreHost* host() const { return m_host; }

private:
    struct Pending {
        nlohmann::json timeoutValue;
        nlohmann::json result;
        bool done = false;
        bool answered = false;
        int replies = 0;
        std::coroutine_handle<> waiter;
    };
    struct Awaiter {
        std::shared_ptr<Pending> pending;
        bool await_ready() const noexcept { return pending->done; }
        void await_suspend(std::coroutine_handle<> h) noexcept { pending->waiter = h; }
        // The result is read once, by its only waiter.
        InvokeReply await_resume() const { return {std::move(pending->result), pending->answered}; }
    };

    static void complete(const std::shared_ptr<Pending>& pending, nlohmann::json value, bool answered);
    QCoro::Task<QString> text(ActionMethod method, std::optional<std::string> data = std::nullopt);
    QCoro::Task<QString> strictText(ActionMethod method, std::optional<std::string> data);
    QCoro::Task<bool> boolean(ActionMethod method, std::optional<std::string> data = std::nullopt);
    static QCoro::Task<InvokeReply> waitFor(std::shared_ptr<Pending> pending);
    static QCoro::Task<QString> textOf(QCoro::Task<InvokeReply> request, ActionMethod method, bool strict);
    static QCoro::Task<bool> boolOf(QCoro::Task<InvokeReply> request);
    void fireAndForget(ActionMethod method, std::optional<std::string> data = std::nullopt);

    CoreHost* m_host;
    Timeouts m_timeouts;
    std::chrono::milliseconds m_expiryGrace{300};
    std::function<void(std::string)> m_eventSink;
    std::unordered_map<std::string, std::shared_ptr<Pending>> m_pending;
};

}  // namespace veskar
