#pragma once

#include "control/CampusNetworkView.h"
#include "pages/dashboard/SwitchCard.h"

#include <functional>

namespace veskar {

struct DashboardContext;

/// The campus-network switch: on asks first, off runs at once; both run under a progress
/// dialog that ends in a result. The switch follows the settings, so it moves only once the
/// switch has written them.
class CampusNetworkCard : public SwitchCard, public CampusNetworkView {
    Q_OBJECT
public:
    explicit CampusNetworkCard(const DashboardContext& context, QWidget* parent = nullptr);

    void showProgress(const QString& text) override;
    void closeProgress() override;
    void showResult(const QString& text, bool failed) override;

protected:
    void retranslate() override;

private:
    QCoro::Task<void> onSwitched(bool on);
    void refresh();

    const DashboardContext& m_context;
    std::function<void()> m_closeProgress;
};

}  // namespace veskar
