#include "app/Application.h"

#include "app/AppLanguage.h"
#include "app/AppScreenServices.h"
#include "app/AppTheme.h"
#include "app/ControllerAccountHost.h"
#include "app/ControllerShell.h"
#include "app/DeferredDesktop.h"
#include "app/GatewayAccountSync.h"
#include "app/GroupRefresh.h"
#include "app/HeapSettings.h"
#include "app/HomeAreas.h"
#include "app/HomeAuth.h"
#include "app/HomeLoading.h"
#include "app/HomeMain.h"
#include "app/InstanceHandover.h"
#include "app/RootViewMapper.h"
#include "app/StorePanelPreferences.h"
#include "app/SyncManagedSubscription.h"
#include "app/WindowFileDialogs.h"
#include "app/WindowUpdatePrompts.h"
#include "base/AppPath.h"
#include "base/DownloadClient.h"
#include "base/Picker.h"
#include "base/SingleInstanceLock.h"
#include "brand/Brand.h"
#include "control/AppController.h"
#include "control/ConnectivityManager.h"
#include "control/Debouncer.h"
#include "control/GlobalState.h"
#include "control/HelperServiceAccess.h"
#include "control/LocaleSetting.h"
#include "control/Preferences.h"
#include "control/Scheduler.h"
#include "control/StateCoreHost.h"
#include "control/StateProviders.h"
#include "control/StateSelectors.h"
#include "control/UpdateCheck.h"
#include "control/WebPictures.h"
#include "l10n/AppLocalizationDelegate.h"
#include "l10n/AppLocalizations.h"
#include "l10n/LocaleRecord.h"
#include "pages/auth/AppRootShell.h"
#include "pages/auth/GatewayProbeConfirmDialog.h"
#include "pages/home/HomeContext.h"
#include "pages/home/HomePage.h"
#include "panel/AccountLists.h"
#include "panel/ApiService.h"
#include "panel/AppFlowController.h"
#include "panel/BootstrapPipeline.h"
#include "panel/GatewayEndpointManager.h"
#include "panel/PanelUpdateSource.h"
#include "panel/PaymentSuccessNotifier.h"
#include "panel/ReleaseClient.h"
#include "panel/RemoteConfigRepository.h"
#include "panel/SavedCredentials.h"
#include "panel/SubscribeInfoNotifier.h"
#include "panel/SubscriptionStatusNotifier.h"
#include "panel/SubscriptionUpdateNotifier.h"
#include "panel/TimeSyncService.h"
#include "panel/UserDataNotifier.h"
#include "panel/UserInfoNotifier.h"
#include "platform/AutoLaunch.h"
#include "platform/Clock.h"
#include "platform/Connectivity.h"
#include "platform/HotKeys.h"
#include "platform/ServiceControl.h"
#include "platform/SystemAppearance.h"
#include "platform/SystemProxy.h"
#include "platform/SystemSecretStore.h"
#include "platform/SystemVersion.h"
#include "proxycore/ClashCore.h"
#include "proxycore/ClashManager.h"
#include "proxycore/ClashMessage.h"
#include "proxycore/ClashService.h"
#include "proxycore/CoreConfigStatus.h"
#include "proxycore/HelperClient.h"
#include "proxycore/ProfileFiles.h"
#include "proxycore/VeskarHttpOverrides.h"
#include "shell/AppStateManager.h"
#include "shell/HotKeyManager.h"
#include "shell/ProxyManager.h"
#include "shell/Render.h"
#include "shell/ShellDesktopServices.h"
#include "shell/ShellStoreLink.h"
#include "shell/SystemProxyChannel.h"
#include "shell/SystemTrayService.h"
#include "shell/SystemUrlLauncher.h"
#include "shell/TrayManager.h"
#include "shell/Window.h"
#include "shell/WindowExtManager.h"
#include "shell/WindowHeader.h"
#include "shell/WindowHeaderContainer.h"
#include "shell/WindowManager.h"
#include "shell/WindowResizeEdges.h"
#include "widgets/BaseScrollBehavior.h"
#include "widgets/MessageStack.h"
#include "widgets/NamedRoutes.h"
#include "widgets/Navigator.h"
#include "widgets/NavigatorDialogs.h"
#include "widgets/Theme.h"
#include "widgets/ThemeHost.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QEvent>
#include <QLocale>
#include <QMessageBox>
#include <QScreen>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace veskar {
namespace {

// How long start-up waits for the window's first frame before it goes on without it.
constexpr std::chrono::milliseconds kFirstFrameWait{1000};

QString appText(const std::string& text)
{
    return QString::fromStdString(text);
}

// Passes the width the layout gives the pages to the controller, which publishes it after the
// layout pass.
class ViewWidthProbe final : public QObject {
public:
    ViewWidthProbe(AppController& controller, QObject* parent) : QObject(parent), m_controller(controller) { }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Resize)
            m_controller.updateViewWidth(static_cast<QWidget*>(watched)->width());
        return false;
    }

private:
    AppController& m_controller;
};

}  // namespace

