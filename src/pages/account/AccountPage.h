#pragma once

#include "control/Selector.h"
#include "pages/account/AccountRules.h"
#include "panel/UserInfo.h"
#include "widgets/PageMixin.h"
#include "widgets/Themed.h"

#include <QCoro/QCoroTask>
#include <QWidget>

#include <memory>
#include <optional>

class QVBoxLayout;

namespace veskar {

struct AccountContext;
class AccountUserCard;
class LoadedPage;

/// The signed-in user's account centre, the page of the navigation's "My" entry: the account
/// and its plan, the support entries the remote configuration allows, and the sign-out.
class AccountPage : public Themed<QWidget>, public PageMixin {
    Q_OBJECT
public:
    explicit AccountPage(const AccountContext& context, QWidget* parent = nullptr);
    ~AccountPage() override;

    /// Fetches the user and subscription records again, past any fresh copy.
    QCoro::Task<void> refreshAccount();

protected:
    void applyTheme() override;
    void retranslate() override;

private:
    QCoro::Task<void> fetchData(bool force);
    QCoro::Task<void> loadConfig();
    void accountChanged(bool hadUser, bool hadSubscription);
    void refresh();
    void rebuildSupport();

    const AccountContext& m_context;
    std::optional<UserInfo> m_user;
    std::optional<SubscribeInfo> m_subscription;
    std::optional<RemoteConfig> m_config;
    bool m_configLoading = false;
    std::shared_ptr<Selector<bool>> m_isCurrent;

    LoadedPage* m_view;
    QVBoxLayout* m_column;
    AccountUserCard* m_userCard;
    /// Made again when the configuration comes.
    QWidget* m_support = nullptr;
    QVBoxLayout* m_supportSlot;
    QWidget* m_logoutCard;
};

}  // namespace veskar
