#include "app/HomeSupport.h"

#include "app/RouteNames.h"
#include "pages/support/CustomerServicePage.h"
#include "pages/support/NoticeDialog.h"
#include "pages/support/NoticePage.h"
#include "pages/support/TicketDetailPage.h"
#include "pages/support/TicketListPage.h"
#include "panel/ApiService.h"
#include "panel/SubscribeInfoNotifier.h"
#include "panel/UserInfoNotifier.h"
#include "state/GlobalState.h"
#include "state/Scheduler.h"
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
    return m_remoteConfig();
}

void HomeSupport::discardRemoteConfig()
{
    // A failed fetch keeps nothing: the next ask fetches again.
}

QString HomeSupport::appVersion() const
{
    return m_state.packageVersion().section(QLatin1Char('+'), 0, 0);
}

QString HomeSupport::appBuild() const
{
    return m_state.packageVersion().section(QLatin1Char('+'), 1);
}

void registerSupportRoutes(HomeSupport& support, NamedRoutes& routes)
{
    routes.add(RouteNames::tickets,
        [&support](const QVariant&) -> QWidget* { return TicketListPage::framed(support.context()); });
    routes.add(RouteNames::ticketDetail, [&support](const QVariant& argument) -> QWidget* {
        // The ticket's id, as a whole number; any other argument opens nothing.
        const int type = argument.typeId();
        if (type != QMetaType::Int && type != QMetaType::LongLong) {
            return nullptr;
        }
        return TicketDetailPage::framed(support.context(), argument.toLongLong());
    });
    // The chat is told about the signed-in account, whoever opens it.
    routes.add(RouteNames::customerService, [&support](const QVariant&) -> QWidget* {
        return CustomerServicePage::framed(support.customerService(), support.userInfo().value(),
            support.subscribeInfo().value());
    });
    routes.add(RouteNames::noticeCenter, [&support](const QVariant&) -> QWidget* {
        NoticePage::open(support.navigator(), support.context());
        return nullptr;
    });
    routes.add(RouteNames::notice, [&support](const QVariant& argument) -> QWidget* {
        const QVariantMap notice = argument.toMap();
        std::optional<QString> title;
        if (notice.contains(RouteNames::noticeTitle)) {
            title = notice.value(RouteNames::noticeTitle).toString();
        }
        NoticeDialog::open(support.navigator(), support.context(), title,
            notice.value(RouteNames::noticeContent).toString());
        return nullptr;
    });
}

}  // namespace veskar