struct Application::Parts {
    // Start-up order: folders and lock, core, store, window, panel, controller, shell, root.
    std::unique_ptr<AppPath> paths;
    std::unique_ptr<SingleInstanceLock> lock;
    std::unique_ptr<InstanceHandover> handover;
    QtScheduler scheduler;
    std::unique_ptr<SecretStore> ownSecrets;
    SecretStore* secrets = nullptr;

    std::unique_ptr<StateCoreHost> coreHost;
    std::unique_ptr<HelperClient> helperClient;
    std::unique_ptr<ServiceControl> serviceControl;
    std::unique_ptr<HelperService> helperService;
    std::unique_ptr<HelperServiceAccess> windowsHelper;
    std::unique_ptr<ClashMessage> messages;
    std::unique_ptr<ClashService> service;
    std::unique_ptr<ClashCore> core;

    std::unique_ptr<Preferences> preferences;
    std::unique_ptr<GlobalState> state;
    std::unique_ptr<StateProviders> providers;
    std::unique_ptr<StateSelectors> selectors;
    std::unique_ptr<DownloadClient> download;
    std::unique_ptr<ProfileFiles> profileFiles;
    std::unique_ptr<Debouncer> debouncer;
    std::unique_ptr<CoreConfigStatusNotifier> configStatus;

    std::unique_ptr<StorePanelPreferences> panelPreferences;
    std::unique_ptr<GatewayEndpointManager> endpoints;
    ClockOffset offset;
    std::unique_ptr<ApiService> api;
    std::unique_ptr<TimeSyncService> timeSync;
    std::unique_ptr<RemoteConfigRepository> remoteConfigs;
    std::optional<RemoteConfig> remoteConfig;
    std::unique_ptr<BootstrapPipeline> pipeline;
    std::unique_ptr<UserInfoNotifier> userInfo;
    std::unique_ptr<AccountLists> accountLists;
    std::unique_ptr<SubscribeInfoNotifier> subscribeInfo;
    std::unique_ptr<UserDataNotifier> userData;
    std::unique_ptr<SubscriptionStatusNotifier> subscriptionStatus;
    std::unique_ptr<PaymentSuccessNotifier> payments;
    QPointer<SubscriptionUpdateNotifier> sync;
    std::unique_ptr<GatewayAccountSync> accountSync;
    std::unique_ptr<SyncManagedSubscription> managed;

    // The window's widgets belong to the window; the frame is deleted last of them.
    std::unique_ptr<QWidget> frame;
    QPointer<Navigator> navigator;
    QPointer<MessageStack> toasts;
    QPointer<WindowHeader> titleBar;
    /// Whether the title bar is dark over the start-up screen (none before the first render).
    std::optional<bool> titleBarOnSplash;
    QPointer<AppRootShell> root;
    std::unique_ptr<Render> render;
    std::unique_ptr<Window> window;
    std::unique_ptr<NavigatorDialogs> dialogs;
    std::unique_ptr<WindowFileDialogs> fileDialogs;
    std::unique_ptr<Picker> picker;
    std::unique_ptr<SystemUrlLauncher> urlLauncher;
    // Made with the first screen that shows a picture.
    std::unique_ptr<WebPictures> pictures;
    std::unique_ptr<AppScreenServices> screens;
    HomeLoading home;

    std::unique_ptr<AutoLaunch> autoLaunch;
    std::unique_ptr<SystemProxy> systemProxy;
    std::unique_ptr<SystemProxyChannel> proxyChannel;
    std::unique_ptr<SystemTrayService> trayService;
    std::unique_ptr<TrayManager> tray;
    std::unique_ptr<ShellDesktopServices> desktop;
    std::unique_ptr<DeferredDesktop> deferredDesktop;
    std::unique_ptr<AppController> controller;
    std::unique_ptr<ControllerShell> shell;
    std::unique_ptr<ControllerAccountHost> accountHost;
    std::unique_ptr<AppFlowController> flow;
    std::unique_ptr<SavedCredentials> credentials;

    std::unique_ptr<ClashManager> relay;
    std::unique_ptr<HotKeys> hotKeys;
    std::unique_ptr<HotKeyManager> hotKeyManager;
    std::unique_ptr<ProxyManager> proxyManager;
    std::unique_ptr<WindowExtManager> windowExt;
    std::unique_ptr<WindowManager> windowManager;
    std::unique_ptr<AppStateManager> lifecycle;
    std::unique_ptr<Connectivity> connectivity;
    std::unique_ptr<ConnectivityManager> connectivityManager;
    std::unique_ptr<ShellStoreLink> storeLink;
    std::unique_ptr<HeapTrimmer> heapTrimmer;
    std::unique_ptr<AppLanguage> language;
    std::unique_ptr<GroupRefresh> groupRefresh;
    std::unique_ptr<NamedRoutes> routes;
    std::unique_ptr<ReleaseClient> releases;
    std::unique_ptr<RemoteConfigRepository> updateConfigs;
    std::unique_ptr<PanelUpdateSource> updateSource;
    std::unique_ptr<WindowUpdatePrompts> updatePrompts;
    std::unique_ptr<UpdateCheck> updateCheck;
    std::unique_ptr<HomeAreas> areas;
};

