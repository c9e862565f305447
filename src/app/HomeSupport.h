#pragma once

#include "pages/support/CustomerServiceContext.h"
#include "pages/support/SupportContext.h"
#include "pages/support/SupportPanel.h"
#include "panel/SubscribeInfo.h"
#include "panel/UserInfo.h"

#include <memory>
#include <optional>
#include <vector>

namespace veskar {

class Application;
class Scheduler;

/// What the support screens work with in the running application: the panel client and real
/// time.
class HomeSupport final : public SupportPanel, public CustomerServiceSource {
public:
    explicit HomeSupport(Application& application);
    ~HomeSupport() override;
    HomeSupport(const HomeSupport&) = delete;
    HomeSupport& operator=(const HomeSupport&) = delete;

    const SupportContext& context() const { return *m_context; }
    const CustomerServiceContext& customerService() const { return *m_customerService; }
    /// Where the chats opened from now on load their scripts from (the build's unless a test
    /// gives its own).
    void useChatSettings(ChatSettings settings);
    /// Where the screens opened from now on take their time and pauses (real time unless a
    /// test gives its own).
    void useScheduler(Scheduler& scheduler);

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
    Application& m_application;
    std::unique_ptr<SupportContext> m_context;
    std::vector<std::unique_ptr<SupportContext>> m_previous;
    Scheduler* m_scheduler = nullptr;
    ChatSettings m_chatSettings;
    std::unique_ptr<CustomerServiceContext> m_customerService;
    std::vector<std::unique_ptr<CustomerServiceContext>> m_previousCustomerService;
};

/// Registers the named routes "/tickets", "/ticket_detail" (with the ticket's id),
/// "/customer_service" (told about the signed-in account), "/notice_center" and "/notice" (with
/// the notice).
void registerSupportRoutes(Application& application);

}  // namespace veskar
