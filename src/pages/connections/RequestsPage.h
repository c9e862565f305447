#pragma once

#include "model/ConnectionsState.h"
#include "pages/connections/ConnectionsContext.h"
#include "pages/connections/ConnectionsRules.h"
#include "pages/connections/LiveListPage.h"
#include "state/LiveListFollower.h"

#include <chrono>

namespace veskar {

/// The requests the proxy reported since the start, the newest at the top, following the
/// application's bounded request list at most once per window. While it is current it puts the
/// search into the scaffold around it.
class RequestsPage : public LiveListPage {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kWindow{300};

    RequestsPage(const ConnectionsContext& context, LivePagePlacement placement, QWidget* parent = nullptr);
    ~RequestsPage() override;

    ConnectionsState state() const { return {m_follower.shown(), keywords(), query()}; }

protected:
    void retranslate() override;
    void refresh() override;

private:
    const ConnectionsContext& m_context;
    LiveListFollower<Connection> m_follower;
    ConnectionsRules::RowCache m_rows;
};

}  // namespace veskar