Application::Application(Options options, QObject* parent)
    : QObject(parent), m_options(std::move(options)), m_p(std::make_unique<Parts>())
{
    AppPath::Sources sources = AppPath::systemSources();
    if (!m_options.homeDir.isEmpty()) {
        sources.appSupportDir = m_options.homeDir;
        sources.userProfile = std::nullopt;
    }
    m_p->paths = std::make_unique<AppPath>(sources);
    // Every list of the application can be dragged with the mouse, as with a finger.
    BaseScrollBehavior::install(QCoreApplication::instance());
    // Start-up, signing in and a subscription's download leave much freed memory behind.
    m_p->heapTrimmer = std::make_unique<HeapTrimmer>(std::chrono::seconds(5));
    m_p->lock = std::make_unique<SingleInstanceLock>(m_p->paths->lockFilePath());
    m_p->handover = std::make_unique<InstanceHandover>(m_p->paths->lockFilePath());
    if (m_options.secrets) {
        m_p->secrets = m_options.secrets;
    } else {
        m_p->ownSecrets = systemSecretStore();
        m_p->secrets = m_p->ownSecrets.get();
    }
}

Application::~Application()
{
    // Work still waiting on the core resumes while everything it may touch is whole; then the
    // screens go before the services they use.
    if (m_p->relay)
        m_p->relay->unmount();
    if (m_p->service)
        m_p->service->endAllRequests();
    // Requests to the panel, the time service and the configuration addresses end the same way,
    // as cancelled; otherwise their callers would wait for good once the clients are gone. Some
    // callers are woken through queued calls: those are delivered now, while all is whole, not
    // by a later turn of the event loop.
    if (m_p->api)
        m_p->api->client().cancelAll();
    if (m_p->timeSync)
        m_p->timeSync->cancelAll();
    if (m_p->remoteConfigs)
        m_p->remoteConfigs->cancelAll();
    if (m_p->releases)
        m_p->releases->cancelAll();
    if (m_p->updateConfigs)
        m_p->updateConfigs->cancelAll();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    if (m_p->coreHost)
        m_p->coreHost->setController(nullptr);
    // The window hides as it goes: that is no pause of the application, whose save would still
    // be writing when the store is gone.
    m_p->lifecycle.reset();
    m_p->frame.reset();
    // The areas' surroundings go once the screens over them have gone, and before the services
    // they use.
    m_p->areas.reset();
}

std::optional<int> Application::takeInstanceLock()
{
    const std::optional<int> exitCode = Window::takeInstanceLock(*m_p->lock, [](const QString& message) {
        qCritical().noquote() << message;
        if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
            // The message names a folder, which may hold anything a file name can.
            QMessageBox box(QMessageBox::Critical, QString(), message);
            box.setTextFormat(Qt::PlainText);
            box.exec();
        }
    });
    if (exitCode) {
        // Another instance runs for this home folder: it shows its window and this start ends
        // before any core is started.
        if (*exitCode == 0)
            m_p->handover->handOver();
        return exitCode;
    }
    return std::nullopt;
}

QCoro::Task<void> Application::start()
{
    QPointer<Application> self(this);
    buildCore();
    co_await buildState();
    if (!self)
        co_return;
    buildTheme();
    showFrame();
    // The core is launched once the window is on the screen, so its launch is not on the way to
    // the first frame; requests made before wait for its connection.
    m_p->service->start();
    buildWindow();
    VeskarHttpOverrides::install();
    buildPanel();
    buildController();
    buildShell();
    buildRoot();
    m_p->toasts->show();
    // After the first frame is on the screen: later starts are handed over from now on, the
    // desktop layer is made, then the controller's initialisation runs beside the account flow's
    // start-up. A start meanwhile finds no one to hand over to and ends, while this window is
    // about to show anyway.
    m_p->window->afterFirstFrame(kFirstFrameWait, [this] {
        m_p->handover->listen([this] {
            if (m_p->window)
                m_p->window->show();
        });
        buildDesktop();
        m_p->controller->init();
        m_p->flow->start();
        shareHeapsFromNowOn();
        m_p->heapTrimmer->workDone();
        emit started();
    });
}

