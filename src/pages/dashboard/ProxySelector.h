#pragma once

#include "pages/dashboard/ProxySelectorRules.h"
#include "pages/proxies/ProxiesContext.h"
#include "widgets/Route.h"
#include "widgets/Themed.h"

#include <QMap>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>
#include <optional>

class QHBoxLayout;
class QLabel;

namespace veskar {

class CommonCard;
class DashboardActions;
class EmojiText;
class IconButton;
class IconView;
class NodeSubscriptionUpdate;
class ProgressSpinner;
class SubscribeInfoNotifier;
class SubscriptionStatusNotifier;
class SubscriptionUpdateNotifier;

/// The dashboard's node selection card: the node the main group routes through and its delay.
/// A tap opens the node selection; while the subscription is denied the card is dimmed and
/// offers its recovery, while it synchronises it shows progress, after a failure a retry.
class ProxySelector : public Themed<QWidget> {
    Q_OBJECT
public:
    struct Services {
        Services(const ProxiesContext& context, DashboardActions& dashboard) : proxies(context), actions(dashboard) { }
        ProxiesContext proxies;
        /// The plan list and a plan's detail, where the recovery leads.
        DashboardActions& actions;
        SubscriptionStatusNotifier* status = nullptr;
        /// The application makes a new one after each sign-in and sign-out.
        QPointer<SubscriptionUpdateNotifier> sync;
        SubscribeInfoNotifier* subscribeInfo = nullptr;
    };

    explicit ProxySelector(Services services, QWidget* parent = nullptr);
    ~ProxySelector() override;

    /// What the card shows now.
    const ProxySelectorRules::View& view() const { return m_view; }
    QString mainLineText() const;
    std::optional<QString> mainGroupName() const { return m_mainGroup; }
    CommonCard* card() const { return m_card; }
    /// The sheet opened last, while it is open.
    Route* sheetRoute() const { return m_sheetRoute; }

    /// The card's tap.
    void tap();
    /// The recovery offered for the status now, or none.
    std::optional<SubscriptionRecoveryAction> recoveryAction();

    /// Offsets of the groups in the node selection, kept while the application runs.
    static QMap<QString, double>& scrollPositions();
    /// The group the node selection opens on: the one of the last opening.
    static std::optional<QString>& rememberedGroupName();

protected:
    void retranslate() override;
    void applyTheme() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuild();
    void showProxiesSheet();
    void showSubscriptionAlert();
    void openCurrentPlanDetail();
    void scheduleGlobalCorrection();
    // The delay badge and the trailing status controls are made the first time they show.
    void makeBadge();
    void showTrailing(ProxySelectorRules::Trailing trailing);
    void place(QWidget* control);
    ProxySelectorRules::Input input() const;

    Services m_services;
    ProxySelectorRules::View m_view;
    /// The band whose colours the delay badge's style holds.
    std::optional<ProxySelectorRules::Band> m_badgeBand;
    std::optional<QString> m_mainGroup;
    CommonCard* m_card;
    IconView* m_globe;
    QLabel* m_caption;
    EmojiText* m_mainLine;
    QLabel* m_failureReason;
    IconView* m_chevron;
    QHBoxLayout* m_row = nullptr;
    QLabel* m_badge = nullptr;
    ProgressSpinner* m_progress = nullptr;
    IconButton* m_recovery = nullptr;
    IconButton* m_retry = nullptr;
    std::shared_ptr<NodeSubscriptionUpdate> m_update;
    QPointer<Route> m_sheetRoute;
    bool m_correctionPending = false;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace veskar
