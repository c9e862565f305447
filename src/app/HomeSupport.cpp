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
    routes.add(RouteNames::tickets, [&application](const QVariant&) -> QWidget* {
        return TicketListPage::framed(application.areas().support().context());
    });
    routes.add(RouteNames::ticketDetail, [&application](const QVariant& argument) -> QWidget* {
        // The ticket's id, as a whole number; any other argument opens nothing.
        const int type = argument.typeId();
        if (type != QMetaType::Int && type != QMetaType::LongLong) {
            return nullptr;
        }
        return TicketDetailPage::framed(application.areas().support().context(), argument.toLongLong());
    });
    // The chat is told about the signed-in account, whoever opens it.
    routes.add(RouteNames::customerService, [&application](const QVariant&) -> QWidget* {
        return CustomerServicePage::framed(application.areas().support().customerService(),
            application.userInfo().value(), application.subscribeInfo().value());
    });
    routes.add(RouteNames::noticeCenter, [&application](const QVariant&) -> QWidget* {
        NoticePage::open(application.navigator(), application.areas().support().context());
        return nullptr;
    });
    routes.add(RouteNames::notice, [&application](const QVariant& argument) -> QWidget* {
        const QVariantMap notice = argument.toMap();
        std::optional<QString> title;
        if (notice.contains(RouteNames::noticeTitle)) {
            title = notice.value(RouteNames::noticeTitle).toString();
        }
        NoticeDialog::open(application.navigator(), application.areas().support().context(), title,
            notice.value(RouteNames::noticeContent).toString());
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
