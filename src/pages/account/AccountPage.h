#pragma once

#include "pages/account/AccountRules.h"
#include "panel/UserInfo.h"
#include "state/Selector.h"
#include "widgets/LoadState.h"
#include "widgets/PageMixin.h"
#include "widgets/Themed.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

class QPushButton;
class QVBoxLayout;

namespace veskar {

struct AccountContext;
class GiftCardBox;
class IconButton;
class ListItem;
class LoadStateView;
class PlainLabel;
class UsageBar;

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
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QCoro::Task<void> fetchData(bool force);
    QCoro::Task<void> loadConfig();
    QCoro::Task<void> showTransferDialog();
    QCoro::Task<void> showWithdrawDialog();
    QCoro::Task<void> handleLogout();
    void renew();
    void openEntry(AccountEntry entry);
    void openLink(AccountEntry entry);
    void accountChanged(bool hadUser, bool hadSubscription);
    void refresh();
    void rebuildSupport();
    QWidget* makeUserCard();
    QWidget* makeLogoutCard();
    void snack(const QString& text);

    const AccountContext& m_context;
    std::optional<UserInfo> m_user;
    std::optional<SubscribeInfo> m_subscription;
    std::optional<RemoteConfig> m_config;
    bool m_configLoading = false;
    LoadState m_load;
    bool m_expanded = false;
    TapGuard m_renewGuard;
    std::shared_ptr<Selector<bool>> m_isCurrent;

    LoadStateView* m_view;
    QVBoxLayout* m_column;
    QWidget* m_header;
    PlainLabel* m_email;
    PlainLabel* m_planPill;
    PlainLabel* m_expiryPill;
    IconButton* m_changePassword;
    IconButton* m_expand;
    PlainLabel* m_usedLabel;
    PlainLabel* m_usedValue;
    UsageBar* m_bar;
    QWidget* m_details;
    PlainLabel* m_subscriptionLabel;
    QPushButton* m_expiryLink;
    PlainLabel* m_plansLabel;
    PlainLabel* m_planName;
    PlainLabel* m_accountLabel;
    PlainLabel* m_balanceLabel;
    PlainLabel* m_balance;
    PlainLabel* m_commissionLabel;
    PlainLabel* m_commission;
    QPushButton* m_transfer;
    QPushButton* m_withdraw;
    QWidget* m_support = nullptr;
    /// The support card's own rows, retitled when the language changes.
    QPointer<PlainLabel> m_supportHeading;
    QList<std::pair<AccountEntry, QPointer<ListItem>>> m_entryRows;
    QVBoxLayout* m_supportSlot;
    PlainLabel* m_logoutHeading;
    QPushButton* m_logout;
};

}  // namespace veskar
