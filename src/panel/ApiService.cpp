/*
 * Sends the account calls to the panel and turns each reply into a record or a PanelError. A
 * method usually fills a RequestSpec and awaits requestMap, which checks for a token, sends
 * through m_client and lets ensureSuccess and handleError judge the outcome; requiredData and
 * readRecord then take the result out. login, checkStoredLogin and downloadWithGateway use the
 * client directly because they treat statuses or failures in their own way. The session token is
 * held in memory with a copy in the secret store, and replacing it also drops the kept
 * subscription reply.
 */
#include "panel/ApiService.h"

#include "brand/Brand.h"
#include "model/BoundedJson.h"
#include "panel/GatewayEndpointManager.h"
#include "panel/GatewayFailoverInterceptor.h"
#include "panel/PanelLogging.h"
#include "panel/PanelTexts.h"
#include "panel/SafeTypeConverter.h"
#include "platform/SecretStore.h"

#include <QDebug>

namespace veskar {

namespace {

/// A failure text of the reply check or of an operation, composed with the context later.
class BareReplyError : public std::runtime_error {
public:
    // The reason stays a QString in `text`, which handleError puts under the operation's heading.
    explicit BareReplyError(const QString& t) : std::runtime_error(t.toStdString()), text(t) { }
    QString text;
};

// The client's base address names no real host: `.invalid` is a reserved ending that never
// resolves. The default endpoint is set on the gateway instead, by updateBaseUrl.
constexpr const char* kPlaceholderOrigin = "https://panel.invalid";

// replaceToken starts this without awaiting it. So key and value are taken by value and live in
// the coroutine, and a std::exception ends in the log because no caller is left to take it. The
// store is held by reference and must outlive the write.
QCoro::Task<void> writeSecret(SecretStore& store, QString key, QString value)
{
    try {
        co_await store.write(key, value);
    } catch (const std::exception& e) {
        // The memory copy stays in force for the rest of the run.
        qCWarning(lcPanel) << "[Panel] storing the session failed:" << e.what();
    }
}

const Json* dataOf(const Json& reply)
{
    return json::field(reply, "data");
}

QString messageOr(const Json& reply, const QString& fallback)
{
    if (const Json* m = json::field(reply, "message")) {
        return SafeTypeConverter::textForm(*m);
    }
    return fallback;
}

[[noreturn]] void failWith(const QString& text)
{
    // Carries the text alone, without the operation's heading that handleError adds.
    throw PanelError(text);
}

bool isTrue(const Json* v)
{
    // Only the JSON boolean counts: 1, "true" and a missing value all give false.
    return v && v->is_boolean() && v->get<bool>();
}

/// The reply's data, which must be there (and of `kind` when one is named); otherwise the
/// format failure.
const Json& requiredData(const Json& reply, std::optional<Json::value_t> kind = std::nullopt)
{
    // The result points into `reply`, so the reply has to live for as long as the data is read.
    // Without `kind`, data of whatever type is accepted.
    const Json* data = dataOf(reply);
    if (!data || (kind && data->type() != *kind)) {
        failWith(texts::gatewayResponseFormatError());
    }
    return *data;
}

bool booleanData(const Json& reply)
{
    // Here false is a proper answer that goes back to the caller, as in cancelOrder; only missing
    // data or another type fails. requireTrueData is the stricter form.
    return requiredData(reply, Json::value_t::boolean).get<bool>();
}

/// Fails with the reply's message (or the general failure) unless its data is true.
void requireTrueData(const Json& reply)
{
    // ensureSuccess lets a 200 reply through whenever it has data, so one with data false and the
    // message "x" gets this far and fails here with "x".
    if (!isTrue(dataOf(reply))) {
        failWith(messageOr(reply, texts::requestFailed()));
    }
}

/// Reads a record of an accepted reply. A reply the record cannot be read from is an unreadable
/// answer of the operation `context`; the reader's words go to the log.
template<class Read> auto readRecord(const QString& context, Read read)
{
    try {
        return read();
    } catch (const PanelError&) {
        // `read` may itself call requiredData, as fetchOrderDetail does. Its failure goes on
        // unchanged, so missing data is reported as a format failure and not as an unreadable
        // record.
        throw;
    } catch (const std::exception& e) {
        qCWarning(lcPanel) << "[Panel] an answer could not be read:" << e.what();
        throw PanelError(context, texts::failureAnswerUnreadable());
    }
}

}  // namespace

QString preferenceKey(const QString& name)
{
    // Changing either part of the key, or how the brand word is sanitised, leaves values stored
    // under the old key out of reach.
    return name + QStringLiteral("::") +
        QString::fromStdString(Brand::sanitizeSegment(BrandTextSet::built().brandWord));
}

// Adds the session token to the client's requests and reports a 401. It acts whether or not a
// RequestSpec asks for authorization: requiresAuth only makes requestMap fail early when there is
// no token, so checkLogin, which leaves the flag unset, still sends the header.
class ApiService::TokenInterceptor : public HttpInterceptor {
public:
    explicit TokenInterceptor(ApiService& api) : m_api(api) { }

