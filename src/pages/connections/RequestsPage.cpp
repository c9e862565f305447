#include "pages/connections/RequestsPage.h"

#include "l10n/AppLocalizations.h"
#include "pages/connections/ConnectionsRules.h"
#include "platform/Clock.h"
#include "state/Scheduler.h"
#include "state/StateProviders.h"
#include "widgets/LongListBody.h"

namespace veskar {

RequestsPage::RequestsPage(const ConnectionsContext& context, LivePagePlacement placement, QWidget* parent)
    : LiveListPage(ConnectionsRules::kMaxRows, currentPageOf(context, PageLabel::requests, placement), parent),
      m_context(context), m_follower(
                              context.scheduler, context.frame, QStringLiteral("request"), kWindow,
                              [&providers = context.providers] { return providers.requests.value().list(); },
                              [this](const QList<Connection>&) { refresh(); })
{
    setObjectName(QStringLiteral("requestsPage"));
    connect(&context.providers.requests, &Watchable::changed, this, [this] { m_follower.changed(); });
    retranslate();
    applyTheme();
}

RequestsPage::~RequestsPage() = default;

void RequestsPage::retranslate()
{
    body().setEmptyText(appLocalizations().nullRequestsDesc());
    refresh();
}

void RequestsPage::refresh()
{
    body().setRows(m_rows
                       .view(state(), ConnectionsRules::Order::newestFirst,
                           ConnectionsRules::ageText(m_context.scheduler.clock().now(), appLocalizations()))
                       .rows);
}

}  // namespace veskar
