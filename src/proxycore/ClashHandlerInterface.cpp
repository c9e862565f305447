/*
 * Matches requests with replies and makes sure that each registered request ends. invoke enters a
 * Pending under its identifier and its deadline, then has the transport write the line. A reply
 * (handleResult), the timer (onDeadline) or a lost core (failPending) ends it through finish,
 * which stores the result and queues the entry. The waiting coroutine resumes when the outermost
 * ResumeBatch closes. Nothing here takes a lock, so all of it must run on the thread that owns
 * this object.
 */
#include "proxycore/ClashHandlerInterface.h"

#include "proxycore/CoreHost.h"

#include <QTimer>

namespace veskar {

namespace {

std::string stdText(const QString& text)
{
    return text.toStdString();
}

// Anything but a string reads as empty text, and that includes a time-out value of another type.
QString fromJsonText(const nlohmann::json& value)
{
    return value.is_string() ? QString::fromStdString(value.get_ref<const std::string&>()) : QString();
}

}  // namespace

// Only the diagnostic names the action; the catalogue key is the same for each of them.
CoreNoAnswerError::CoreNoAnswerError(ActionMethod method)
    : CataloguedFailure(QStringLiteral("failureCoreNoAnswer"),
          "The core did not answer " + std::string(actionSpec(method).name) + " in time")
{ }

ClashHandlerInterface::ClashHandlerInterface(CoreHost* host, QObject* parent) : QObject(parent), m_host(host)
{
    // One timer serves every waiting request: its deadline is the earliest one.
    m_deadlineTimer.setSingleShot(true);
    // Qt's default coarse timers may be off by about 5 percent, which on a 10 second wait is half
    // a second.
    m_deadlineTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_deadlineTimer, &QTimer::timeout, this, &ClashHandlerInterface::onDeadline);
}

// The derived transport is already destroyed here, so requestEnded reaches the empty version of
// this class.
ClashHandlerInterface::~ClashHandlerInterface()
{
    // Callers still waiting would otherwise never resume, and their frames would never be freed.
    endAllRequests();
}

ClashHandlerInterface::ResumeBatch::ResumeBatch(ClashHandlerInterface& owner) : m_owner(owner)
{
    ++m_owner.m_batchDepth;
}

ClashHandlerInterface::ResumeBatch::~ResumeBatch()
{
    // Batches nest by counting. If a transport's batch surrounds handleResult, the depth goes from
    // 2 to 1 when handleResult returns and nothing resumes; the waiters run when the transport's
    // own batch brings it to 0.
    if (--m_owner.m_batchDepth > 0) {
        return;
    }
    // From here on a resumed waiter may destroy the owner: only the local list is used.
    const std::vector<std::shared_ptr<Pending>> ready = std::exchange(m_owner.m_ready, {});
    for (const auto& pending : ready) {
        // The handle is looked up only when its turn comes: an earlier waiter may have destroyed
        // this task, and its Awaiter then cleared the handle. Taking it out first also rules out a
        // second resume.
        if (auto waiter = std::exchange(pending->waiter, {})) {
            waiter.resume();
        }
    }
}

QCoro::Task<InvokeReply> ClashHandlerInterface::invoke(ActionMethod method, std::optional<std::string> data,
    InvokeOptions options)
{
    // Not a coroutine itself: the request is registered and written before the caller first
    // waits, and the coroutine below carries nothing but the shared pending entry.
    const ActionSpec& entry = actionSpec(method);
    // Thrown from the call itself, not through the returned task, because this function is no
    // coroutine.
    if (!entry.sent) {
        throw std::logic_error(toString(method).toStdString() + " is not a request this application sends");
    }
    // The time-out comes from the options, or else from the action table; an override set with
    // setTimeouts sees that value and has the last word.
    auto timeout = options.timeout.value_or(entry.timeout);
    if (m_timeouts) {
        timeout = m_timeouts(method, timeout);
    }
    auto pending = std::make_shared<Pending>();
    pending->id = makeRequestId(method);
    pending->timeoutValue = options.timeoutValue ? *options.timeoutValue : nlohmann::json(entry.timeoutValue);
    // Such an entry never enters the maps, so its deadline iterator stays unset and finish must
    // not be called for it. answered stays false, so strict requests throw.
    if (m_ending) {
        // Nothing is written any more: the request ends as a time-out would.
        pending->done = true;
        pending->result = pending->timeoutValue;
        return waitFor(std::move(pending));
    }
    const SteadyTime now = std::chrono::steady_clock::now();
    // Expired records are cleared as requests come in, which keeps m_ended from growing when no
    // replies arrive.
    forgetEnded(now);
    // A multimap, since two requests may share a deadline. Its iterators survive other insertions
    // and removals, so finish can erase exactly this entry later.
    pending->deadline = m_deadlines.emplace(now + timeout, pending->id);
    // Registered before the line is sent, so that a reply handled during sendMessage finds its
    // entry; waitFor then completes without suspending.
    m_pending.emplace(pending->id, pending);
    armDeadline(pending->deadline->first);

    // The line carries the value the application itself ends the request with.
    const Action action{method, std::move(data), entry.timeoutValue, pending->id};
    sendMessage(action.toLine(), pending->id);
    return waitFor(std::move(pending));
}

