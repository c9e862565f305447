/*
 * Connects the support screens to the panel client and registers the pages they open by name. The
 * ticket and notice calls hand back the client's own tasks, so results and errors reach the screen
 * unchanged. Nothing fetched is kept here. The routes hold the support object by reference, so it
 * has to outlive them.
 */
#include "app/HomeSupport.h"

#include "app/RouteNames.h"
#include "control/GlobalState.h"
#include "control/Scheduler.h"
#include "pages/support/CustomerServicePage.h"
#include "pages/support/NoticeDialog.h"
#include "pages/support/NoticePage.h"
#include "pages/support/TicketDetailPage.h"
#include "pages/support/TicketListPage.h"
#include "panel/ApiService.h"
#include "panel/SubscribeInfoNotifier.h"
#include "panel/UserInfoNotifier.h"
#include "widgets/NamedRoutes.h"
#include "widgets/Navigator.h"

namespace veskar {

HomeSupport::HomeSupport(Parts parts)
    : m_api(parts.api), m_state(parts.state), m_userInfo(parts.userInfo), m_subscribeInfo(parts.subscribeInfo),
      m_navigator(parts.navigator),
      m_remoteConfig(std::move(parts.remoteConfig)), m_context{parts.screens, *this, parts.scheduler},
      m_customerService{parts.screens, *this, ChatViewMaker::fromModule(), parts.scheduler,
          std::move(parts.chatSettings)}
{ }

HomeSupport::~HomeSupport() = default;

QCoro::Task<QList<Notice>> HomeSupport::fetchNotices()
{
    return m_api.fetchNotices();
}

QCoro::Task<QList<Ticket>> HomeSupport::fetchTickets()
{
    return m_api.fetchTickets();
}

QCoro::Task<Ticket> HomeSupport::fetchTicketDetail(qint64 id)
{
    return m_api.fetchTicketDetail(id);
}

QCoro::Task<bool> HomeSupport::createTicket(QString subject, qint64 level, QString message)
{
    return m_api.createTicket(std::move(subject), level, std::move(message));
}

QCoro::Task<bool> HomeSupport::replyTicket(qint64 id, QString message)
{
    return m_api.replyTicket(id, std::move(message));
}

QCoro::Task<bool> HomeSupport::closeTicket(qint64 id)
{
    return m_api.closeTicket(id);
}

QCoro::Task<RemoteConfig> HomeSupport::remoteConfig()
{
    // Each call runs the supplied function again. It must be set: calling an empty std::function
    // throws.
    return m_remoteConfig();
}

void HomeSupport::discardRemoteConfig()
{
    // A failed fetch keeps nothing: the next ask fetches again.
}

QString HomeSupport::appVersion() const
{
    // The part before the first plus sign: "1.2.3+45" gives "1.2.3", and a version without a plus
    // comes back whole.
    return m_state.packageVersion().section(QLatin1Char('+'), 0, 0);
}

QString HomeSupport::appBuild() const
{
    // Everything after the first plus sign: "1.2.3+45" gives "45", and a version without a plus
    // gives an empty string.
    return m_state.packageVersion().section(QLatin1Char('+'), 1);
}

void registerSupportRoutes(HomeSupport& support, NamedRoutes& routes)
{
    add(routes, RouteNames::tickets, [&support]() -> QWidget* { return TicketListPage::framed(support.context()); });
    add(routes, RouteNames::ticketDetail,
        [&support](const qint64& id) -> QWidget* { return TicketDetailPage::framed(support.context(), id); });
    // The chat is told about the signed-in account, whoever opens it.
    add(routes, RouteNames::customerService, [&support]() -> QWidget* {
        // Both values are read when the page is opened, not at registration, so a later sign-in is
        // seen by the next opening.
        return CustomerServicePage::framed(support.customerService(), support.userInfo().value(),
            support.subscribeInfo().value());
    });
    // This route and the next open their content through the navigator themselves and return null,
    // as there is no page to hand back. The navigator is held in a QPointer and reads as null once
    // destroyed.
    add(routes, RouteNames::noticeCenter, [&support]() -> QWidget* {
        NoticePage::open(support.navigator(), support.context());
        return nullptr;
    });
    add(routes, RouteNames::notice, [&support](const RouteNotice& notice) -> QWidget* {
        NoticeDialog::open(support.navigator(), support.context(), notice.title, notice.content);
        return nullptr;
    });
}

}  // namespace veskar
