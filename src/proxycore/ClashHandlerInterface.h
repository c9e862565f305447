#pragma once

#include "model/FailureText.h"
#include "proxycore/Action.h"
#include "proxycore/CoreParams.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <QTimer>

#include <nlohmann/json.hpp>

#include <chrono>
#include <coroutine>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

namespace veskar {

class CoreHost;

/// The core gave no answer to a request whose silence must not pass for success (a
/// configuration check, a configuration update, a geo-data update). The user reads that the core
/// did not answer in time; the log names the request.
class CoreNoAnswerError : public CataloguedFailure {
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
    /// value. Never fails because the core is slow or absent. Throws std::logic_error for an
    /// action this application never sends.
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

    /// The transport is going away: every request still waiting ends now with its time-out
    /// value, so its caller resumes, and a request made from then on ends at once without a
    /// line. Called while what the resumed callers may reach is still whole: by whoever drops
    /// the transport together with the objects around it, and first thing in a transport's
    /// destructor; this base calls it again in its own.
    void endAllRequests();
    /// Overrides the action table's time-outs (tests use short ones).
    void setTimeouts(Timeouts timeouts) { m_timeouts = std::move(timeouts); }
    /// How long an ended request still recognises late replies (300 ms).
    void setExpiryGrace(std::chrono::milliseconds grace) { m_expiryGrace = grace; }
    /// Requests still waiting for their reply or their time-out.
    std::size_t pendingCount() const { return m_pending.size(); }

signals:
    /// The text of one core event, as the reply that carried it is handled (the application
    /// queues it for the event relay).
    void coreEvent(const std::string& text);

protected:
    /// Holds back the waiters of requests that end while it lives: they resume when the
    /// outermost batch closes, so no waiter runs in the middle of the transport's own work (a
    /// chunk of lines, a change of phase). A resumed waiter may destroy the transport: nothing
    /// may touch it after the batch has closed.
    class ResumeBatch {
    public:
        explicit ResumeBatch(ClashHandlerInterface& owner);
        ~ResumeBatch();
        ResumeBatch(const ResumeBatch&) = delete;
        ResumeBatch& operator=(const ResumeBatch&) = delete;

    private:
        ClashHandlerInterface& m_owner;
    };

    /// The core is gone: every request still waiting ends now with its time-out value.
    void failPending();
    /// A request ended (answered, timed out or failed); a transport that holds its line drops it.
    virtual void requestEnded(const std::string& id);
    void log(const QString& text) const;
    CoreHost* host() const { return m_host; }

private:
    using SteadyTime = std::chrono::steady_clock::time_point;
    using Deadlines = std::multimap<SteadyTime, std::string>;

    struct Pending {
        std::string id;
        nlohmann::json timeoutValue;
        nlohmann::json result;
        bool done = false;
        bool answered = false;
        std::coroutine_handle<> waiter;
        Deadlines::iterator deadline;
    };
    struct Awaiter {
        std::shared_ptr<Pending> pending;
        // A waiting task destroyed before its request ends must not be resumed.
        ~Awaiter() { pending->waiter = {}; }
        bool await_ready() const noexcept { return pending->done; }
        void await_suspend(std::coroutine_handle<> h) noexcept { pending->waiter = h; }
        // The result is read once, by its only waiter.
        InvokeReply await_resume() const { return {std::move(pending->result), pending->answered}; }
    };

    /// Ends a waiting request: `answered` tells its caller a reply came in time, `replied`
    /// remembers that one came at all (a repeat of it is then worth a log line).
    void finish(const std::shared_ptr<Pending>& pending, nlohmann::json value, bool answered, bool replied);
    void onDeadline();
    void armDeadline(SteadyTime deadline);
    void forgetEnded(SteadyTime now);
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
    std::unordered_map<std::string, std::shared_ptr<Pending>> m_pending;
    /// The time-outs of the waiting requests, earliest first, served by one timer.
    Deadlines m_deadlines;
    QTimer m_deadlineTimer;
    SteadyTime m_armedFor;
    /// Requests that ended within the grace, by identifier: whether a reply came.
    std::unordered_map<std::string, bool> m_ended;
    std::deque<std::pair<SteadyTime, std::string>> m_endedOrder;
    int m_batchDepth = 0;
    std::vector<std::shared_ptr<Pending>> m_ready;
    bool m_ending = false;
};

}  // namespace veskar
