#include "pages/connections/RequestsPage.h"

#include "l10n/AppLocalizations.h"
#include "l10n/DateTimeExtension.h"
#include "pages/connections/ConnectionsRules.h"
#include "platform/Clock.h"
#include "state/Scheduler.h"
#include "state/StateProviders.h"
#include "state/StateSelectors.h"
#include "widgets/LongListBody.h"
#include "widgets/LongListView.h"

#include <QVBoxLayout>

namespace veskar {

RequestsPage::RequestsPage(const ConnectionsContext& context, LivePagePlacement placement, QWidget* parent)
    : Themed<QWidget>(parent), m_context(context), m_placement(placement),
      m_body(new LongListBody(ConnectionsRules::kMaxRows, this)),
      m_follower(
          context.scheduler, context.frame, QStringLiteral("request"), kWindow,
          [&providers = context.providers] { return providers.requests.value().list(); },
          [this](const QList<Connection>& requests) {
              ConnectionsState next = m_state;
              next.connections = requests;
              setState(std::move(next));
          })
{
    setObjectName(QStringLiteral("requestsPage"));
    m_state.connections = m_follower.shown();
    connect(&context.providers.requests, &Watchable::changed, this, [this] { m_follower.changed(); });
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_body);
    LongListView& list = m_body->view();
    connect(&list, &LongListView::chipClicked, this, [this](const QString&, const QString& chip) {
        if (CommonScaffold* scaffold = CommonScaffold::of(this)) {
            scaffold->addKeyword(chip);
        }
    });

    if (m_placement == LivePagePlacement::navigation) {
        m_isCurrent = context.selectors.isCurrentPage.get(
            StateSelectors::PageQuery{PageLabel::requests, &ConnectionsRules::countsAsCurrent});
        connect(m_isCurrent.get(), &Watchable::changed, this, [this] {
            if (m_isCurrent->value()) {
                initPageState(this);
            }
        });
        if (m_isCurrent->value()) {
            initPageState(this);
        }
    }
    retranslate();
    applyTheme();
    refresh();
}

RequestsPage::~RequestsPage() = default;

CommonScaffold::SearchHandler RequestsPage::onSearch()
{
    return [self = QPointer<RequestsPage>(this)](const QString& query) {
        if (self) {
            ConnectionsState next = self->m_state;
            next.query = query;
            self->setState(std::move(next));
        }
    };
}

CommonScaffold::KeywordsHandler RequestsPage::onKeywordsUpdate()
{
    return [self = QPointer<RequestsPage>(this)](const QStringList& keywords) {
        if (self) {
            ConnectionsState next = self->m_state;
            next.keywords = keywords;
            self->setState(std::move(next));
        }
    };
}

void RequestsPage::showEvent(QShowEvent* event)
{
    Themed<QWidget>::showEvent(event);
    // Shown on its own, the view is current whenever it is in sight; the home navigation's
    // current page never names it there.
    if (m_placement == LivePagePlacement::more) {
        initPageState(this);
    }
}

void RequestsPage::retranslate()
{
    m_body->setEmptyText(appLocalizations().nullRequestsDesc());
    refresh();
}

void RequestsPage::setState(ConnectionsState state)
{
    if (state == m_state) {
        return;
    }
    m_state = std::move(state);
    refresh();
}

void RequestsPage::refresh()
{
    const QDateTime now = m_context.scheduler.clock().now();
    const AppLocalizations& texts = appLocalizations();
    const auto age = [&now, &texts](const QDateTime& start) {
        return DateTimeExtension::lastUpdateTimeDesc(start, now, texts);
    };
    m_body->setRows(ConnectionsRules::view(m_state, ConnectionsRules::Order::newestFirst, age).rows);
}

}  // namespace veskar
