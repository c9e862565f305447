#pragma once

#include "model/ConnectionsState.h"
#include "pages/connections/ConnectionsContext.h"
#include "state/LiveListFollower.h"
#include "state/Selector.h"
#include "widgets/PageMixin.h"
#include "widgets/Themed.h"

#include <QWidget>

#include <chrono>
#include <memory>

namespace veskar {

class LongListBody;

/// The requests the proxy reported since the start, the newest at the top, following the
/// application's bounded request list at most once per window. While it is the current page (or
/// shown on its own) it puts the search into the scaffold around it.
class RequestsPage : public Themed<QWidget>, public PageMixin {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kWindow{300};

    RequestsPage(const ConnectionsContext& context, LivePagePlacement placement, QWidget* parent = nullptr);
    ~RequestsPage() override;

    CommonScaffold::SearchHandler onSearch() override;
    CommonScaffold::KeywordsHandler onKeywordsUpdate() override;

    const ConnectionsState& state() const { return m_state; }
    LongListBody& body() const { return *m_body; }

protected:
    void showEvent(QShowEvent* event) override;
    void retranslate() override;

private:
    void setState(ConnectionsState state);
    void refresh();

    const ConnectionsContext& m_context;
    LivePagePlacement m_placement;
    ConnectionsState m_state;
    LongListBody* m_body;
    LiveListFollower<Connection> m_follower;
    std::shared_ptr<Selector<bool>> m_isCurrent;
};

}  // namespace veskar