void Application::buildCore()
{
    Parts& p = *m_p;
    p.coreHost = std::make_unique<StateCoreHost>([](const QString& text) { qCritical().noquote() << text; });
    p.helperClient = HelperClient::forThisSystem();
    p.serviceControl = createServiceControl();
    const AppPath& paths = *p.paths;
    const QString corePath = m_options.corePath;
    auto coreFile = [&paths, corePath] {
        return corePath.isEmpty() ? paths.corePath() : corePath;
    };
    HelperService::Settings helper;
    helper.serviceName = appText(Brand::windowsHelperServiceName());
    helper.helperPort = static_cast<quint16>(Brand::helperPort());
    helper.helperPath = paths.helperPath();
    helper.corePath = coreFile();
    helper.corePidPath = paths.corePidPath();
    StateCoreHost& host = *p.coreHost;
    p.helperService = std::make_unique<HelperService>(helper, *p.helperClient, *p.serviceControl,
        [&host](const QString& line) { host.log(line); });
    p.windowsHelper = std::make_unique<HelperServiceAccess>(*p.helperService, *p.helperClient);
    p.messages = std::make_unique<ClashMessage>(SystemClock::instance());
    HelperAccess* access = m_options.useHelperService ? p.helperService.get() : nullptr;
    p.service = std::make_unique<ClashService>(ClashService::Settings{coreFile, paths.corePidPath()}, &host, access);
    ClashMessage& messages = *p.messages;
    connect(p.service.get(), &ClashService::coreEvent, this,
        [&messages](const std::string& text) { messages.push(text); });
    connect(&messages, &ClashMessage::unreadableEvent, this, [&host](const QString& text) { host.log(text); });
    p.core = std::make_unique<ClashCore>(*p.service, paths, SystemClock::instance(), &host);
}

QCoro::Task<void> Application::buildState()
{
    Parts& p = *m_p;
    const QString brandWord = appText(BrandTextSet::built().brandWord);
    p.preferences = std::make_unique<Preferences>(
        Preferences::Settings{QDir(p.paths->homeDirPath()).filePath(QStringLiteral("shared_preferences.json")),
            brandWord,
            [](const QString& line) {
                qInfo().noquote() << line;
            }},
        *p.secrets);
    GlobalState::Settings settings;
    settings.packageVersion = QCoreApplication::applicationVersion();
    settings.mixedPort = m_options.mixedPort.value_or(Brand::mixedPort());
    settings.dnsListen = appText(Brand::dnsListen());
    settings.log = [](const QString& line) {
        qInfo().noquote() << line;
    };
    settings.loadLanguage = [](const std::optional<QString>& text) {
        const std::optional<LocaleRecord> chosen = LocaleSetting::parse(text);
        AppLocalizationDelegate::load(chosen ? *chosen : LocaleRecord::fromQLocale(QLocale::system()));
    };
    p.state = std::make_unique<GlobalState>(settings, *p.preferences, p.scheduler);
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double width = screen ? screen->availableGeometry().width() : 1000;
    QCoro::Task<void> loading = p.state->initApp(systemMajorVersion(), width);
    co_await std::move(loading);
    p.state->attachCore(p.core.get());
    p.providers = std::make_unique<StateProviders>(*p.state);
    p.selectors = std::make_unique<StateSelectors>(*p.providers, &m_navigation);
    GlobalState& state = *p.state;
    p.download = std::make_unique<DownloadClient>([&state] { return state.ua(); });
    ClashCore& core = *p.core;
    p.profileFiles = std::make_unique<ProfileFiles>(
        *p.paths, [&core](QString text) { return core.validateConfig(std::move(text)); }, *p.download,
        SystemClock::instance(), p.coreHost.get(), ProfileFiles::Settings{});
    p.debouncer = std::make_unique<Debouncer>(p.scheduler);
    p.configStatus = std::make_unique<CoreConfigStatusNotifier>(SystemClock::instance());
}

void Application::showFrame()
{
    // The window is mapped before its content is made, which lays out text: the first text
    // waits for the system's font list. The content is in place before the window draws its
    // first frame, which happens in the event loop.
    Parts& p = *m_p;
    p.frame = std::make_unique<QWidget>();
    p.frame->setObjectName(QStringLiteral("applicationWindow"));
    p.frame->setWindowTitle(QString::fromUtf8(Brand::kDisplayName));
    // The window before its content: it sets the frame's flags, which restyle what is inside.
    p.render = std::make_unique<Render>(p.frame.get());
    p.window = std::make_unique<Window>(p.frame.get(), p.render.get());
    auto* layout = new QVBoxLayout(p.frame.get());
    layout->setContentsMargins(0, 0, 0, 0);
    p.window->init(p.providers->windowSetting.value(), Window::displays());
    // A silent launch leaves the tray as the only sign: the window is never mapped, so nothing
    // of it flashes up before the controller's start-up would hide it again.
    if (!p.providers->appSetting.value().silentLaunch)
        p.window->show();
    // Frameless, so the window's edges and corners are its own to offer for resizing. Made once
    // the window is mapped: nobody resizes it before, and they keep above what comes later.
    new WindowResizeEdges(p.frame.get());
}

