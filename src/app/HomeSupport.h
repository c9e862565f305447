#pragma once

#include "pages/support/CustomerServiceContext.h"
#include "pages/support/SupportContext.h"
#include "pages/support/SupportPanel.h"
#include "panel/SubscribeInfo.h"
#include "panel/UserInfo.h"

#include <QPointer>

#include <functional>

namespace veskar {

class ApiService;
class GlobalState;
class NamedRoutes;
class Navigator;
class Scheduler;
class ScreenServices;
class SubscribeInfoNotifier;
class UserInfoNotifier;

/// What the support screens work with in the running application: the panel client, the
/// signed-in account for the chat, and the time and chat scripts it is given.
class HomeSupport final : public SupportPanel, public CustomerServiceSource {
public:
    /// What the support screens work with; everything outlives it.
    struct Parts {
        ScreenServices& screens;
        ApiService& api;
        GlobalState& state;
        UserInfoNotifier& userInfo;
        SubscribeInfoNotifier& subscribeInfo;
        /// Where the notice centre and the notices open.
        Navigator* navigator;
        /// "Now" and the pauses of the support screens.
        Scheduler& scheduler;
        /// Where the chats load their scripts from.
        ChatSettings chatSettings;
        std::function<QCoro::Task<RemoteConfig>()> remoteConfig;
    };

    explicit HomeSupport(Parts parts);
    ~HomeSupport() override;
    HomeSupport(const HomeSupport&) = delete;
    HomeSupport& operator=(const HomeSupport&) = delete;

    const SupportContext& context() const { return m_context; }
    const CustomerServiceContext& customerService() const { return m_customerService; }
    Navigator* navigator() const { return m_navigator; }
    UserInfoNotifier& userInfo() const { return m_userInfo; }
    SubscribeInfoNotifier& subscribeInfo() const { return m_subscribeInfo; }

    QCoro::Task<QList<Notice>> fetchNotices() override;
    QCoro::Task<QList<Ticket>> fetchTickets() override;
    QCoro::Task<Ticket> fetchTicketDetail(qint64 id) override;
    QCoro::Task<bool> createTicket(QString subject, qint64 level, QString message) override;
    QCoro::Task<bool> replyTicket(qint64 id, QString message) override;
    QCoro::Task<bool> closeTicket(qint64 id) override;

    QCoro::Task<RemoteConfig> remoteConfig() override;
    void discardRemoteConfig() override;
    QString appVersion() const override;
    QString appBuild() const override;

private:
    ApiService& m_api;
    GlobalState& m_state;
    UserInfoNotifier& m_userInfo;
    SubscribeInfoNotifier& m_subscribeInfo;
    QPointer<Navigator> m_navigator;
    std::function<QCoro::Task<RemoteConfig>()> m_remoteConfig;
    SupportContext m_context;
    CustomerServiceContext m_customerService;
};

/// Registers the named routes "/tickets", "/ticket_detail" (with the ticket's id),
/// "/customer_service" (told about the signed-in account), "/notice_center" and "/notice" (with
/// the notice).
void registerSupportRoutes(HomeSupport& support, NamedRoutes& routes);

}  // namespace veskar
