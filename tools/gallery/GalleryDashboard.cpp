/*
 * Fills a private store with fixed values and wraps dashboards built on it in home frames. The
 * constructor sets up state, providers, selectors and actions in that order, puts the sample data
 * in, and gathers everything in the DashboardContext that makeFrame() hands to each page. Frames
 * made from one object share that store, so a switch flipped in one changes the state behind the
 * others too. The object must therefore outlive its frames. After placing a frame, takeTheme()
 * refreshes its widgets and isSettled() tells when its content has arrived.
 */
#include "GalleryDashboard.h"

#include "control/Scheduler.h"
#include "pages/dashboard/DashboardPage.h"
#include "pages/dashboard/UserSubscriptionCard.h"
#include "pages/home/Navigation.h"
#include "platform/Clock.h"
#include "widgets/CommonScaffold.h"
#include "widgets/Navigator.h"
#include "widgets/ThemeHost.h"

#include <QCoreApplication>

namespace veskar {
namespace {

constexpr int kFrameWidth = 440;
constexpr int kFrameHeight = 900;

UserInfoResponse galleryUser()
{
    UserInfo user;
    user.email = QStringLiteral("alice@mail.example.com");
    return UserInfoResponse{user};
}

SubscribeResponse gallerySubscription()
{
    SubscribeInfo subscription;
    subscription.planId = 2;
    subscription.plan.id = 2;
    subscription.plan.name = QStringLiteral("Pro Annual");
    // Counted from the present time, so the plan is always 40 days from its end when the record is
    // made.
    subscription.expiredAt = SystemClock::instance().now().toSecsSinceEpoch() + 40 * 24 * 3600;
    subscription.resetDay = 12;
    // A shift by 30 makes GiB: 12 up and 30 down are 42 of the 100 allowed. The LL suffix is
    // needed, as these values don't fit a 32-bit int.
    subscription.u = 12LL << 30;
    subscription.d = 30LL << 30;
    subscription.transferEnable = 100LL << 30;
    return SubscribeResponse{subscription};
}

}  // namespace

// Members are initialised in the order the header declares them, so m_folder and m_secrets must
// stay ahead of m_preferences, and m_preferences ahead of m_state, which are built from them.
GalleryDashboard::GalleryDashboard()
    : m_preferences(Preferences::Settings{m_folder.filePath(QStringLiteral("shared_preferences.json")),
                        QStringLiteral("gallery"), {}},
          m_secrets),
      m_state(GlobalState::Settings{QStringLiteral("1.0.0"), 7890, QStringLiteral("0.0.0.0:1053"),
                  std::chrono::seconds(1), {}, {}},
          m_preferences, QtScheduler::instance()),
      m_configStatus(SystemClock::instance()),
      m_userInfo([]() -> QCoro::Task<UserInfoResponse> { co_return galleryUser(); }),
      m_subscribeInfo([](bool) -> QCoro::Task<SubscribeResponse> { co_return gallerySubscription(); },
          SystemClock::instance())
{
    m_state.setConfig(Config());
    m_state.setAppState(AppState::initial(kFrameWidth, 1));
    m_providers = std::make_unique<StateProviders>(m_state);
    m_selectors = std::make_unique<StateSelectors>(*m_providers, nullptr);
    // This one object implements both DashboardPanel and DashboardActions, which is why it is
    // passed twice below and again in the context.
    m_actions = std::make_unique<StoreActions>(*m_providers);
    m_campus = std::make_unique<CampusNetworkSwitch>(
        campusNetworkServices(*m_providers, m_preferences, *m_actions, *m_actions));

    // Signed in, a profile applied, the proxy running for an hour.
    Profile profile;
    profile.id = QStringLiteral("gallery");
    m_providers->profiles.setProfile(profile);
    m_providers->currentProfileId.set(profile.id);
    m_providers->init.set(true);
    m_configStatus.markApplying(profile.id);
    m_configStatus.markReady(profile.id);
    m_providers->currentPageLabel.set(PageLabel::dashboard);
    m_providers->viewWidth.set(kFrameWidth);
    // The update works on a copy and returns it, so the other settings keep their values; the list
    // also fixes which cards are shown.
    m_providers->appSetting.update([](const AppSettingProps& a) -> std::optional<AppSettingProps> {
        AppSettingProps next = a;
        next.dashboardWidgets = {DashboardWidget::outboundMode, DashboardWidget::trafficUsage,
            DashboardWidget::lanProxyButton, DashboardWidget::tunButton, DashboardWidget::systemProxyButton,
            DashboardWidget::campusNetwork};
        return next;
    });
    Traffic total;
    total.up = TrafficValue(38LL << 20);
    total.down = TrafficValue(412LL << 20);
    m_providers->totalTraffic.set(total);
    m_providers->localIp.assign(QStringLiteral("192.168.1.23"));
    // Taken as milliseconds, this is 1 h 2 min 3 s.
    m_providers->runTime.set(3'723'000);

    // Comes last because it dereferences the pointers filled above.
    m_context = std::make_unique<DashboardContext>(DashboardContext{m_screens, *m_providers, *m_selectors, *m_actions,
        *m_actions, m_configStatus, m_subscriptionStatus, m_userInfo, m_subscribeInfo, *m_campus});
}

GalleryDashboard::~GalleryDashboard() = default;

// Starting sets a run time of 0 and stopping clears it, so an empty value means not running. No
// core is involved, and the coroutine finishes without waiting.
QCoro::Task<void> GalleryDashboard::StoreActions::updateStatus(bool start)
{
    m_providers.runTime.set(start ? std::optional<qint64>(0) : std::nullopt);
    co_return;
}

void GalleryDashboard::StoreActions::changeMode(Mode mode)
{
    m_providers.patchClashConfig.update([mode](const ClashConfig& c) -> std::optional<ClashConfig> {
        ClashConfig next = c;
        next.mode = mode;
        return next;
    });
}

// The navigator belongs to `parent`, and the scaffold is created inside it. The size is fixed and
// the view mode is always mobile, so the form doesn't depend on the gallery's window.
QWidget* GalleryDashboard::makeFrame(QWidget* parent) const
{
    auto* navigator = new Navigator(parent);
    auto* scaffold = new CommonScaffold(nullptr, Navigation::labelText(PageLabel::dashboard), navigator);
    scaffold->setObjectName(QStringLiteral("galleryDashboard"));
    scaffold->setBody(new DashboardPage(*m_context, nullptr, scaffold));
    navigator->setFixedSize(kFrameWidth, kFrameHeight);
    navigator->setViewModeSource([] { return ViewMode::mobile; });
    navigator->setRootPage(scaffold);
    return navigator;
}

void GalleryDashboard::takeTheme(QWidget* frame)
{
    // findChildren() searches all levels but leaves out the frame itself, hence the prepend, which
    // also puts the frame first.
    QList<QWidget*> widgets = frame->findChildren<QWidget*>();
    widgets.prepend(frame);
    for (QWidget* w : std::as_const(widgets)) {
        QEvent changed(ThemeHost::changeEvent());
        // sendEvent() delivers at once, so the event can live on the stack; each widget gets a
        // fresh one, so no accepted state carries over.
        QCoreApplication::sendEvent(w, &changed);
    }
}

bool GalleryDashboard::isSettled(const QWidget* frame)
{
    const auto* scaffold = frame->findChild<CommonScaffold*>(QStringLiteral("galleryDashboard"));
    const auto* page = frame->findChild<DashboardPage*>();
    // The null checks must come first, as the later terms dereference both pointers; a frame
    // lacking either widget counts as not settled.
    return scaffold && page && page->subscriptionCard()->view() == UserSubscriptionCard::View::content &&
        scaffold->floatingActionButton() && !scaffold->pageActions().isEmpty();
}

}  // namespace veskar