void Application::buildWindow()
{
    Parts& p = *m_p;
    p.navigator = new Navigator;
    StateProviders& providers = *p.providers;
    p.navigator->setViewModeSource([&providers] { return providers.viewMode(); });
    auto* header = new WindowHeaderContainer(p.navigator);
    p.titleBar = header->header();
    // The bar's own scope may differ from the window's (see renderRoot): it fills its strip
    // with its own window colour under its tint.
    p.titleBar->setAutoFillBackground(true);
    p.toasts = new MessageStack(header);
    // Shown once the root is in it: the window is already on the screen.
    p.toasts->hide();
    p.frame->layout()->addWidget(p.toasts);
    p.dialogs = std::make_unique<NavigatorDialogs>(p.navigator);
    p.routes = std::make_unique<NamedRoutes>(p.navigator);
    p.fileDialogs = std::make_unique<WindowFileDialogs>(p.frame.get());
    p.picker = std::make_unique<Picker>(*p.fileDialogs, p.paths->downloadDirPath());
    p.urlLauncher = std::make_unique<SystemUrlLauncher>();
    p.screens = std::make_unique<AppScreenServices>(
        AppScreenServices::Parts{p.navigator, *p.urlLauncher, [&p]() -> AppController& { return *p.controller; },
            m_options.screenClock ? *m_options.screenClock : SystemClock::instance(),
            [this]() -> WebPictures& {
                return pictures();
            }});
    MessageStack* toasts = p.toasts;
    connect(&providers.safeMessageOffset, &Watchable::changed, toasts,
        [toasts, &providers] { toasts->setOffset(providers.safeMessageOffset.value()); });
}

void Application::buildTheme()
{
    // Before the window exists: the application's palette set once it does is also handed to
    // its native window, which takes it for a change of the system's appearance.
    StateProviders& providers = *m_p->providers;
    if (!m_options.systemPrefersDark)
        m_options.systemPrefersDark = &systemPrefersDark;
    // The desktop's brightness matters only to the theme mode that follows the system; it is
    // read when that mode is first in use, later changes arrive as appearance changes.
    const auto readBrightness = [this, &providers] {
        if (providers.themeSetting.value().themeMode != ThemeMode::system || providers.appBrightness.value())
            return;
        if (const std::optional<bool> dark = m_options.systemPrefersDark())
            providers.appBrightness.set(*dark ? Brightness::dark : Brightness::light);
    };
    readBrightness();
    connect(&providers.themeSetting, &Watchable::changed, this, readBrightness);
    if (!m_options.systemAccentColor)
        m_options.systemAccentColor = &systemAccentColor;
    // The desktop's accent seeds both schemes while no colour is chosen; it is read when that
    // is first the case, so a chosen colour leaves the system's settings unread.
    const auto readAccent = [this, &providers] {
        if (providers.themeSetting.value().primaryColor || providers.appSchemes.value() != ColorSchemes{})
            return;
        if (const std::optional<std::uint32_t> accent = m_options.systemAccentColor()) {
            const QColor colour = QColor::fromRgba(*accent);
            providers.appSchemes.set(ColorSchemes{colour, colour});
        }
    };
    readAccent();
    connect(&providers.themeSetting, &Watchable::changed, this, readAccent);
    // Also before any widget: the fonts take the language's forms from the first frame on.
    m_p->language =
        std::make_unique<AppLanguage>(providers, [] { return LocaleRecord::fromQLocale(QLocale::system()); });
    // The theme follows the theme settings, the system's brightness and its accent colours.
    for (const Watchable* source : std::initializer_list<const Watchable*>{&providers.themeSetting,
             &providers.appBrightness, &providers.appSchemes})
        connect(source, &Watchable::changed, this, &Application::applyTheme);
    applyTheme();
}

void Application::applyTheme()
{
    const StateProviders& providers = *m_p->providers;
    const Brightness system = providers.appBrightness.value().value_or(Brightness::light);
    ThemeHost::application().setTheme(
        AppTheme::themeFor(providers.themeSetting.value(), system, providers.appSchemes.value()));
}

void Application::buildPanel()
{
    Parts& p = *m_p;
    const QString brandWord = appText(BrandTextSet::built().brandWord);
    p.panelPreferences = std::make_unique<StorePanelPreferences>(*p.preferences, brandWord);
    p.endpoints = std::make_unique<GatewayEndpointManager>(*p.panelPreferences);
    p.api = std::make_unique<ApiService>(*p.secrets, p.offset.provider(), p.endpoints.get());
    TimeSyncSettings time;
    time.endpoint = m_options.timeEndpoint;
    p.timeSync = std::make_unique<TimeSyncService>(SystemClock::instance(), time);
    RemoteConfigSettings config;
    config.sources = m_options.configSources;
    p.remoteConfigs = std::make_unique<RemoteConfigRepository>(config);
    p.pipeline = std::make_unique<BootstrapPipeline>(*p.timeSync, p.offset, *p.remoteConfigs, p.remoteConfig,
        *p.endpoints, *p.api);
    p.userInfo = std::make_unique<UserInfoNotifier>(*p.api);
    p.subscribeInfo = std::make_unique<SubscribeInfoNotifier>(*p.api, SystemClock::instance());
    p.accountLists = std::make_unique<AccountLists>(*p.api);
    p.userData = std::make_unique<UserDataNotifier>(*p.userInfo, *p.subscribeInfo, p.accountLists.get());
    p.subscriptionStatus = std::make_unique<SubscriptionStatusNotifier>();
    p.payments = std::make_unique<PaymentSuccessNotifier>();
    p.accountSync = std::make_unique<GatewayAccountSync>(*p.endpoints);
    p.managed = std::make_unique<SyncManagedSubscription>(
        [this]() -> SubscriptionUpdateNotifier& { return subscriptionSync(); });
}