// Static, with only the shared entry in its frame, so it can finish after the bridge is gone.
QCoro::Task<InvokeReply> ClashHandlerInterface::waitFor(std::shared_ptr<Pending> pending)
{
    // A named local lives in the coroutine frame, so destroying a waiting task runs ~Awaiter and
    // withdraws the handle.
    Awaiter awaiter{std::move(pending)};
    InvokeReply reply = co_await awaiter;
    co_return reply;
}

// Must run once for each request, while the entry is still in both maps. Callers pass their own
// shared_ptr, as erasing from m_pending drops the map's share and would leave a reference into the
// map dangling.
void ClashHandlerInterface::finish(const std::shared_ptr<Pending>& pending, nlohmann::json value, bool answered,
    bool replied)
{
    m_deadlines.erase(pending->deadline);
    m_pending.erase(pending->id);
    // Late replies are still recognised (and ignored) for a short while.
    m_ended.insert_or_assign(pending->id, replied);
    // With the default grace of 300 ms, a request that ends at 1000 ms is recognised until
    // forgetEnded runs at 1300 ms or later.
    m_endedOrder.emplace_back(std::chrono::steady_clock::now() + m_expiryGrace, pending->id);
    pending->done = true;
    pending->answered = answered;
    pending->result = std::move(value);
    requestEnded(pending->id);
    m_ready.push_back(pending);
    if (m_batchDepth == 0) {
        ResumeBatch resume(*this);
    }
}

// Entries are appended as requests end, so the oldest is in front and the loop can stop at the
// first one that has not expired.
void ClashHandlerInterface::forgetEnded(SteadyTime now)
{
    while (!m_endedOrder.empty() && m_endedOrder.front().first <= now) {
        m_ended.erase(m_endedOrder.front().second);
        m_endedOrder.pop_front();
    }
}

// With the timer armed for 5000 ms, a deadline at 8000 ms changes nothing and is picked up by
// onDeadline later; one at 3000 ms re-arms it.
void ClashHandlerInterface::armDeadline(SteadyTime deadline)
{
    // A reply leaves the timer armed for its request: the timer then finds nothing due and
    // moves on to the next deadline, which costs less than re-arming at every reply.
    if (m_deadlineTimer.isActive() && m_armedFor <= deadline) {
        return;
    }
    m_armedFor = deadline;
    // Rounded up, 2.4 ms to 3 ms: rounding down would wake the timer before the deadline, with
    // nothing due yet. A deadline already past is raised to 0 below, as a timer interval cannot be
    // negative.
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    m_deadlineTimer.start(std::max(wait, std::chrono::milliseconds(0)));
}

void ClashHandlerInterface::onDeadline()
{
    // Declared first so that it closes last: the loop and the re-arming below use members that a
    // resumed waiter may destroy.
    ResumeBatch batch(*this);
    const SteadyTime now = std::chrono::steady_clock::now();
    while (!m_deadlines.empty() && m_deadlines.begin()->first <= now) {
        // The lookup needs no check, because invoke adds a request to both maps and finish removes
        // it from both.
        const auto it = m_pending.find(m_deadlines.begin()->second);
        const std::shared_ptr<Pending> pending = it->second;
        finish(pending, pending->timeoutValue, false, false);
    }
    // The timer is single-shot and has stopped by now, so the next deadline has to be armed here.
    if (!m_deadlines.empty()) {
        armDeadline(m_deadlines.begin()->first);
    }
}