    QCoro::Task<void> onRequest(HttpRequestOptions& options) override
    {
        const auto token = co_await m_api.getToken();
        if (token && !token->isEmpty()) {
            options.setHeader("Authorization", token->toUtf8());
        }
    }
    QCoro::Task<void> onResponse(HttpResponse& response) override
    {
        // A 401 comes this way when the request accepts all statuses and through onError when it
        // does not, so both places emit the signal.
        if (response.statusCode == 401) {
            emit m_api.unauthorized();
        }
        co_return;
    }
    QCoro::Task<std::optional<HttpResponse>> onError(HttpError& error) override
    {
        if (error.response && error.response->statusCode == 401) {
            emit m_api.unauthorized();
        }
        co_return std::nullopt;
    }

private:
    ApiService& m_api;
};

// The gateway reads masterKey from m_settings and not from the parameter, which has been moved
// from by then. That needs m_settings to be declared ahead of m_gateway, since members are
// initialised in the order of their declaration.
ApiService::ApiService(SecretStore& secrets, OffsetProvider offsetProvider, GatewayEndpointManager* endpoints,
    const Clock& clock, ApiServiceSettings settings, QObject* parent)
    : QObject(parent), m_secrets(secrets), m_clock(clock), m_settings(std::move(settings)),
      m_client(new HttpClient(this)),
      m_gateway(std::make_shared<SecureGateway>(std::move(offsetProvider), clock, m_settings.masterKey))
{
    HttpRequestOptions& d = m_client->defaults();
    d.baseUrl = QUrl(QString::fromLatin1(kPlaceholderOrigin));
    d.headers = {{"Content-Type", "application/json"}, {"Accept", "application/json"},
        {"User-Agent", SecureGateway::kOuterUserAgent}};
    // These time-outs and the reply type hold for requests made with m_client->options.
    // downloadWithGateway replaces them with its caller's, so a change here does not reach the
    // downloads.
    d.connectTimeout = m_settings.connectTimeout;
    d.sendTimeout = m_settings.sendTimeout;
    d.receiveTimeout = m_settings.receiveTimeout;
    d.responseType = ResponseType::json;
    m_client->addInterceptor(std::make_shared<TokenInterceptor>(*this));
    if (endpoints) {
        m_client->addInterceptor(std::make_shared<GatewayFailoverInterceptor>(*endpoints, *m_client));
    }
    m_client->addInterceptor(m_gateway);
    connect(this, &ApiService::logMessage, this, [](const QString& line) { qInfo().noquote() << "[Client]" << line; });
}

ApiService::~ApiService() = default;

void ApiService::setAuthToken(const QString& token)
{
    replaceToken(token);
}

void ApiService::clearAuthToken()
{
    replaceToken(std::nullopt);
}

void ApiService::replaceToken(std::optional<QString> token)
{
    // Memory changes first and counts as settled, so getToken answers from it at once and does not
    // wait for the store, whose write runs on by itself. Clearing writes an empty text, which
    // getToken takes as no session when it next reads the store.
    m_token = std::move(token);
    m_tokenSettled = true;
    // A subscription reply belongs to the session that fetched it.
    m_subscribeReply.reset();
    m_subscribeReplyAtMs.reset();
    // The clear raises the generation, so a subscription request still running for the former
    // token cannot fill the reply kept for the new one.
    m_subscribeInFlight.clear();
    writeSecret(m_secrets, m_settings.tokenKey, m_token.value_or(QString()));
}

// Answers from memory when it can and reads the store only until the token is settled. A returned
// token is never empty, which is why requireToken and checkLogin test only whether there is one.
QCoro::Task<std::optional<QString>> ApiService::getToken()
{
    if (m_token && !m_token->isEmpty()) {
        co_return std::optional<QString>(m_token);
    }
    if (m_tokenSettled) {
        co_return std::nullopt;
    }
    std::optional<QString> stored;
    try {
        stored = co_await m_secrets.read(m_settings.tokenKey);
    } catch (const std::exception& e) {
        qCWarning(lcPanel) << "[Panel] reading the session failed:" << e.what();
        // The token stays unsettled after a failed read, so the next call tries the store again
        // instead of taking the failure for a missing session.
        co_return std::nullopt;
    }
    // A set or clear that happened while the store was read wins over what was read.
    if (m_tokenSettled) {
        co_return (m_token && !m_token->isEmpty()) ? m_token : std::nullopt;
    }
    // Finding nothing settles the matter as well: later calls return none without another read,
    // until a token is set.
    m_tokenSettled = true;
    if (stored && !stored->isEmpty()) {
        m_token = stored;
        co_return stored;
    }
    co_return std::nullopt;
}

QCoro::Task<QString> ApiService::requireToken(const QString& unauthMessage)
{
    const auto token = co_await getToken();
    if (!token) {
        failWith(unauthMessage);
    }
    co_return *token;
}

// Changes only the gateway's default; the client's own base address stays the placeholder.
void ApiService::updateBaseUrl(const QString& endpoint)
{
    m_gateway->setDefaultEndpoint(endpoint);
}

Json ApiService::ensureSuccess(const HttpResponse& response)
{
    if (!response.data.isJsonObject()) {
        throw BareReplyError(texts::gatewayResponseFormatError());
    }
    const Json& reply = response.data.json;
    const Json* message = json::field(reply, "message");
    const Json* data = json::field(reply, "data");
    // Only status 200 can pass. With data the reply is returned, whether or not it has a message;
    // with a message alone it fails with those words; with neither it is returned, so callers
    // check for data themselves. A 422 with a message fails with that message even when data is
    // there, and a 500 without one fails with its status text.
    if (response.statusCode == 200) {
        if (data || !message) {
            return reply;
        }
        throw BareReplyError(SafeTypeConverter::textForm(*message));
    }
    if (message) {
        throw BareReplyError(SafeTypeConverter::textForm(*message));
    }
    throw BareReplyError(httpStatusText(response.statusCode));
}

PanelError ApiService::handleError(const std::exception_ptr& failure, const QString& context)
{
    // Rethrowing sorts the failure by its type. Only HttpError and BareReplyError become a
    // PanelError; a failure of another type would leave this method as an exception, so callers
    // pass in just these two. The result is returned and the caller throws it.
    try {
        std::rethrow_exception(failure);
    } catch (const HttpError& e) {
        // The panel's own words (often English, such as "Internal Server Error") come after the
        // operation's heading, as every other failure's reason does.
        if (e.response && e.response->data.isJsonObject()) {
            if (const Json* m = json::field(e.response->data.json, "message")) {
                return PanelError(context, SafeTypeConverter::textForm(*m));
            }
        }
        if (e.hasDiagnostic()) {
            const QString path = e.request.gatewaySeed ? e.request.gatewaySeed->path : e.request.path;
            qCWarning(lcPanel) << "[Panel]" << path << "failed:" << e.message;
        }
        const QString reason = e.reason();
        return PanelError(context, reason);
    } catch (const BareReplyError& e) {
        return PanelError(context, e.text);
    }
}

// The common way of the JSON calls; the result is the whole reply, not only its data. The
// arguments are taken by value, so they live in the coroutine until it ends and a caller may pass
// temporaries. `context` becomes the heading of a failed send or a refused reply.
QCoro::Task<Json> ApiService::requestMap(QByteArray method, QString path, QString context, RequestSpec requestSpec)
{
    if (requestSpec.requiresAuth) {
        // A named local: GCC 12 destroys a conditional's temporary inside co_await twice, which
        // frees a catalogue text's shared data under its other owners.
        const QString unauthMessage =
            requestSpec.unauthMessage.isEmpty() ? texts::pleaseLoginFirst() : requestSpec.unauthMessage;
        co_await requireToken(unauthMessage);
    }
    HttpRequestOptions options = m_client->options(std::move(method), std::move(path), std::move(requestSpec.data));
    options.acceptAllStatuses = requestSpec.acceptAllStatuses;
    options.queryParameters = requestSpec.query;
    if (requestSpec.form) {
        options.setHeader("Content-Type", "application/x-www-form-urlencoded");
    }
    // Set after the defaults and the form type, so a header named in the spec wins over both.
    for (const auto& [name, value] : requestSpec.headers) {
        options.setHeader(name, value);
    }
    std::exception_ptr failure;
    try {
        const HttpResponse response = co_await m_client->send(std::move(options));
        co_return ensureSuccess(response);
    } catch (const HttpError&) {
        failure = std::current_exception();
    } catch (const BareReplyError&) {
        failure = std::current_exception();
    }
    // Only the two failures caught above get the context as their heading; another exception from
    // the client reaches the caller as it was thrown, and so does the missing-token failure of
    // requireToken.
    throw handleError(failure, context);
}

namespace {
// GET calls leave `data` null. The flag makes requestMap refuse to send without a token.
ApiService::RequestSpec authed(Json data = nullptr)
{
    ApiService::RequestSpec s;
    s.data = std::move(data);
    s.requiresAuth = true;
    return s;
}
ApiService::RequestSpec withData(Json data)
{
    ApiService::RequestSpec s;
    s.data = std::move(data);
    return s;
}
ApiService::RequestSpec anyStatus(ApiService::RequestSpec s)
{
    // With this set a refusal comes back as a response and ensureSuccess words it; without it the
    // refusal arrives as an HttpError and handleError does. The panel's message is shown either
    // way, so the choice matters mainly for refusals without one.
    s.acceptAllStatuses = true;
    return s;
}
ApiService::RequestSpec asForm(ApiService::RequestSpec s)
{
    // The body stays a JSON object here; the flag only makes requestMap replace the content type.
    s.form = true;
    return s;
}
Json object(std::initializer_list<std::pair<const char*, Json>> members)
{
    // Starting from an object keeps an empty list from becoming null. A key given twice keeps its
    // last value.
    Json o = Json::object();
    for (const auto& [k, v] : members) {
        o[k] = v;
    }
    return o;
}
}  // namespace

// Looks at the reply in a fixed order: a data object with a non-empty authData signs in; otherwise
// the reply's message is the failure, then the status text when the status is outside 200 to 299,
// and last the general text. So a 422 with a message shows the message, a 500 without one its
// status, and a 200 with neither token nor message the general failure.
QCoro::Task<AuthAnswer> ApiService::login(QString email, QString password)
{
    HttpRequestOptions options = m_client->options("POST", QStringLiteral("/api/v1/passport/auth/login"),
        object({{"email", json::str(email.trimmed())}, {"password", json::str(password.trimmed())}}));
    options.acceptAllStatuses = true;
    std::exception_ptr failure;
    try {
        const HttpResponse response = co_await m_client->send(std::move(options));
        if (response.data.isJsonObject()) {
            const Json& reply = response.data.json;
            const Json* data = dataOf(reply);
            if (data && data->is_object()) {
                AuthAnswer answer = readRecord(texts::requestFailed(), [&] { return AuthAnswer::fromJson(*data); });
                if (!answer.authData.isEmpty()) {
                    // Set before the answer is returned, so the caller's next request already
                    // carries the new token.
                    setAuthToken(answer.authData);
                    co_return answer;
                }
            }
            if (const Json* m = json::field(reply, "message")) {
                throw PanelError(texts::requestFailed(), SafeTypeConverter::textForm(*m));
            }
        }
        // A refusal without words is named by its status, as on every other screen.
        if (response.statusCode < 200 || response.statusCode > 299) {
            throw PanelError(texts::requestFailed(), httpStatusText(response.statusCode));
        }
        failWith(texts::requestFailed());
    } catch (const HttpError& e) {
        // These three time-outs get the advice to check the connection, without a heading; other
        // transport failures are worded by handleError.
        if (e.kind == HttpErrorKind::connectionTimeout || e.kind == HttpErrorKind::sendTimeout ||
            e.kind == HttpErrorKind::receiveTimeout) {
            failWith(texts::networkErrorCheckConnection());
        }
        failure = std::current_exception();
    }
    throw handleError(failure, texts::requestFailed());
}

QCoro::Task<AuthAnswer> ApiService::registerAccount(QString email, QString password, QString inviteCode,
    std::optional<QString> emailCode)
{
    const Json body = object({{"email", json::str(email)}, {"password", json::str(password)},
        {"invite_code", json::str(inviteCode)}, {"email_code", json::str(emailCode.value_or(QString()))}});
    const Json reply = co_await requestMap("POST", QStringLiteral("/api/v1/passport/auth/register"),
        texts::requestFailed(), anyStatus(asForm(withData(body))));
    const Json* data = dataOf(reply);
    if (!data) {
        failWith(texts::requestFailed());
    }
    // Unlike login, this leaves the session alone: a token in the answer is not stored here.
    co_return readRecord(texts::requestFailed(), [&] { return AuthAnswer::fromJson(*data); });
}

QCoro::Task<void> ApiService::sendEmailVerify(QString email)
{
    const Json body = object({{"email", json::str(email)}, {"recaptcha_data", ""}});
    const Json reply = co_await requestMap("POST", QStringLiteral("/api/v1/passport/comm/sendEmailVerify"),
        texts::requestFailed(), anyStatus(asForm(withData(body))));
    // A 200 reply with neither data nor message passes ensureSuccess, so the presence of data is
    // checked here. Its value is not looked at: even false counts as done. resetPassword follows
    // the same rule.
    if (!dataOf(reply)) {
        failWith(texts::requestFailed());
    }
}

QCoro::Task<void> ApiService::resetPassword(QString email, QString emailCode, QString password)
{
    const Json body =
        object({{"email", json::str(email)}, {"password", json::str(password)}, {"email_code", json::str(emailCode)}});
    const Json reply = co_await requestMap("POST", QStringLiteral("/api/v1/passport/auth/forget"),
        texts::resetPasswordFailed(), anyStatus(asForm(withData(body))));
    if (!dataOf(reply)) {
        failWith(texts::resetPasswordFailed());
    }
}

QCoro::Task<bool> ApiService::checkLogin()
{
    const auto token = co_await getToken();
    if (!token) {
        co_return false;
    }
    try {
        RequestSpec requestSpec;
        const Json reply = co_await requestMap("GET", QStringLiteral("/api/v1/user/checkLogin"), texts::requestFailed(),
            std::move(requestSpec));
        const Json* data = dataOf(reply);
        co_return data && data->is_object() && isTrue(json::field(*data, "is_login"));
    } catch (...) {
        // A failed request reads as not logged in, a lost connection included. checkStoredLogin is
        // the call that keeps the two apart.
        co_return false;
    }
}

QCoro::Task<LoginCheck> ApiService::checkStoredLogin()
{
    const auto token = co_await getToken();
    if (!token) {
        co_return LoginCheck::rejected;
    }
    HttpRequestOptions options = m_client->options("GET", QStringLiteral("/api/v1/user/checkLogin"), nullptr);
    // Accepting all statuses lets a refusal be told from trouble on the way. 401, 403 and an
    // is_login that is not true mean rejected; a time-out, a 500 or a reply without a data object
    // throws, and the stored session is then neither confirmed nor rejected.
    options.acceptAllStatuses = true;
    std::exception_ptr failure;
    try {
        const HttpResponse response = co_await m_client->send(std::move(options));
        if (response.statusCode == 401 || response.statusCode == 403) {
            co_return LoginCheck::rejected;
        }
        const Json reply = ensureSuccess(response);
        const Json* data = dataOf(reply);
        if (!data || !data->is_object()) {
            throw PanelError(texts::requestFailed(), texts::gatewayResponseFormatError());
        }
        co_return isTrue(json::field(*data, "is_login")) ? LoginCheck::confirmed : LoginCheck::rejected;
    } catch (const HttpError&) {
        failure = std::current_exception();
    } catch (const BareReplyError&) {
        failure = std::current_exception();
    }
    throw handleError(failure, texts::requestFailed());
}

QCoro::Task<UserInfoResponse> ApiService::fetchUserInfo()
{
    const Json reply =
        co_await requestMap("GET", QStringLiteral("/api/v1/user/info"), texts::loadUserInfoFailed(), authed());
    // The record is read from the whole reply, as for subscriptions, plans and orders;
    // InviteCodeResponse, in contrast, takes only the data.
    co_return readRecord(texts::loadUserInfoFailed(), [&] { return UserInfoResponse::fromJson(reply); });
}

QCoro::Task<SubscribeResponse> ApiService::requestSubscribeInfo()
{
    // Remembered before the request is sent. If replaceToken clears the flight meanwhile, the
    // numbers differ: the waiting caller still gets the answer, but it is not kept for later
    // calls.
    const quint64 generation = m_subscribeInFlight.generation();
    const Json reply =
        co_await requestMap("GET", QStringLiteral("/api/v1/user/getSubscribe"), texts::requestFailed(), authed());
    SubscribeResponse response = readRecord(texts::requestFailed(), [&] { return SubscribeResponse::fromJson(reply); });
    if (generation == m_subscribeInFlight.generation()) {
        m_subscribeReply = response;
        m_subscribeReplyAtMs = m_clock.nowMs();
    }
    co_return response;
}

QCoro::Task<SubscribeResponse> ApiService::fetchSubscribeInfo(bool force)
{
    // The limit is inclusive: with a reuse time of 3000, a reply aged 3000 is still handed out and
    // one aged 3001 is not.
    if (!force && m_subscribeReply && m_subscribeReplyAtMs &&
        m_clock.nowMs() - *m_subscribeReplyAtMs <= m_settings.subscribeReuse.count()) {
        co_return SubscribeResponse(*m_subscribeReply);
    }
    // Dropped before the request, not after it, so that a forced call that fails does not leave
    // the old reply to be handed out as current.
    if (force) {
        m_subscribeReply.reset();
        m_subscribeReplyAtMs.reset();
    }
    // A forced call starts its own request even while another runs.
    auto calling = m_subscribeInFlight.call(force, [this](bool) { return requestSubscribeInfo(); });
    co_return co_await std::move(calling);
}

QCoro::Task<PlanResponse> ApiService::fetchPlans()
{
    const Json reply =
        co_await requestMap("GET", QStringLiteral("/api/v1/user/plan/fetch"), texts::gettingPlanInfoFailed(), authed());
    co_return PlanResponse::fromJson(reply);
}

QCoro::Task<PlanDetail> ApiService::fetchPlanDetail(qint64 id)
{
    RequestSpec requestSpec = authed();
    // The same path as fetchPlans. With the id in the query the data has to be a single object, so
    // a list is refused below.
    requestSpec.query = {{QStringLiteral("id"), QString::number(id)}};
    const Json reply = co_await requestMap("GET", QStringLiteral("/api/v1/user/plan/fetch"),
        texts::getPlanDetailFailed(), requestSpec);
    const Json& data = requiredData(reply);
    if (!data.is_object()) {
        failWith(texts::parseFailed());
    }
    co_return PlanDetail::fromJson(data);
}

QCoro::Task<OrderResponse> ApiService::fetchOrders()
{
    const Json reply =
        co_await requestMap("GET", QStringLiteral("/api/v1/user/order/fetch"), texts::requestFailed(), authed());
    co_return readRecord(texts::requestFailed(), [&] { return OrderResponse::fromJson(reply); });
}

QCoro::Task<OrderDetail> ApiService::fetchOrderDetail(QString tradeNo)
{
    RequestSpec requestSpec = anyStatus(authed());
    requestSpec.query = {{QStringLiteral("trade_no"), tradeNo}};
    const Json reply =
        co_await requestMap("GET", QStringLiteral("/api/v1/user/order/detail"), texts::requestFailed(), requestSpec);
    co_return readRecord(texts::requestFailed(), [&] { return OrderDetail::fromJson(requiredData(reply)); });
}

QCoro::Task<qint64> ApiService::checkOrderStatus(QString tradeNo)
{
    RequestSpec requestSpec = authed();
    requestSpec.query = {{QStringLiteral("trade_no"), tradeNo}};
    const Json reply =
        co_await requestMap("GET", QStringLiteral("/api/v1/user/order/check"), texts::requestFailed(), requestSpec);
    const Json* data = dataOf(reply);
    // A whole JSON number is needed: "3" as text or 3.0 fails. The test below asks whether there
    // is a value, so status 0 is a valid result.
    const auto status = data && data->is_number_integer() ? SafeTypeConverter::safeToInt(data) : std::nullopt;
    if (!status) {
        failWith(texts::gatewayResponseFormatError());
    }
    co_return *status;
}

QCoro::Task<QString> ApiService::createOrder(qint64 planId, QString period, std::optional<QString> couponCode)
{
    // The plan id goes into this form as text, 7 as "7", while checkCoupon sends it as a number.
    // Without a coupon the field is still sent, as an empty text.
    const Json body = object({{"period", json::str(period)}, {"plan_id", std::to_string(planId)},
        {"coupon_code", json::str(couponCode.value_or(QString()))}});
    const Json reply = co_await requestMap("POST", QStringLiteral("/api/v1/user/order/save"),
        texts::createOrderFailed(), anyStatus(asForm(authed(body))));
    co_return SafeTypeConverter::textForm(requiredData(reply));
}

QCoro::Task<bool> ApiService::cancelOrder(QString tradeNo)
{
    const Json body = object({{"trade_no", json::str(tradeNo)}});
    const Json reply = co_await requestMap("POST", QStringLiteral("/api/v1/user/order/cancel"),
        texts::cancelOrderFailed(), asForm(authed(body)));
    co_return booleanData(reply);
}

QCoro::Task<QList<PaymentMethod>> ApiService::fetchPaymentMethods()
{
    const Json reply = co_await requestMap("GET", QStringLiteral("/api/v1/user/order/getPaymentMethod"),
        texts::requestFailed(), anyStatus(authed()));
    QList<PaymentMethod> methods;
    // Missing data or data that is not an array gives an empty list here, where fetchTickets and
    // fetchNotices fail. One entry that cannot be read fails the whole call, so a partial list is
    // never returned.
    if (const Json* data = dataOf(reply); data && data->is_array()) {
        for (const Json& m : *data) {
            methods.append(readRecord(texts::requestFailed(), [&] { return PaymentMethod::fromJson(m); }));
        }
    }
    co_return methods;
}

QCoro::Task<PaymentResult> ApiService::submitPayment(QString tradeNo, qint64 method)
{
    // The token is checked here and put into the headers, so the spec is built with withData and
    // not with authed.
    const QString token = co_await requireToken(texts::pleaseLoginFirst());
    RequestSpec requestSpec = anyStatus(withData(object({{"trade_no", json::str(tradeNo)}, {"method", method}})));
    requestSpec.headers = {{"Authorization", token.toUtf8()}};
    const Json reply =
        co_await requestMap("POST", QStringLiteral("/api/v1/user/order/checkout"), texts::requestFailed(), requestSpec);
    co_return readRecord(texts::requestFailed(), [&] { return PaymentResult::fromReply(reply); });
}

QCoro::Task<Coupon> ApiService::checkCoupon(QString code, qint64 planId)
{
    const Json body = object({{"code", json::str(code)}, {"plan_id", planId}});
    const Json reply = co_await requestMap("POST", QStringLiteral("/api/v1/user/coupon/check"),
        texts::checkCouponFailed(), authed(body));
    co_return readRecord(texts::checkCouponFailed(),
        [&] { return Coupon::fromJson(requiredData(reply, Json::value_t::object)); });
}

QCoro::Task<InviteCodeResponse> ApiService::fetchInviteCodes()
{
    const Json reply = co_await requestMap("GET", QStringLiteral("/api/v1/user/invite/fetch"), texts::requestFailed(),
        anyStatus(authed()));
    const Json* data = dataOf(reply);
    // Both members are checked before the reader runs, so a reply lacking either is a format
    // failure and not an unreadable record.
    if (!data || !data->is_object() || !data->contains("codes") || !data->contains("stat")) {
        failWith(texts::gatewayResponseFormatError());
    }
    co_return readRecord(texts::requestFailed(), [&] { return InviteCodeResponse::fromJson(*data); });
}

QCoro::Task<void> ApiService::createInviteCode()
{
    // A GET although it creates a code. The code itself is not returned; fetchInviteCodes reads
    // the codes.
    const Json reply = co_await requestMap("GET", QStringLiteral("/api/v1/user/invite/save"), texts::requestFailed(),
        anyStatus(authed()));
    requireTrueData(reply);
}

QCoro::Task<QList<Ticket>> ApiService::fetchTickets()
{
    const Json reply =
        co_await requestMap("GET", QStringLiteral("/api/v1/user/ticket/fetch"), texts::requestFailed(), authed());
    QList<Ticket> tickets;
    for (const Json& t : requiredData(reply, Json::value_t::array)) {
        tickets.append(readRecord(texts::requestFailed(), [&] { return Ticket::fromJson(t); }));
    }
    co_return tickets;
}

QCoro::Task<Ticket> ApiService::fetchTicketDetail(qint64 id)
{
    RequestSpec requestSpec = authed();
    requestSpec.query = {{QStringLiteral("id"), QString::number(id)}};
    const Json reply =
        co_await requestMap("GET", QStringLiteral("/api/v1/user/ticket/fetch"), texts::requestFailed(), requestSpec);
    co_return readRecord(texts::requestFailed(), [&] { return Ticket::fromJson(requiredData(reply)); });
}

QCoro::Task<bool> ApiService::createTicket(QString subject, qint64 level, QString message)
{
    const Json body = object({{"subject", json::str(subject)}, {"level", level}, {"message", json::str(message)}});
    co_return booleanData(co_await requestMap("POST", QStringLiteral("/api/v1/user/ticket/save"),
        texts::requestFailed(), anyStatus(asForm(authed(body)))));
}

QCoro::Task<bool> ApiService::replyTicket(qint64 id, QString message)
{
    const Json body = object({{"id", id}, {"message", json::str(message)}});
    co_return booleanData(co_await requestMap("POST", QStringLiteral("/api/v1/user/ticket/reply"), texts::replyFailed(),
        anyStatus(authed(body))));
}

QCoro::Task<bool> ApiService::closeTicket(qint64 id)
{
    const Json body = object({{"id", id}});
    co_return booleanData(co_await requestMap("POST", QStringLiteral("/api/v1/user/ticket/close"),
        texts::failedToCloseTicket(), authed(body)));
}

QCoro::Task<bool> ApiService::submitWithdraw(QString account, QString method)
{
    const QString context = texts::withdrawFailed();
    // Failures arrive in two forms. requestMap has already headed a failed send or refused reply
    // with the context, and these go on as they are; the missing login and the format failure of
    // booleanData come from failWith without it, and are built again with the context on top.
    try {
        const Json body = object({{"withdraw_account", json::str(account)}, {"withdraw_method", json::str(method)}});
        const Json reply =
            co_await requestMap("POST", QStringLiteral("/api/v1/user/ticket/withdraw"), context, authed(body));
        co_return booleanData(reply);
    } catch (const PanelError& e) {
        // Every failure is headed by the withdrawal's context, once.
        if (e.heading() == context) {
            throw;
        }
        throw PanelError(context, e.text());
    } catch (const std::exception&) {
        // The words of an unexpected exception are dropped in favour of the general text.
        throw PanelError(context, texts::requestFailed());
    }
}

QCoro::Task<bool> ApiService::transferCommission(qint64 amount)
{
    const Json body = object({{"transfer_amount", amount}});
    const bool done = booleanData(
        co_await requestMap("POST", QStringLiteral("/api/v1/user/transfer"), texts::transferFailed(), authed(body)));
    // A false answer is returned without a log line and without a failure; the caller has to look
    // at the result.
    if (done) {
        emit logMessage(texts::transferSuccess());
    }
    co_return done;
}

QCoro::Task<bool> ApiService::redeemGiftCard(QString code)
{
    const Json body = object({{"giftcard", json::str(code)}});
    const Json reply = co_await requestMap("POST", QStringLiteral("/api/v1/user/redeemgiftcard"),
        texts::requestFailed(), authed(body));
    requireTrueData(reply);
    // The result is true or a failure, never false, as in changePassword; cancelOrder and
    // closeTicket can return false.
    co_return true;
}

QCoro::Task<bool> ApiService::changePassword(QString oldPassword, QString newPassword)
{
    const Json body = object({{"old_password", json::str(oldPassword)}, {"new_password", json::str(newPassword)}});
    const Json reply = co_await requestMap("POST", QStringLiteral("/api/v1/user/changePassword"),
        texts::requestFailed(), anyStatus(authed(body)));
    requireTrueData(reply);
    co_return true;
}

QCoro::Task<WithdrawConfig> ApiService::fetchWithdrawConfig()
{
    const Json reply = co_await requestMap("GET", QStringLiteral("/api/v1/user/comm/config"),
        texts::getWithdrawConfigFailed(), authed());
    co_return readRecord(texts::getWithdrawConfigFailed(),
        [&] { return WithdrawConfig::fromJson(requiredData(reply, Json::value_t::object)); });
}

QCoro::Task<QList<Notice>> ApiService::fetchNotices()
{
    const Json reply =
        co_await requestMap("GET", QStringLiteral("/api/v1/user/notice/fetch"), texts::loadingFailed(), authed());
    co_return readRecord(texts::loadingFailed(),
        [&] { return Notice::listFromJson(requiredData(reply, Json::value_t::array)); });
}

QCoro::Task<QList<TrafficLog>> ApiService::fetchTrafficLogs()
{
    const Json reply =
        co_await requestMap("GET", QStringLiteral("/api/v1/user/stat/getTrafficLog"), texts::requestFailed(), authed());
    const Json* data = dataOf(reply);
    if (!data || !data->is_array()) {
        // A 200 reply with data of the wrong type may still have a message, which is then
        // preferred to the general text.
        failWith(messageOr(reply, texts::requestFailed()));
    }
    QList<TrafficLog> logs;
    for (const Json& l : *data) {
        logs.append(readRecord(texts::requestFailed(), [&] { return TrafficLog::fromJson(l); }));
    }
    co_return logs;
}

QCoro::Task<GuestConfig> ApiService::fetchCommConfig()
{
    // The first configuration read is kept and replaceToken leaves it, since it is asked for
    // without requiring a login. A failed call stores nothing, so the next one asks again. Two
    // first calls at the same time both send a request.
    if (m_guestConfig) {
        co_return GuestConfig(*m_guestConfig);
    }
    RequestSpec requestSpec;
    const Json reply = co_await requestMap("GET", QStringLiteral("/api/v1/guest/comm/config"),
        texts::cannotGetConfigError(), std::move(requestSpec));
    const Json* data = dataOf(reply);
    if (!data || !data->is_object()) {
        failWith(texts::gatewayEmptyResponseData());
    }
    m_guestConfig = readRecord(texts::cannotGetConfigError(), [&] { return GuestConfig::fromJson(*data); });
    co_return GuestConfig(*m_guestConfig);
}

QCoro::Task<GuestConfig> ApiService::fetchEmailWhitelistConfig()
{
    // Reading the configuration already puts the endings into the form registration uses.
    auto fetching = fetchCommConfig();
    co_return co_await std::move(fetching);
}

QCoro::Task<HttpResponse> ApiService::downloadWithGateway(QString url, std::shared_ptr<CancelToken> cancelToken,
    HttpRequestOptions options)
{
    const QUrl parsed(url);
    HttpRequestOptions request = m_client->options("GET", url);
    // Copied before the origin is worked out, because an absolute address replaces the caller's
    // endpointOverride below. An address without scheme or host leaves the override as the caller
    // gave it.
    request.gateway = options.gateway;
    request.retries = options.retries;
    if (!parsed.scheme().isEmpty() && !parsed.host().isEmpty()) {
        QString origin = parsed.scheme() + QStringLiteral("://") + parsed.host(QUrl::FullyEncoded);
        if (parsed.port() != -1) {
            // The port is written only when it is not the scheme's own: https with 443 gives an
            // origin without a port, while https with 8443 or http with 443 keeps it. For another
            // scheme the standard is -1, so a port that is given always stays.
            const int standard = parsed.scheme() == u"https" ? 443 : parsed.scheme() == u"http" ? 80 : -1;
            if (parsed.port() != standard) {
                origin += u':' + QString::number(parsed.port());
            }
        }
        request.gateway.endpointOverride = origin;
    }
    // The caller's headers go over the client's (its Accept among them), and its statuses,
    // reply type, time-outs and limits hold for this request.
    for (const auto& [name, value] : options.headers) {
        request.setHeader(name, value);
    }
    // These are taken over as they stand. A field the caller did not set brings the default of
    // HttpRequestOptions, not the client's: subscriptionDownloadOptions sets no connectTimeout, so
    // the one in m_settings does not apply to it.
    request.acceptAllStatuses = options.acceptAllStatuses;
    request.responseType = options.responseType;
    request.connectTimeout = options.connectTimeout;
    request.sendTimeout = options.sendTimeout;
    request.receiveTimeout = options.receiveTimeout;
    request.overallTimeout = options.overallTimeout;
    request.maxResponseBytes = options.maxResponseBytes;
    request.cancelToken = std::move(cancelToken);
    // The response goes back unjudged, without ensureSuccess or handleError: the caller reads the
    // status itself and gets transport failures as the client throws them.
    co_return co_await m_client->send(std::move(request));
}

HttpRequestOptions ApiService::subscriptionDownloadOptions(bool silent)
{
    // Options meant for downloadWithGateway. The body is asked for as bytes rather than parsed
    // JSON, and all statuses are accepted, so the caller has to check the status before using the
    // body. A silent download turns the interactive probe off. The overall time-out and the size
    // limit bound the transfer in addition to the 30 seconds for sending and for receiving.
    HttpRequestOptions options;
    options.headers = {{"Accept", "text/yaml, text/plain, */*"}};
    options.gateway.responseAsBytes = true;
    options.gateway.allowInteractiveProbe = !silent;
    options.acceptAllStatuses = true;
    options.sendTimeout = std::chrono::seconds(30);
    options.receiveTimeout = std::chrono::seconds(30);
    options.overallTimeout = kSubscriptionOverallTimeout;
    options.maxResponseBytes = kSubscriptionMaxResponseBytes;
    return options;
}

}  // namespace veskar
