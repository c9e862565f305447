#pragma once

#include "panel/SubscribeInfo.h"
#include "panel/UserInfo.h"
#include "widgets/LoadState.h"
#include "widgets/Themed.h"

#include <QWidget>

#include <optional>

class QLabel;
class QPushButton;

namespace veskar {

class IconButton;
class LoadStateView;
class SubscriptionFetchChain;
class TooltipText;
class UsageBar;
struct DashboardContext;

/// The account card at the top of the dashboard: e-mail (maskable), plan, expiry, traffic used
/// against the allowance, days until the traffic is reset, and the one action the subscription
/// calls for (buy a plan, renew, buy a reset package).
class UserSubscriptionCard : public Themed<QWidget> {
    Q_OBJECT
public:
    using View = LoadState::Phase;

    explicit UserSubscriptionCard(const DashboardContext& context, QWidget* parent = nullptr);
    ~UserSubscriptionCard() override;

    View view() const { return m_view; }
    SubscriptionFetchChain* chain() const { return m_chain; }
    /// Shown texts, for tests and the screen reader.
    QString emailText() const;
    QString planText() const;
    QString expiryText() const;
    QString trafficText() const;
    QString resetText() const;
    /// The action button's label; empty while it is hidden.
    QString actionText() const;
    /// The icon before the action's text, by name; empty without an action.
    QString actionIcon() const { return m_actionIcon; }
    /// Asks the panel again (what the refresh and retry controls do).
    void refreshData();

protected:
    void applyTheme() override;
    void retranslate() override;
    /// The card, the traffic box and the plan badge are drawn here, under their contents.
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();
    void onAction();
    QWidget* buildFull();

    const DashboardContext& m_context;
    SubscriptionFetchChain* m_chain;
    std::optional<UserInfo> m_user;
    std::optional<SubscribeInfo> m_subscription;
    bool m_showFullEmail = true;
    View m_view = View::loading;
    /// Its loading, error and empty views are made when shown, so a card that shows the account
    /// holds only that.
    LoadStateView* m_loadView = nullptr;
    QWidget* m_fullView = nullptr;
    TooltipText* m_email = nullptr;
    IconButton* m_eye = nullptr;
    IconButton* m_reload = nullptr;
    QLabel* m_plan = nullptr;
    QWidget* m_trafficBox = nullptr;
    QLabel* m_expiryTitle = nullptr;
    QLabel* m_expiry = nullptr;
    QLabel* m_usedTitle = nullptr;
    QLabel* m_traffic = nullptr;
    UsageBar* m_bar = nullptr;
    QLabel* m_reset = nullptr;
    QPushButton* m_action = nullptr;
    QString m_actionIcon;
};

}  // namespace veskar
