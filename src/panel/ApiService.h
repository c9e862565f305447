#pragma once

#include "panel/AuthAnswer.h"
#include "panel/Coupon.h"
#include "panel/GuestConfig.h"
#include "panel/HttpClient.h"
#include "panel/InviteCode.h"
#include "panel/Notice.h"
#include "panel/OneInFlight.h"
#include "panel/Order.h"
#include "panel/PaymentMethod.h"
#include "panel/PaymentResult.h"
#include "panel/Plan.h"
#include "panel/SecureGateway.h"
#include "panel/SubscribeInfo.h"
#include "panel/Ticket.h"
#include "panel/TrafficLog.h"
#include "panel/UserInfo.h"
#include "panel/WithdrawConfig.h"

#include <QObject>

namespace veskar {

class GatewayEndpointManager;
class SecretStore;

/// The panel's answer about the stored session.
enum class LoginCheck { confirmed, rejected };

/// The name of a stored entry: the key, "::" and the brand word made safe for a key.
QString preferenceKey(const QString& name);

/// Time-outs and fixed values of the panel client; tests shorten them.
struct ApiServiceSettings {
    std::chrono::milliseconds connectTimeout{30000};
    std::chrono::milliseconds sendTimeout{30000};
    std::chrono::milliseconds receiveTimeout{35000};
    /// How long a subscription reply is reused.
    std::chrono::milliseconds subscribeReuse{3000};
    QString masterKey;  // empty: the build's key
    QString tokenKey = preferenceKey(QStringLiteral("auth_token"));
};

/// The application's one client of the subscription panel: the token, the interceptor chain
/// (token and 401 hook, gateway fail-over, sealed envelope), the caches and every panel
/// operation. Failures reach callers as PanelError texts (record reading failures as
/// RecordError).
class ApiService : public QObject {
    Q_OBJECT
public:
    using OffsetProvider = SecureGateway::OffsetProvider;

    ApiService(SecretStore& secrets, OffsetProvider offsetProvider, GatewayEndpointManager* endpoints = nullptr,
        const Clock& clock = SystemClock::instance(), ApiServiceSettings settings = {}, QObject* parent = nullptr);
    ~ApiService() override;

    HttpClient& client() { return *m_client; }
    SecureGateway& gateway() { return *m_gateway; }

    bool isLoggedIn() const { return m_token && !m_token->isEmpty(); }
    void setAuthToken(const QString& token);
    void clearAuthToken();
    QCoro::Task<std::optional<QString>> getToken();
    QCoro::Task<QString> requireToken(const QString& unauthMessage);
    /// Points the envelope at the endpoint chosen at start-up.
    void updateBaseUrl(const QString& endpoint);

    struct RequestSpec {
        Json data;
        bool acceptAllStatuses = false;
        bool form = false;
        HttpHeaders headers;
        QList<QPair<QString, QString>> query;
        bool requiresAuth = false;
        QString unauthMessage;
    };
    /// The common request path: token check, send, reply check, failure mapping.
    QCoro::Task<Json> requestMap(QByteArray method, QString path, QString context, RequestSpec requestSpec);
    /// The reply object of an accepted reply, or a bare failure text.
    static Json ensureSuccess(const HttpResponse& response);
    /// The failure of a failed request in `context` (rethrows what is not mapped). What only a
    /// developer can read (a parser's or the envelope's words) goes to the log.
    static PanelError handleError(const std::exception_ptr& failure, const QString& context);

