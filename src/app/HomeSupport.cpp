#include "app/HomeSupport.h"

#include "app/Application.h"
#include "app/HomeAreas.h"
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

HomeSupport::HomeSupport(Application& application) : m_application(application)
{
    m_chatSettings = ChatSettings::built();
    useScheduler(QtScheduler::instance());
}

void HomeSupport::useChatSettings(ChatSettings settings)
{
    m_chatSettings = std::move(settings);
    useScheduler(*m_scheduler);
}

void HomeSupport::useScheduler(Scheduler& scheduler)
{
    // Screens already open keep the context they were made with: the old one is kept too.
    if (m_context) {
        m_previous.push_back(std::move(m_context));
    }
    m_context = std::make_unique<SupportContext>(SupportContext{m_application.screens(), *this, scheduler});
    if (m_customerService) {
        m_previousCustomerService.push_back(std::move(m_customerService));
    }
    m_scheduler = &scheduler;
    m_customerService = std::make_unique<CustomerServiceContext>(
        CustomerServiceContext{m_application.screens(), *this, ChatViewMaker::fromModule(), scheduler, m_chatSettings});
}

HomeSupport::~HomeSupport() = default;

QCoro::Task<QList<Notice>> HomeSupport::fetchNotices()
{
    return m_application.api().fetchNotices();
}

QCoro::Task<QList<Ticket>> HomeSupport::fetchTickets()
{
    return m_application.api().fetchTickets();
}

QCoro::Task<Ticket> HomeSupport::fetchTicketDetail(qint64 id)
{
    return m_application.api().fetchTicketDetail(id);
}

QCoro::Task<bool> HomeSupport::createTicket(QString subject, qint64 level, QString message)
{
    return m_application.api().createTicket(std::move(subject), level, std::move(message));
}

QCoro::Task<bool> HomeSupport::replyTicket(qint64 id, QString message)
{
    return m_application.api().replyTicket(id, std::move(message));
}

QCoro::Task<bool> HomeSupport::closeTicket(qint64 id)
{
    return m_application.api().closeTicket(id);
}

QCoro::Task<RemoteConfig> HomeSupport::remoteConfig()
{
    return m_application.remoteConfig();
}

void HomeSupport::discardRemoteConfig()
{
    // A failed fetch keeps nothing: the next ask fetches again.
}

QString HomeSupport::appVersion() const
{
    return m_application.state().packageVersion().section(QLatin1Char('+'), 0, 0);
}

QString HomeSupport::appBuild() const
{
    return m_application.state().packageVersion().section(QLatin1Char('+'), 1);
}

namespace {

void addSupportRoutes(Application& application)
{
    NamedRoutes& routes = application.routes();
    add(routes, RouteNames::tickets,
        [&application]() -> QWidget* { return TicketListPage::framed(application.areas().support().context()); });
    add(routes, RouteNames::ticketDetail, [&application](const qint64& id) -> QWidget* {
        return TicketDetailPage::framed(application.areas().support().context(), id);
    });
    // The chat is told about the signed-in account, whoever opens it.
    add(routes, RouteNames::customerService, [&application]() -> QWidget* {
        return CustomerServicePage::framed(application.areas().support().customerService(),
            application.userInfo().value(), application.subscribeInfo().value());
    });
    add(routes, RouteNames::noticeCenter, [&application]() -> QWidget* {
        NoticePage::open(application.navigator(), application.areas().support().context());
        return nullptr;
    });
    add(routes, RouteNames::notice, [&application](const RouteNotice& notice) -> QWidget* {
        NoticeDialog::open(application.navigator(), application.areas().support().context(), notice.title,
            notice.content);
        return nullptr;
    });
}

}  // namespace

void registerSupportRoutes(Application& application)
{
    // The window's named pages exist once the application has started.
    QObject::connect(&application, &Application::started, &application,
        [&application] { addSupportRoutes(application); });
}

}  // namespace veskar
