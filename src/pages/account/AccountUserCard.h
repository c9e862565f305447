#pragma once

#include "pages/account/AccountRules.h"
#include "panel/SubscribeInfo.h"
#include "panel/UserInfo.h"
#include "widgets/Themed.h"

#include <QCoro/QCoroTask>
#include <QWidget>

#include <optional>

class QPushButton;

namespace veskar {

struct AccountContext;
class IconButton;
class PlainLabel;
class UsageBar;

/// The account centre's first card: the user's e-mail, plan and expiry, the traffic used, and
/// (opened by a tap on its header) the subscription, balance and commission with the transfer
/// and withdrawal of a commission. Its lock opens the password change.
class AccountUserCard : public Themed<QWidget> {
    Q_OBJECT
public:
    explicit AccountUserCard(const AccountContext& context, QWidget* parent = nullptr);
    ~AccountUserCard() override;

    /// Shows the account; the card keeps what it showed while either record is missing.
    void setAccount(const std::optional<UserInfo>& user, const std::optional<SubscribeInfo>& subscription);

signals:
    /// A transfer or withdrawal went through: the balance and commission shown are old.
    void commissionMoved();

protected:
    void applyTheme() override;
    void retranslate() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();
    void renew();
    QCoro::Task<void> showTransferDialog();
    QCoro::Task<void> showWithdrawDialog();
    void snack(const QString& text);

    const AccountContext& m_context;
    std::optional<UserInfo> m_user;
    std::optional<SubscribeInfo> m_subscription;
    bool m_expanded = false;
    TapGuard m_renewGuard;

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
};

}  // namespace veskar