void ClashHandlerInterface::handleResult(ActionResult result)
{
    ResumeBatch batch(*this);
    const auto kind = actionSpec(result.method).kind;
    bool wrongType = false;
    switch (kind) {
    case ReplyKind::event:
        if (!result.data.is_string()) {
            wrongType = true;
            break;
        }
        // Emitted before the identifier is looked at, so an event that belongs to no request is
        // delivered too.
        emit coreEvent(result.data.get_ref<const std::string&>());
        break;
    case ReplyKind::text:
        wrongType = !result.data.is_string();
        break;
    case ReplyKind::boolean:
        wrongType = !result.data.is_boolean();
        break;
    case ReplyKind::any:
        break;
    }
    if (!result.id) {
        return;
    }
    // Data of the wrong type, or a repeated reply: only the identifier is logged (the data may
    // carry anything).
    const QString rejected = QStringLiteral("core reply rejected: ") + QString::fromStdString(*result.id);
    if (const auto it = m_pending.find(*result.id); it != m_pending.end()) {
        const std::shared_ptr<Pending> pending = it->second;
        if (wrongType) {
            log(rejected);
            // The request ends at once instead of waiting for its deadline. Its caller sees it as
            // unanswered, but it is remembered as replied, so a repeat is logged.
            finish(pending, pending->timeoutValue, false, true);
        } else {
            // The event text has already gone out through the signal; a request that waited for it
            // gets just true.
            finish(pending, kind == ReplyKind::event ? nlohmann::json(true) : std::move(result.data), true, true);
        }
        return;
    }
    // Expired records go first, so a reply that comes after the grace is treated like an unknown
    // identifier and not logged.
    forgetEnded(std::chrono::steady_clock::now());
    // A reply to a request that timed out is ignored quietly; a second reply is logged.
    if (const auto it = m_ended.find(*result.id); it != m_ended.end() && it->second) {
        log(rejected);
    }
}

void ClashHandlerInterface::requestEnded(const std::string&)
{ }

void ClashHandlerInterface::failPending()
{
    ResumeBatch batch(*this);
    // finish erases from m_pending, which would invalidate a loop running over the map itself, so
    // the entries are copied out first.
    std::vector<std::shared_ptr<Pending>> waiting;
    waiting.reserve(m_pending.size());
    for (const auto& [id, pending] : m_pending) {
        waiting.push_back(pending);
    }
    for (const auto& pending : waiting) {
        finish(pending, pending->timeoutValue, false, false);
    }
}

void ClashHandlerInterface::endAllRequests()
{
    // Set before the waiters resume: a request that one of them makes in response then ends at
    // once and is not registered. A second call finds nothing left to end.
    m_ending = true;
    m_deadlineTimer.stop();
    failPending();
}

void ClashHandlerInterface::log(const QString& text) const
{
    if (m_host) {
        m_host->log(text);
    }
}

QCoro::Task<QString> ClashHandlerInterface::text(ActionMethod method, std::optional<std::string> data)
{
    // invoke runs before textOf starts, so the request is registered and written by the time this
    // returns.
    return textOf(invoke(method, std::move(data)), method, false);
}

QCoro::Task<QString> ClashHandlerInterface::strictText(ActionMethod method, std::optional<std::string> data)
{
    return textOf(invoke(method, std::move(data)), method, true);
}

QCoro::Task<QString> ClashHandlerInterface::textOf(QCoro::Task<InvokeReply> request, ActionMethod method, bool strict)
{
    const InvokeReply reply = co_await request;
    // For these requests empty text means success, so an unanswered one must not return its
    // time-out value. A reply of the wrong type counts as unanswered as well.
    if (strict && !reply.answered) {
        throw CoreNoAnswerError(method);
    }
    co_return fromJsonText(reply.data);
}

QCoro::Task<bool> ClashHandlerInterface::boolean(ActionMethod method, std::optional<std::string> data)
{
    return boolOf(invoke(method, std::move(data)));
}

QCoro::Task<bool> ClashHandlerInterface::boolOf(QCoro::Task<InvokeReply> request)
{
    const InvokeReply reply = co_await request;
    // answered is not consulted: after a time-out the result is the time-out value if that is a
    // boolean, and false otherwise.
    co_return reply.data.is_boolean() && reply.data.get<bool>();
}

