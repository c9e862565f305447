/*
 * Sends requests to the core and settles each one exactly once, by its reply, its time-out or
 * failPending, whichever comes first. invoke registers a shared Pending entry under the request's
 * identifier, writes the line and starts a timer; handleResult finds the entry again by that
 * identifier. All endings meet in complete, which stores the result and resumes the waiting
 * coroutine. The public operations are thin wrappers that choose a method, encode its data and
 * reduce the reply to a text or a bool.
 */
#include "core/ClashHandlerInterface.h"

#include "core/CoreHost.h"

#include <QTimer>

namespace veskar {

namespace {

std::string utf8(const QString& text)
{
    return text.toStdString();
}

// Anything but a JSON string becomes a null QString, so a null time-out value reads as empty text
// instead of throwing.
QString fromJsonText(const nlohmann::json& value)
{
    return value.is_string() ? QString::fromStdString(value.get_ref<const std::string&>()) : QString();
}

}  // namespace

CoreNoAnswerError::CoreNoAnswerError(ActionMethod method)
    : std::runtime_error("The core did not answer " + std::string(actionSpec(method).name) + " in time")
{
}

ClashHandlerInterface::ClashHandlerInterface(CoreHost* host, QObject* parent)
    : QObject(parent), m_host(host)
{
}

ClashHandlerInterface::~ClashHandlerInterface() = default;

// The first call decides the outcome and later ones do nothing, which lets the reply, the timer
// and failPending race without checking each other.
void ClashHandlerInterface::complete(const std::shared_ptr<Pending>& pending, nlohmann::json value, bool answered)
{
    if (pending->done) {
        return;
    }
    pending->done = true;
    pending->answered = answered;
    pending->result = std::move(value);
    // The waiter is cleared before it is resumed and runs inside this call, so the result has to
    // be in place by now. With no waiter yet, nothing is resumed; await_ready later sees `done`
    // and the coroutine does not suspend.
    if (auto waiter = std::exchange(pending->waiter, {})) {
        waiter.resume();
    }
}

QCoro::Task<InvokeReply> ClashHandlerInterface::invoke(
    ActionMethod method, std::optional<std::string> data, InvokeOptions options)
{
    // Not a coroutine itself: the request is registered and written before the caller first
    // waits, and the coroutine below carries nothing but the shared pending entry.
    const ActionSpec& entry = actionSpec(method);
    std::string id = makeRequestId(method);
    auto pending = std::make_shared<Pending>();
    pending->timeoutValue = options.timeoutValue ? *options.timeoutValue : nlohmann::json(entry.timeoutValue);
    // Registered before sending, so a transport that answers from within sendMessage already finds
    // the entry.
    m_pending.emplace(id, pending);

    Action action{method, std::move(data), entry.defaultValue, id};
    sendMessage(action.toLine(), id);

    // The caller's time-out goes before the table's, and m_timeouts, when set, has the last word
    // over both.
    auto timeout = options.timeout.value_or(entry.timeout);
    if (m_timeouts) {
        timeout = m_timeouts(method, timeout);
    }
    // A reply does not stop this timer; it then fires without effect on the result and only starts
    // the removal. An answered getProxies thus stays in the table for 5 s plus the 300 ms grace,
    // which is how a repeated reply is noticed. With `this` as context, neither timer fires once
    // the handler is destroyed.
    QTimer::singleShot(timeout, this, [this, id, pending] {
        complete(pending, pending->timeoutValue, false);
        // Late replies are still recognised (and ignored) for a short while.
        QTimer::singleShot(m_expiryGrace, this, [this, id] { m_pending.erase(id); });
    });
    return waitFor(std::move(pending));
}

// Static and given the entry by value, so the coroutine holds its own share of it and can still
// read the result after the entry has left m_pending.
QCoro::Task<InvokeReply> ClashHandlerInterface::waitFor(std::shared_ptr<Pending> pending)
{
    // A named awaiter: GCC 12 destroys a temporary operand of co_await twice.
    Awaiter awaiter{std::move(pending)};
    InvokeReply reply = co_await awaiter;
    co_return reply;
}

// Checks the data against the reply kind of the method, passes events on, and then settles the
// matching request if there is one.
void ClashHandlerInterface::handleResult(ActionResult result)
{
    std::shared_ptr<Pending> pending;
    // A result without an identifier, or with one no longer in the table, leaves `pending` null;
    // an event is still delivered in that case.
    if (result.id) {
        if (const auto it = m_pending.find(*result.id); it != m_pending.end()) {
            pending = it->second;
        }
    }
    const auto kind = actionSpec(result.method).kind;
    bool wrongType = false;
    switch (kind) {
    case ReplyKind::Event:
        if (!result.data.is_string()) {
            wrongType = true;
            break;
        }
        // The text is moved out here, so a request waiting on an event is completed with `true`
        // further down rather than with the data.
        if (m_eventSink) {
            m_eventSink(std::move(result.data.get_ref<std::string&>()));
        }
        break;
    case ReplyKind::Text:
        wrongType = !result.data.is_string();
        break;
    case ReplyKind::Bool:
        wrongType = !result.data.is_boolean();
        break;
    case ReplyKind::Any:
        break;
    }

    if (!pending) {
        return;
    }
    // Counted even when the request has already ended: a first reply after the time-out makes 1
    // and is ignored quietly, while a second reply makes 2 and is logged as rejected.
    ++pending->replies;
    // A repeated reply, or data of the wrong type: only the identifier is logged (the data
    // may carry anything).
    if (wrongType || pending->replies > 1) {
        log(QStringLiteral("core reply rejected: ") + QString::fromStdString(*result.id));
        // Wrongly typed data ends a waiting request at once as unanswered, without waiting for the
        // timer. After a repeated reply this changes nothing, since the first outcome stands.
        complete(pending, pending->timeoutValue, false);
        return;
    }
    if (pending->done) {
        return;  // late reply to a request that already timed out
    }
    complete(pending, kind == ReplyKind::Event ? nlohmann::json(true) : std::move(result.data), true);
}

bool ClashHandlerInterface::isWaiting(const std::string& id) const
{
    const auto it = m_pending.find(id);
    return it != m_pending.end() && !it->second->done;
}

// Collects first and completes afterwards, because complete resumes coroutines that may call
// invoke and insert into m_pending, which would invalidate the iteration. Requests started that
// way are not in the list and keep waiting.
void ClashHandlerInterface::failPending()
{
    std::vector<std::shared_ptr<Pending>> waiting;
    for (const auto& [id, pending] : m_pending) {
        if (!pending->done) {
            waiting.push_back(pending);
        }
    }
    for (const auto& pending : waiting) {
        complete(pending, pending->timeoutValue, false);
    }
}

void ClashHandlerInterface::log(const QString& text) const
{
    if (m_host) {
        m_host->log(text);
    }
}

// Silence is not told apart from an answer here: the time-out value "" comes back as an empty
// text. strictText throws instead.
QCoro::Task<QString> ClashHandlerInterface::text(ActionMethod method, std::optional<std::string> data)
{
    return textOf(invoke(method, std::move(data)), method, false);
}

QCoro::Task<QString> ClashHandlerInterface::strictText(ActionMethod method, std::optional<std::string> data)
{
    return textOf(invoke(method, std::move(data)), method, true);
}

QCoro::Task<QString> ClashHandlerInterface::textOf(QCoro::Task<InvokeReply> request, ActionMethod method, bool strict)
{
    const InvokeReply reply = co_await request;
    if (strict && !reply.answered) {
        // The exception is kept in the task and reaches the caller when it awaits, not when it
        // calls strictText.
        throw CoreNoAnswerError(method);
    }
    co_return fromJsonText(reply.data);
}

QCoro::Task<bool> ClashHandlerInterface::boolean(ActionMethod method, std::optional<std::string> data)
{
    return boolOf(invoke(method, std::move(data)));
}

// Only a JSON `true` gives true; `false`, null and the time-out values in the table all give
// false.
QCoro::Task<bool> ClashHandlerInterface::boolOf(QCoro::Task<InvokeReply> request)
{
    const InvokeReply reply = co_await request;
    co_return reply.data.is_boolean() && reply.data.get<bool>();
}

// Dropping the returned task does not cancel the request, as the coroutine has already started and
// runs on by itself.
void ClashHandlerInterface::fireAndForget(ActionMethod method, std::optional<std::string> data)
{
    // Nobody waits: the request ends on its own with its reply or time-out.
    invoke(method, std::move(data));
}

QCoro::Task<bool> ClashHandlerInterface::init(QString homeDirPath)
{
    return boolean(ActionMethod::initClash, utf8(homeDirPath));
}

QCoro::Task<bool> ClashHandlerInterface::isInit()
{
    return boolean(ActionMethod::getIsInit);
}

void ClashHandlerInterface::forceGc()
{
    fireAndForget(ActionMethod::forceGc);
}

// Strict because the table's time-out value is "", which a caller would otherwise read as a valid
// configuration.
QCoro::Task<QString> ClashHandlerInterface::validateConfig(QString text)
{
    return strictText(ActionMethod::validateConfig, utf8(text));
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
    nlohmann::ordered_json request;
    request["proxy-name"] = utf8(proxyName);
    request["timeout"] = 5000;
    request["test-url"] = utf8(url);
    // The fallback is dumped to a string because textOf takes only JSON strings; passed as an
    // object it would end as an empty text. Carrying the name and address lets the caller assign
    // the failure to the right node.
    nlohmann::ordered_json failed;
    failed["name"] = utf8(proxyName);
    failed["url"] = utf8(url);
    failed["value"] = -1;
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
    fireAndForget(ActionMethod::closeConnection, utf8(id));
}

QCoro::Task<QString> ClashHandlerInterface::getExternalProviders()
{
    return text(ActionMethod::getExternalProviders);
}

QCoro::Task<QString> ClashHandlerInterface::getExternalProvider(QString name)
{
    return text(ActionMethod::getExternalProvider, utf8(name));
}

// Strict for the same reason as validateConfig: an empty text means success, and after 60 s of
// silence the fallback would be just that.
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

// False means either that the core answered `false` or that no valid answer came; the caller
// cannot tell which.
QCoro::Task<bool> ClashHandlerInterface::setState(CoreState state)
{
    return boolean(ActionMethod::setState, state.toJson().dump());
}

}  // namespace veskar