void Application::buildController()
{
    Parts& p = *m_p;
    if (m_options.useDesktop)
        p.autoLaunch =
            createAutoLaunch(QString::fromUtf8(Brand::kDisplayName), QCoreApplication::applicationFilePath());
    AppController::Services services;
    services.state = p.state.get();
    services.providers = p.providers.get();
    services.selectors = p.selectors.get();
    services.core = p.core.get();
    services.coreService = p.service.get();
    services.profileFiles = p.profileFiles.get();
    services.debouncer = p.debouncer.get();
    services.configStatus = p.configStatus.get();
    services.helper = p.windowsHelper.get();
    services.dialogs = p.dialogs.get();
    services.loading = &p.home;
    services.window = p.window.get();
    services.account = p.accountSync.get();
    services.paths = p.paths.get();
    services.subscription = p.managed.get();
    services.picker = p.picker.get();
    services.urlLauncher = p.urlLauncher.get();
    services.pages = &p.home;
    p.shell = std::make_unique<ControllerShell>(*p.providers);
    p.deferredDesktop = std::make_unique<DeferredDesktop>([this]() -> DesktopServices& {
        buildDesktop();
        return *m_p->desktop;
    });
    services.desktop = p.deferredDesktop.get();
    p.controller = std::make_unique<AppController>(services);
    p.shell->setController(p.controller.get());
    p.coreHost->setController(p.controller.get());
    p.accountHost =
        std::make_unique<ControllerAccountHost>(ControllerAccountHost::Services{p.controller.get(), p.state.get(),
            p.providers.get(), p.selectors.get(), p.profileFiles.get(), p.configStatus.get(), p.desktop.get()});

    AppFlowController::Services flow;
    flow.api = p.api.get();
    BootstrapPipeline& pipeline = *p.pipeline;
    flow.bootstrap = [&pipeline](BootstrapPipeline::Progress progress) {
        return pipeline.run(std::move(progress));
    };
    flow.secrets = p.secrets;
    flow.host = p.accountHost.get();
    flow.userData = p.userData.get();
    flow.subscriptionStatus = p.subscriptionStatus.get();
    flow.discardSubscriptionSync = [this] {
        replaceSubscriptionSync();
    };
    flow.managedSubscriptionUrls = [this] {
        QStringList urls;
        SubscriptionUpdateNotifier& sync = subscriptionSync();
        for (const std::optional<QString>& url : {sync.knownSubscribeUrl(), sync.lastSynchronisedUrl()}) {
            if (url && !url->isEmpty() && !urls.contains(*url))
                urls.append(*url);
        }
        return urls;
    };
    flow.endpoints = p.endpoints.get();
    flow.confirmProbe = [this](GatewayProbePrompt prompt) {
        return confirmProbe(prompt);
    };
    flow.dialogs = p.dialogs.get();
    p.flow = std::make_unique<AppFlowController>(flow);
}

QCoro::Task<std::optional<bool>> Application::confirmProbe(const GatewayProbePrompt& prompt)
{
    const GatewayProbePrompt asked = prompt;
    QPointer<Navigator> navigator = m_p->navigator;
    if (!navigator)
        co_return std::nullopt;
    co_return co_await GatewayProbeConfirmDialog::show(*navigator, asked);
}

void Application::buildShell()
{
    Parts& p = *m_p;
    ShellController& shell = *p.shell;
    p.relay = std::make_unique<ClashManager>(*p.core, *p.messages, *p.controller);
    p.controller->mountEventRelay(*p.relay);
    p.windowExt = std::make_unique<WindowExtManager>();
    p.windowManager =
        std::make_unique<WindowManager>(*p.window, shell, p.render.get(), p.autoLaunch.get(), p.windowExt.get());
    p.lifecycle = std::make_unique<AppStateManager>(shell, p.render.get(), p.frame.get(), m_options.systemPrefersDark);
    AppController& controller = *p.controller;
    connect(p.render.get(), &Render::logged, this, [&controller](const QString& line) { controller.log(line); });
    StateProviders& providers = *p.providers;
    Render& render = *p.render;
    p.groupRefresh = std::make_unique<GroupRefresh>(p.scheduler,
        GroupRefresh::Hooks{[&providers] { return providers.runTime.value().has_value(); },
            [&render] { return !render.paused(); },
            [&controller] {
                controller.updateGroupsDebounce();
            }});
    auto* probe = new ViewWidthProbe(*p.controller, p.navigator);
    p.navigator->installEventFilter(probe);
}

