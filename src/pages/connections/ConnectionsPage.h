#pragma once

#include "model/ConnectionsState.h"
#include "pages/connections/ConnectionsContext.h"
#include "pages/connections/ConnectionsPoller.h"
#include "state/Selector.h"
#include "widgets/PageMixin.h"
#include "widgets/Themed.h"

#include <QWidget>

#include <memory>

namespace veskar {

class IconButton;
class LongListBody;

/// The connections the proxy holds open, read about once a second: each with its address, its
/// process and age, and its proxy chain as keyword chips, and a button that closes it. While it
/// is the current page (or shown on its own) it puts a close-all action and the search into the
/// scaffold around it.
class ConnectionsPage : public Themed<QWidget>, public PageMixin {
    Q_OBJECT
public:
    ConnectionsPage(const ConnectionsContext& context, LivePagePlacement placement, QWidget* parent = nullptr);
    ~ConnectionsPage() override;

    QList<QWidget*> actions() override;
    CommonScaffold::SearchHandler onSearch() override;
    CommonScaffold::KeywordsHandler onKeywordsUpdate() override;

    const ConnectionsState& state() const { return m_state; }
    LongListBody& body() const { return *m_body; }
    /// Closes every connection and reads the list again (the close-all action).
    void closeAll();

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
    ConnectionsPoller m_poller;
    std::shared_ptr<Selector<bool>> m_isCurrent;
};

}  // namespace veskar
