#pragma once

#include "control/LiveListFollower.h"
#include "control/Scheduler.h"
#include "model/ConnectionsState.h"
#include "pages/connections/ConnectionsContext.h"
#include "pages/connections/ConnectionsRules.h"
#include "pages/shared/LiveListPage.h"

#include <chrono>

namespace veskar {

/// The requests the proxy reported since the start, the newest at the top, following the
/// application's bounded request list at most once per window. While it is current it puts the
/// search into the scaffold around it.
class RequestsPage : public LiveListPage {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kWindow{300};

    explicit RequestsPage(const ConnectionsContext& context, QWidget* parent = nullptr);
    ~RequestsPage() override;

    ConnectionsState state() const { return {m_follower.shown(), keywords(), query()}; }

protected:
    void retranslate() override;
    void refresh() override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    /// Takes the list handed over: the rows of the requests that left go from the bottom, those
    /// of the new requests come in at the top, and of the rows between only those whose age
    /// text moved on are made again.
    void follow(const QList<Connection>& latest);
    /// Sets the age of every row whose age text moved on since it was made, and while the page
    /// is shown, wakes again when the next row's age text moves on.
    void ageRows();

    /// What a row's age is made from, beside its row (the newest first, as the rows).
    struct Aged {
        qint64 startMs = 0;
        QString process;
        /// The whole minutes of the age shown: the age text changes only with them.
        qint64 minutes = 0;
    };
    Aged agedOf(const Connection& request, qint64 nowMs) const;

    const ConnectionsContext& m_context;
    LiveListFollower<Connection> m_follower;
    ConnectionsRules::RowCache m_rows;
    /// The requests the rows shown were made from (the search and keywords left aside).
    QList<Connection> m_showing;
    QList<Aged> m_ages;
    /// The wake that moves the ages on; 0 while none is armed.
    Scheduler::TimerId m_ageTick = 0;
};

}  // namespace veskar
