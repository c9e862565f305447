#include "pages/auth/AppRootShell.h"

#include "l10n/AppLocalizations.h"
#include "pages/auth/BusyLayer.h"
#include "pages/auth/CrossFadeHost.h"
#include "pages/auth/FirstSyncLayer.h"
#include "widgets/SplashView.h"

namespace veskar {

AppRootShell::AppRootShell(AuthShell::PageFactory authPages, HomeFactory home, QWidget* parent)
    : Themed<QWidget>(parent), m_authPages(std::move(authPages)), m_home(std::move(home)),
      m_host(new CrossFadeHost(300, this)), m_sync(new FirstSyncLayer(this)), m_busy(new BusyLayer(this))
{
    setObjectName(QStringLiteral("appRootShell"));
    m_sync->hide();
    m_busy->hide();
    connect(m_sync, &FirstSyncLayer::logoutRequested, this, &AppRootShell::logoutRequested);
    connect(m_sync, &FirstSyncLayer::retryRequested, this, &AppRootShell::syncRetryRequested);
}

SplashView* AppRootShell::splash() const
{
    return qobject_cast<SplashView*>(m_host->current());
}

AuthShell* AppRootShell::authShell() const
{
    return qobject_cast<AuthShell*>(m_host->current());
}

QWidget* AppRootShell::home() const
{
    return m_rendered && m_view.content == RootView::Content::home ? m_host->current() : nullptr;
}

void AppRootShell::render(const RootView& view)
{
    const bool sameContent = m_rendered && m_view.content == view.content;
    m_view = view;
    m_rendered = true;
    if (!sameContent) {
        m_host->setCurrent(makeContent(view));
    } else if (SplashView* current = splash()) {
        current->setStatus(view.splash);
    }
    if (AuthShell* auth = authShell())
        auth->show(view.authScreen, view.authMessage);
    m_sync->setVisible(view.firstSync.has_value());
    if (view.firstSync)
        m_sync->setView(*view.firstSync);
    m_busy->setVisible(view.busy);
    placeLayers();
}

QWidget* AppRootShell::makeContent(const RootView& view)
{
    switch (view.content) {
    case RootView::Content::auth:
        return new AuthShell(m_authPages);
    case RootView::Content::home:
        return m_home();
    case RootView::Content::splash:
        break;
    }
    auto* splashView = new SplashView(appLocalizations());
    splashView->setStatus(view.splash);
    connect(splashView, &SplashView::retryRequested, this, &AppRootShell::retryRequested);
    return splashView;
}

void AppRootShell::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeLayers();
}

void AppRootShell::placeLayers()
{
    m_host->setGeometry(rect());
    m_sync->setGeometry(rect());
    m_busy->setGeometry(rect());
    m_sync->raise();
    m_busy->raise();
}

}  // namespace veskar