    // Panel operations.
    QCoro::Task<AuthAnswer> login(QString email, QString password);
    QCoro::Task<AuthAnswer> registerAccount(QString email, QString password, QString inviteCode,
        std::optional<QString> emailCode);
    QCoro::Task<void> sendEmailVerify(QString email);
    QCoro::Task<void> resetPassword(QString email, QString emailCode, QString password);
    QCoro::Task<bool> checkLogin();
    /// Whether the panel accepts the stored session: rejected only when the panel says so
    /// (status 401 or 403, or "is_login" not true). Fails with the failure text when the panel
    /// could not be asked (network) or gave no readable answer, so the caller keeps the session.
    QCoro::Task<LoginCheck> checkStoredLogin();
    QCoro::Task<UserInfoResponse> fetchUserInfo();
    QCoro::Task<SubscribeResponse> fetchSubscribeInfo(bool force = false);
    QCoro::Task<PlanResponse> fetchPlans();
    QCoro::Task<PlanDetail> fetchPlanDetail(qint64 id);
    QCoro::Task<OrderResponse> fetchOrders();
    QCoro::Task<OrderDetail> fetchOrderDetail(QString tradeNo);
    QCoro::Task<qint64> checkOrderStatus(QString tradeNo);
    QCoro::Task<QString> createOrder(qint64 planId, QString period, std::optional<QString> couponCode);
    QCoro::Task<bool> cancelOrder(QString tradeNo);
    QCoro::Task<QList<PaymentMethod>> fetchPaymentMethods();
    QCoro::Task<PaymentResult> submitPayment(QString tradeNo, qint64 method);
    QCoro::Task<Coupon> checkCoupon(QString code, qint64 planId);
    QCoro::Task<InviteCodeResponse> fetchInviteCodes();
    QCoro::Task<void> createInviteCode();
    QCoro::Task<QList<Ticket>> fetchTickets();
    QCoro::Task<Ticket> fetchTicketDetail(qint64 id);
    QCoro::Task<bool> createTicket(QString subject, qint64 level, QString message);
    QCoro::Task<bool> replyTicket(qint64 id, QString message);
    QCoro::Task<bool> closeTicket(qint64 id);
    QCoro::Task<bool> submitWithdraw(QString account, QString method);
    QCoro::Task<bool> transferCommission(qint64 amount);
    QCoro::Task<bool> redeemGiftCard(QString code);
    QCoro::Task<bool> changePassword(QString oldPassword, QString newPassword);
    QCoro::Task<WithdrawConfig> fetchWithdrawConfig();
    QCoro::Task<QList<Notice>> fetchNotices();
    QCoro::Task<QList<TrafficLog>> fetchTrafficLogs();
    /// The guest configuration, asked once per run (kept across sign-outs).
    QCoro::Task<GuestConfig> fetchCommConfig();
    /// The guest configuration with its address endings in the form registration uses.
    QCoro::Task<GuestConfig> fetchEmailWhitelistConfig();
    /// A sealed GET of a full subscription address, sent to that address's origin with the
    /// caller's headers, accepted statuses, reply type, time-outs and size cap.
    QCoro::Task<HttpResponse> downloadWithGateway(QString url, std::shared_ptr<CancelToken> cancelToken,
        HttpRequestOptions options);
    /// The options of a managed subscription download: profile media types accepted, the
    /// opened content as bytes, every status accepted, and the larger size cap and deadline of
    /// subscriptions. A `silent` download never asks the user about fail-over.
    static HttpRequestOptions subscriptionDownloadOptions(bool silent);

signals:
    /// A panel reply had status 401 (once per reply; the request's own outcome is unaffected).
    void unauthorized();
    /// A line for the application log (successful transfers are noted there); the client also
    /// writes it to the debug output.
    void logMessage(const QString& text);

private:
    class TokenInterceptor;
    /// The session's token (none: signed out), in memory and in the secret store.
    void replaceToken(std::optional<QString> token);
    QCoro::Task<SubscribeResponse> requestSubscribeInfo();

    SecretStore& m_secrets;
    const Clock& m_clock;
    ApiServiceSettings m_settings;
    HttpClient* m_client;
    std::shared_ptr<SecureGateway> m_gateway;
    std::optional<QString> m_token;
    /// The memory copy is authoritative once the stored entry was read, set or cleared, so a
    /// cleared token is never brought back from storage.
    bool m_tokenSettled = false;
    std::optional<GuestConfig> m_guestConfig;
    std::optional<SubscribeResponse> m_subscribeReply;
    std::optional<qint64> m_subscribeReplyAtMs;
    /// Raises its generation when the session changes, so an older reply is not stored.
    OneInFlight<SubscribeResponse> m_subscribeInFlight;
};

}  // namespace veskar