void Application::buildDesktop()
{
    // None of this is in the first frame, and some of it is slow to make (the tray icon, the
    // desktop's proxy settings, the network information back ends): it is made once the window
    // is shown, or at the controller's first call to it if that comes sooner.
    Parts& p = *m_p;
    if (p.desktop)
        return;
    ShellController& shell = *p.shell;
    if (m_options.useDesktop) {
        p.systemProxy = createSystemProxy();
        // Kept in the preference store, so a start after a run that took its setting back does
        // not open the desktop's proxy settings to look for a leftover. A store that did not
        // exist yet had no earlier run here, so nothing of ours can have been left either.
        Preferences& preferences = *p.preferences;
        const QString proxyMark = QStringLiteral("system_proxy_may_be_set");
        SystemProxyMark mark;
        mark.read = [&preferences, proxyMark]() -> std::optional<bool> {
            const std::optional<bool> stored = preferences.getBool(proxyMark);
            if (!stored && preferences.isNew()) {
                return false;
            }
            return stored;
        };
        mark.write = [&preferences, proxyMark](bool mayBeSet) {
            preferences.setBool(proxyMark, mayBeSet);
        };
        p.proxyChannel = std::make_unique<SystemProxyChannel>(*p.systemProxy, std::move(mark));
        p.proxyChannel->setOwnPort(m_options.mixedPort.value_or(Brand::mixedPort()));
        p.trayService = std::make_unique<SystemTrayService>();
        Parts* parts = m_p.get();
        p.tray = std::make_unique<TrayManager>(*p.trayService, shell, *p.window, p.render.get(),
            [parts] { return parts->api && parts->api->isLoggedIn(); });
    }
    // The release document is read only when a check runs.
    p.releases = std::make_unique<ReleaseClient>();
    // A repository of its own: a fetch again must not share the start-up's requests.
    RemoteConfigSettings configSettings;
    configSettings.sources = m_options.configSources;
    p.updateConfigs = std::make_unique<RemoteConfigRepository>(configSettings);
    p.updateSource = std::make_unique<PanelUpdateSource>(
        *p.updateConfigs, [parts = m_p.get()] { return parts->remoteConfig; }, *p.releases);
    p.updatePrompts = std::make_unique<WindowUpdatePrompts>(*p.dialogs, p.frame.get(), *p.urlLauncher);
    p.updateCheck = std::make_unique<UpdateCheck>(*p.state, *p.updateSource, *p.updatePrompts, &p.home);
    UpdateCheck& updates = *p.updateCheck;
    p.desktop = std::make_unique<ShellDesktopServices>(p.tray.get(), p.autoLaunch.get(), p.proxyChannel.get(),
        [&updates] { updates.autoCheckUpdate(); });
    ShellStoreLink::Managers managers;
    managers.window = p.windowManager.get();
    managers.tray = p.tray.get();
    if (m_options.useDesktop) {
        p.hotKeys = createHotKeys();
        p.hotKeyManager = std::make_unique<HotKeyManager>(p.hotKeys.get(), shell);
        p.proxyManager = std::make_unique<ProxyManager>(p.proxyChannel.get(), shell);
        managers.hotKeys = p.hotKeyManager.get();
        managers.proxy = p.proxyManager.get();
    }
    p.storeLink = std::make_unique<ShellStoreLink>(*p.providers, *p.selectors, managers);
    p.connectivity = makeConnectivity();
    AppController& controller = *p.controller;
    p.connectivityManager = std::make_unique<ConnectivityManager>(*p.connectivity, [&controller] {
        controller.updateLocalIp();
        controller.addCheckIpNumDebounce();
    });
}

void Application::buildAreas()
{
    Parts& p = *m_p;
    Parts* parts = m_p.get();
    Scheduler& supportScheduler = m_options.supportScheduler ? *m_options.supportScheduler : QtScheduler::instance();
    p.areas = std::make_unique<HomeAreas>(HomeAreas::Parts{
        .screens = *p.screens,
        .api = *p.api,
        .core = *p.core,
        .controller = *p.controller,
        .flow = *p.flow,
        .state = *p.state,
        .preferences = *p.preferences,
        .providers = *p.providers,
        .selectors = *p.selectors,
        .routes = *p.routes,
        .navigator = p.navigator,
        .profileFiles = *p.profileFiles,
        .picker = *p.picker,
        .paths = *p.paths,
        .home = p.home,
        .credentials = *p.credentials,
        .userInfo = *p.userInfo,
        .subscribeInfo = *p.subscribeInfo,
        .subscriptionStatus = *p.subscriptionStatus,
        .configStatus = *p.configStatus,
        .payments = *p.payments,
        .pictures = pictures(),
        .window = p.frame.get(),
        .scheduler = p.scheduler,
        .supportScheduler = supportScheduler,
        .chatSettings = m_options.chatSettings.value_or(ChatSettings::built()),
        .remoteConfig = [this] { return remoteConfig(); },
        .subscriptionSync = [this]() -> SubscriptionUpdateNotifier& { return subscriptionSync(); },
        .updateCheck = [parts]() -> UpdateCheck& { return *parts->updateCheck; },
        .hotKeys = [parts] { return parts->hotKeyManager.get(); },
    });
}

