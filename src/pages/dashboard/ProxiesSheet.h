#pragma once

#include "pages/dashboard/ProxySelectorRules.h"
#include "pages/proxies/ProxiesContext.h"
#include "widgets/Themed.h"

#include <QCoro/QCoroTask>
#include <QMap>
#include <QString>
#include <QWidget>

#include <memory>
#include <optional>

namespace veskar {

class IconButton;
class NodeSubscriptionUpdate;
class ProxiesTabFragment;
class SheetStatusBar;

/// The node selection opened from the dashboard's card: a header with the update, latency-test
/// and close buttons, the proxies view and a status line. It opens at 85% of the window's height
/// and its header drags it between half and 95%, settling at 50, 85 or 95%; dragged lower it
/// closes.
class ProxiesSheet : public Themed<QWidget> {
    Q_OBJECT
public:
    ProxiesSheet(const ProxiesContext& context, QMap<QString, double>* scrollPositions,
        std::optional<QString> initialGroupName, std::shared_ptr<NodeSubscriptionUpdate> update,
        QWidget* parent = nullptr);
    ~ProxiesSheet() override;

    ProxiesTabFragment* tabs() const { return m_tabs; }
    SheetStatusBar* statusBar() const { return m_status; }
    /// The share of the window's height the sheet takes.
    double heightShare() const { return m_share; }
    void setHeightShare(double share);

    /// The header's buttons.
    QCoro::Task<void> updateSubscription();
    QCoro::Task<void> testLatency();

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

    /// Where a drag of the header ends: the nearest of the resting heights, or none (close).
    static std::optional<double> settle(double share);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void report(const ProxySelectorRules::MessageData& message);
    void close();
    int windowHeight() const;

    ProxiesContext m_context;
    /// Shared with the card, which may go first.
    std::shared_ptr<NodeSubscriptionUpdate> m_update;
    QWidget* m_header;
    IconButton* m_updateButton;
    IconButton* m_testButton;
    IconButton* m_closeButton;
    ProxiesTabFragment* m_tabs;
    SheetStatusBar* m_status;
    double m_share = 0.85;
    std::optional<double> m_dragFrom;
    double m_shareAtPress = 0.85;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace veskar
