/*
 * Shows the poller's latest list as rows and avoids needless redraws. Each reply that could be
 * read goes through the callback given to m_poller: a changed list is stored and drawn, an
 * unchanged one is drawn again only once m_agesChangeAtMs is reached. refresh() builds the rows
 * from state() and works out that moment anew. The close buttons go through the poller, which then
 * reads the list again.
 */
#include "pages/connections/ConnectionsPage.h"

#include "control/Scheduler.h"
#include "control/StateSelectors.h"
#include "l10n/AppLocalizations.h"
#include "pages/connections/ConnectionsRules.h"
#include "platform/Clock.h"
#include "widgets/IconButton.h"
#include "widgets/LongListBody.h"
#include "widgets/LongListView.h"
#include "widgets/ScreenServices.h"

#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <limits>
#include <utility>

namespace veskar {

std::shared_ptr<Selector<bool>> currentPageOf(const ConnectionsContext& context, PageLabel label)
{
    return context.selectors.isCurrentPage.get(StateSelectors::PageQuery{label, &ConnectionsRules::countsAsCurrent});
}

// m_poller is declared last in the class, so it is destroyed first and its callback cannot find
// m_connections or m_rows already gone.
ConnectionsPage::ConnectionsPage(const ConnectionsContext& context, QWidget* parent)
    : LiveListPage(ConnectionsRules::kMaxRows, currentPageOf(context, PageLabel::connections), nullptr, parent),
      m_context(context),
      m_poller(context.scheduler, context.frame, context.actions, [this](const QList<Connection>& connections) {
          if (connections != m_connections) {
              // m_connections must hold the new list before refresh(), which reads it through
              // state().
              QList<Connection> before = std::exchange(m_connections, connections);
              refresh();
              // Thousands of connections hold tens of thousands of texts: the list read before
              // is let go on a worker (its texts are shared with atomic counts).
              static_cast<void>(QtConcurrent::run([before = std::move(before)] {}));
          } else if (m_context.services.clock().now().toMSecsSinceEpoch() >= m_agesChangeAtMs) {
              // An idle connection reads the same every time, but its age moves on.
              refresh();
          }
      })
{
    setObjectName(QStringLiteral("connectionsPage"));
    LongListView& list = body().view();
    list.setTrailingIcon(QStringLiteral("block"));
    connect(&list, &LongListView::trailingClicked, this, [this](const QString& id) { m_poller.closeConnection(id); });
    retranslate();
    applyTheme();
    // Started last, once the list view is set up to take rows.
    m_poller.start();
}

ConnectionsPage::~ConnectionsPage() = default;

QList<QWidget*> ConnectionsPage::actions()
{
    auto* closeAllButton = new IconButton(QStringLiteral("delete-sweep"));
    closeAllButton->setObjectName(QStringLiteral("closeAllConnections"));
    closeAllButton->setTone(IconButton::Tone::primary);
    closeAllButton->setToolTipText([] { return appLocalizations().closeAllConnections(); });
    // The button is handed out and may outlive the page, so the click is tied to the button and
    // checks the page through a QPointer.
    QPointer<ConnectionsPage> self(this);
    connect(closeAllButton, &IconButton::clicked, closeAllButton, [self] {
        if (self) {
            self->closeAll();
        }
    });
    return {closeAllButton};
}

void ConnectionsPage::closeAll()
{
    m_poller.closeConnections();
}

void ConnectionsPage::retranslate()
{
    body().setEmptyText(appLocalizations().nullConnectionsDesc());
    body().view().setAccessibleName(appLocalizations().lookupKey(QStringLiteral("connections")));
    refresh();
}

void ConnectionsPage::refresh()
{
    const QDateTime now = m_context.services.clock().now();
    const ConnectionsState shown = state();
    body().setRows(
        m_rows.view(shown, ConnectionsRules::Order::reported, ConnectionsRules::ageText(now, appLocalizations())).rows);
    // The list is made again at the first change of an age text, also when the connections
    // read the same.
    const qint64 nowMs = now.toMSecsSinceEpoch();
    qint64 nextChangeMs = std::numeric_limits<qint64>::max();
    shown.forEachShown([&](const Connection& connection) {
        const qint64 sinceMs = nowMs - connection.start.toMSecsSinceEpoch();
        nextChangeMs = std::min(nextChangeMs, ConnectionsRules::untilAgeChangesMs(sinceMs));
    });
    // When no age is due to change the maximum is kept, as adding nowMs to it would overflow. With
    // nowMs at 100000 and texts due to change in 400 and 900 ms, this gives 100400, and the first
    // reply at or after that draws the rows again.
    m_agesChangeAtMs = nextChangeMs == std::numeric_limits<qint64>::max() ? nextChangeMs : nowMs + nextChangeMs;
}

}  // namespace veskar
