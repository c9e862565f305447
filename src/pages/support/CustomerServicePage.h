#pragma once

#include "pages/support/CustomerService.h"
#include "panel/SubscribeInfo.h"
#include "panel/UserInfo.h"
#include "widgets/LoadedPage.h"
#include "widgets/Themed.h"

#include <QCoro/QCoroTask>
#include <QWidget>

#include <optional>

class QPushButton;

namespace veskar {

class ChatComponent;
struct CustomerServiceContext;

/// The chat with customer service: the remote configuration names the chat service (Chatra
/// before Crisp), and the chosen service's chat opens with what the user's records tell it.
class CustomerServicePage : public Themed<QWidget> {
    Q_OBJECT
public:
    CustomerServicePage(const CustomerServiceContext& context, std::optional<UserInfo> user,
        std::optional<SubscribeInfo> subscribe, QWidget* parent = nullptr);
    ~CustomerServicePage() override;

    /// Opens the page over the window around `context`.
    static QCoro::Task<void> open(QWidget* context, const CustomerServiceContext& support, std::optional<UserInfo> user,
        std::optional<SubscribeInfo> subscribe);
    /// The page in its own title bar, ready to be pushed (the route "/customer_service" gives it
    /// neither record, so the chat learns nothing of the user).
    static QWidget* framed(const CustomerServiceContext& support, std::optional<UserInfo> user,
        std::optional<SubscribeInfo> subscribe);

    /// "loading", "error", "none" or "chat".
    QString bodyName() const;
    ChatComponent* chat() const { return m_chat; }
    QPushButton* retryButton() const { return m_view->retryButton(); }
    QString errorText() const;

    QCoro::Task<> load();

protected:
    void retranslate() override;

private:
    void showChat(const CustomerServiceEntry& entry);
    void refresh();

    const CustomerServiceContext& m_context;
    std::optional<UserInfo> m_user;
    std::optional<SubscribeInfo> m_subscribe;
    // Its failure: why the remote configuration could not be had; empty while no chat service
    // was found.
    LoadedPage* m_view;
    ChatComponent* m_chat = nullptr;
};

}  // namespace veskar
