#pragma once

#include "model/ConnectionsState.h"
#include "pages/connections/ConnectionsContext.h"
#include "pages/connections/ConnectionsPoller.h"
#include "pages/connections/ConnectionsRules.h"
#include "pages/shared/LiveListPage.h"

#include <limits>

namespace veskar {

/// The connections the proxy holds open, read about once a second: each with its address, its
/// process and age, and its proxy chain as keyword chips, and a button that closes it. While it
/// is current (see LiveListPage) it puts a close-all action and the search into the scaffold
/// around it.
class ConnectionsPage : public LiveListPage {
    Q_OBJECT
public:
    explicit ConnectionsPage(const ConnectionsContext& context, QWidget* parent = nullptr);
    ~ConnectionsPage() override;

    QList<QWidget*> actions() override;

    ConnectionsState state() const { return {m_connections, keywords(), query()}; }
    /// Closes every connection and reads the list again (the close-all action).
    void closeAll();

protected:
    void retranslate() override;
    void refresh() override;

private:
    const ConnectionsContext& m_context;
    QList<Connection> m_connections;
    ConnectionsRules::RowCache m_rows;
    /// When the first age shown changes its text (milliseconds since the epoch).
    qint64 m_agesChangeAtMs = std::numeric_limits<qint64>::max();
    ConnectionsPoller m_poller;
};

}  // namespace veskar
