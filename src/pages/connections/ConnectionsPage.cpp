#include "pages/connections/ConnectionsPage.h"

#include "l10n/AppLocalizations.h"
#include "l10n/DateTimeExtension.h"
#include "pages/connections/ConnectionsActions.h"
#include "pages/connections/ConnectionsRules.h"
#include "platform/Clock.h"
#include "state/Scheduler.h"
#include "state/StateProviders.h"
#include "state/StateSelectors.h"
#include "widgets/IconButton.h"
#include "widgets/LongListBody.h"
#include "widgets/LongListView.h"

#include <QVBoxLayout>

namespace veskar {

ConnectionsPage::ConnectionsPage(const ConnectionsContext& context, LivePagePlacement placement, QWidget* parent)
    : Themed<QWidget>(parent), m_context(context), m_placement(placement),
      m_body(new LongListBody(ConnectionsRules::kMaxRows, this)),
      m_poller(context.scheduler, context.frame, context.actions, [this](const QList<Connection>& connections) {
          ConnectionsState next = m_state;
          next.connections = connections;
          setState(std::move(next));
      })
{
    setObjectName(QStringLiteral("connectionsPage"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_body);
    LongListView& list = m_body->view();
    list.setTrailingIcon(QStringLiteral("block"));
    connect(&list, &LongListView::trailingClicked, this, [this](const QString& id) { m_poller.closeConnection(id); });
    connect(&list, &LongListView::chipClicked, this, [this](const QString&, const QString& chip) {
        if (CommonScaffold* scaffold = CommonScaffold::of(this)) {
            scaffold->addKeyword(chip);
        }
    });

    if (m_placement == LivePagePlacement::navigation) {
        m_isCurrent = context.selectors.isCurrentPage.get(
            StateSelectors::PageQuery{PageLabel::connections, &ConnectionsRules::countsAsCurrent});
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
    m_poller.start();
}

ConnectionsPage::~ConnectionsPage() = default;

QList<QWidget*> ConnectionsPage::actions()
{
    auto* closeAllButton = new IconButton(QStringLiteral("delete-sweep"));
    closeAllButton->setObjectName(QStringLiteral("closeAllConnections"));
    closeAllButton->setTone(IconButton::Tone::primary);
    QPointer<ConnectionsPage> self(this);
    connect(closeAllButton, &IconButton::clicked, closeAllButton, [self] {
        if (self) {
            self->closeAll();
        }
    });
    return {closeAllButton};
}

CommonScaffold::SearchHandler ConnectionsPage::onSearch()
{
    return [self = QPointer<ConnectionsPage>(this)](const QString& query) {
        if (self) {
            ConnectionsState next = self->m_state;
            next.query = query;
            self->setState(std::move(next));
        }
    };
}

CommonScaffold::KeywordsHandler ConnectionsPage::onKeywordsUpdate()
{
    return [self = QPointer<ConnectionsPage>(this)](const QStringList& keywords) {
        if (self) {
            ConnectionsState next = self->m_state;
            next.keywords = keywords;
            self->setState(std::move(next));
        }
    };
}

void ConnectionsPage::closeAll()
{
    m_poller.closeConnections();
}

void ConnectionsPage::showEvent(QShowEvent* event)
{
    Themed<QWidget>::showEvent(event);
    // Shown on its own, the view is current whenever it is in sight; the home navigation's
    // current page never names it there.
    if (m_placement == LivePagePlacement::more) {
        initPageState(this);
    }
}

void ConnectionsPage::retranslate()
{
    m_body->setEmptyText(appLocalizations().nullConnectionsDesc());
    refresh();
}

void ConnectionsPage::setState(ConnectionsState state)
{
    if (state == m_state) {
        return;
    }
    m_state = std::move(state);
    refresh();
}

void ConnectionsPage::refresh()
{
    const QDateTime now = m_context.scheduler.clock().now();
    const AppLocalizations& texts = appLocalizations();
    const auto age = [&now, &texts](const QDateTime& start) {
        return DateTimeExtension::lastUpdateTimeDesc(start, now, texts);
    };
    m_body->setRows(ConnectionsRules::view(m_state, ConnectionsRules::Order::reported, age).rows);
}

}  // namespace veskar