void Application::buildRoot()
{
    Parts& p = *m_p;
    p.credentials = std::make_unique<SavedCredentials>(*p.secrets, *p.preferences);
    buildAreas();
    const HomeContext& home = p.areas->main().context();
    Parts* parts = m_p.get();
    p.root =
        new AppRootShell(AuthShell::pagesOf(p.areas->auth().context()), [parts, &home](QWidget* parent) -> QWidget* {
            auto* page = new HomePage(home, parent);
            parts->home.setPage(page);
            return page;
        });
    p.navigator->setRootPage(p.root);
    AppFlowController& flow = *p.flow;
    connect(p.root, &AppRootShell::retryRequested, this, [&flow] { flow.retryBootstrap(); });
    connect(p.root, &AppRootShell::logoutRequested, this, [&flow] { flow.logout(); });
    connect(p.root, &AppRootShell::syncRetryRequested, this, [this] { subscriptionSync().retry(false); });
    connect(p.flow.get(), &AppFlowController::changed, this, &Application::renderRoot);
    replaceSubscriptionSync();
    // The root's own texts (start-up lines, the failed start-up screen) come from its mapping,
    // the tray menu's from the controller.
    connect(p.language.get(), &AppLanguage::changed, this, [this] {
        renderRoot();
        if (m_p->desktop)
            m_p->controller->updateTray();
    });
}

SubscriptionUpdateNotifier& Application::subscriptionSync()
{
    if (!m_p->sync)
        replaceSubscriptionSync();
    return *m_p->sync;
}

void Application::replaceSubscriptionSync()
{
    Parts& p = *m_p;
    if (p.sync) {
        // Runs still waiting inside it end without writing; it goes once they have let go.
        p.sync->dispose();
        p.sync->deleteLater();
    }
    SubscriptionUpdateNotifier::Services services;
    services.host = p.accountHost.get();
    services.subscribeInfo = p.subscribeInfo.get();
    services.status = p.subscriptionStatus.get();
    services.download = SubscriptionUpdateNotifier::downloadThrough(*p.api);
    services.clock = &SystemClock::instance();
    services.phaseName = [](CoreConfigPhase phase) {
        return toString(phase);
    };
    p.sync = new SubscriptionUpdateNotifier(services, {}, this);
    connect(p.sync, &SubscriptionUpdateNotifier::changed, this, &Application::renderRoot);
    renderRoot();
}

void Application::renderRoot()
{
    Parts& p = *m_p;
    if (!p.root || !p.flow || !p.sync)
        return;
    p.root->render(RootViewMapper::map(p.flow->snapshot(), p.sync->value(), appLocalizations()));
    // Signing in and the first synchronisation leave their screens, replies and parsed profiles
    // behind as freed blocks among the home page's own: once the screens have settled, with the
    // home page's first fetches and fades over, the pages they held go back.
    p.heapTrimmer->workDone();
    // The start-up screen is black in every theme: the title bar above it takes the dark form
    // of the theme meanwhile, so a light bar does not sit over a black window.
    const bool onSplash = p.root->view().content == RootView::Content::splash;
    if (p.titleBar && p.titleBarOnSplash != onSplash) {
        p.titleBarOnSplash = onSplash;
        ThemeHost::derive(p.titleBar,
            [onSplash](const Theme& outer) { return onSplash ? outer.withBrightness(Brightness::dark) : outer; });
    }
}

QWidget* Application::window() const
{
    return m_p->frame.get();
}

NamedRoutes& Application::routes() const
{
    return *m_p->routes;
}

HomeAreas& Application::areas() const
{
    return *m_p->areas;
}

const AppPath& Application::paths() const
{
    return *m_p->paths;
}

AppController& Application::controller() const
{
    return *m_p->controller;
}

AppFlowController& Application::flow() const
{
    return *m_p->flow;
}

AppRootShell& Application::rootShell() const
{
    return *m_p->root;
}

GlobalState& Application::state() const
{
    return *m_p->state;
}

StateProviders& Application::providers() const
{
    return *m_p->providers;
}

StateSelectors& Application::selectors() const
{
    return *m_p->selectors;
}

HomePage* Application::homePage() const
{
    return m_p->home.page();
}

ApiService& Application::api() const
{
    return *m_p->api;
}

WebPictures& Application::pictures() const
{
    if (!m_p->pictures) {
        m_p->pictures = std::make_unique<WebPictures>();
    }
    return *m_p->pictures;
}

SubscribeInfoNotifier& Application::subscribeInfo() const
{
    return *m_p->subscribeInfo;
}

QCoro::Task<RemoteConfig> Application::remoteConfig()
{
    if (m_p->remoteConfig) {
        RemoteConfig held = *m_p->remoteConfig;
        co_return held;
    }
    QPointer<Application> self(this);
    auto fetching = m_p->remoteConfigs->fetch();
    RemoteConfig fetched = co_await std::move(fetching);
    if (self && !m_p->remoteConfig) {
        m_p->remoteConfig = fetched;
    }
    co_return fetched;
}

}  // namespace veskar