// Dropping a QCoro task does not cancel its coroutine, so the entry keeps its waiter until finish
// resumes it.
void ClashHandlerInterface::fireAndForget(ActionMethod method, std::optional<std::string> data)
{
    // Nobody waits: the request ends on its own with its reply or time-out.
    invoke(method, std::move(data));
}

QCoro::Task<bool> ClashHandlerInterface::init(QString homeDirPath)
{
    // The path is sent as plain text, not as a JSON document like the parameters of updateConfig.
    return boolean(ActionMethod::initClash, stdText(homeDirPath));
}

QCoro::Task<bool> ClashHandlerInterface::isInit()
{
    return boolean(ActionMethod::getIsInit);
}

void ClashHandlerInterface::forceGc()
{
    fireAndForget(ActionMethod::forceGc);
}

QCoro::Task<QString> ClashHandlerInterface::validateConfig(QString text)
{
    return strictText(ActionMethod::validateConfig, stdText(text));
}

QCoro::Task<QString> ClashHandlerInterface::updateConfig(UpdateConfigParams params)
{
    return strictText(ActionMethod::updateConfig, params.toJson().dump());
}

QCoro::Task<QString> ClashHandlerInterface::getProxies()
{
    return text(ActionMethod::getProxies);
}

QCoro::Task<QString> ClashHandlerInterface::changeProxy(ChangeProxyParams params)
{
    return text(ActionMethod::changeProxy, params.toJson().dump());
}

QCoro::Task<QString> ClashHandlerInterface::getTraffic()
{
    return text(ActionMethod::getTraffic);
}

QCoro::Task<QString> ClashHandlerInterface::getTotalTraffic()
{
    return text(ActionMethod::getTotalTraffic);
}

void ClashHandlerInterface::resetTraffic()
{
    fireAndForget(ActionMethod::resetTraffic);
}

QCoro::Task<QString> ClashHandlerInterface::asyncTestDelay(QString url, QString proxyName)
{
    // The ordered type keeps the keys in the order in which they are added.
    nlohmann::ordered_json request;
    request["proxy-name"] = stdText(proxyName);
    request["timeout"] = 5000;
    request["test-url"] = stdText(url);
    nlohmann::ordered_json failed;
    failed["name"] = stdText(proxyName);
    failed["url"] = stdText(url);
    failed["value"] = -1;
    // The time-out value is a JSON string holding the object's text. Passed as an object, it would
    // come out of fromJsonText as empty text. The empty first option keeps the table's time-out.
    return textOf(invoke(ActionMethod::asyncTestDelay, request.dump(),
                      InvokeOptions{std::nullopt, nlohmann::json(failed.dump())}),
        ActionMethod::asyncTestDelay, false);
}

QCoro::Task<QString> ClashHandlerInterface::getConnections()
{
    return text(ActionMethod::getConnections);
}

void ClashHandlerInterface::closeConnections()
{
    fireAndForget(ActionMethod::closeConnections);
}

void ClashHandlerInterface::closeConnection(QString id)
{
    fireAndForget(ActionMethod::closeConnection, stdText(id));
}

QCoro::Task<QString> ClashHandlerInterface::getExternalProviders()
{
    return text(ActionMethod::getExternalProviders);
}

QCoro::Task<QString> ClashHandlerInterface::getExternalProvider(QString name)
{
    return text(ActionMethod::getExternalProvider, stdText(name));
}

QCoro::Task<QString> ClashHandlerInterface::updateGeoData(UpdateGeoDataParams params)
{
    return strictText(ActionMethod::updateGeoData, params.toJson().dump());
}

void ClashHandlerInterface::startLog()
{
    fireAndForget(ActionMethod::startLog);
}

void ClashHandlerInterface::stopLog()
{
    fireAndForget(ActionMethod::stopLog);
}

QCoro::Task<bool> ClashHandlerInterface::startListener()
{
    return boolean(ActionMethod::startListener);
}

QCoro::Task<bool> ClashHandlerInterface::stopListener()
{
    return boolean(ActionMethod::stopListener);
}

QCoro::Task<bool> ClashHandlerInterface::setState(CoreState state)
{
    return boolean(ActionMethod::setState, state.toJson().dump());
}

}  // namespace veskar
