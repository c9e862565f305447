#include "pages/auth/AppRootShell.h"

#include "l10n/AppLocalizations.h"
#include "pages/auth/BusyLayer.h"
#include "pages/auth/CrossFadeHost.h"
#include "pages/auth/FirstSyncLayer.h"
#include "widgets/FocusChain.h"
#include "widgets/MessageStack.h"
#include "widgets/ReleaseLater.h"
#include "widgets/SplashView.h"

#include <QApplication>
#include <QTimer>

namespace veskar {

AppRootShell::AppRootShell(AuthShell::PageFactory authPages, HomeFactory home, QWidget* parent)
    : Themed<QWidget>(parent), m_authPages(std::move(authPages)), m_home(std::move(home)),
      m_host(new CrossFadeHost(300, this))
{
    setObjectName(QStringLiteral("appRootShell"));
}

// The card and the busy layer are made when first shown: most starts show neither, and the
// window would otherwise lay both out before it can appear.
FirstSyncLayer& AppRootShell::syncLayer()
{
    if (!m_sync) {
        m_sync = new FirstSyncLayer(this);
        connect(m_sync, &FirstSyncLayer::logoutRequested, this, &AppRootShell::logoutRequested);
        connect(m_sync, &FirstSyncLayer::retryRequested, this, &AppRootShell::syncRetryRequested);
    }
    return *m_sync;
}

BusyLayer& AppRootShell::busyLayerMade()
{
    if (!m_busy)
        m_busy = new BusyLayer(this);
    return *m_busy;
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
    // The flow's message belongs to the state it arrived with: the same state drawn again (a busy
    // flag, a synchronisation step) does not show it again, while an attempt that ended does.
    const bool freshMessage = !view.busy &&
        (!sameContent || m_view.busy || m_view.authScreen != view.authScreen || m_view.authMessage != view.authMessage);
    m_view = view;
    m_rendered = true;
    if (!sameContent) {
        m_host->setCurrent(makeContent(view));
    } else if (SplashView* current = splash()) {
        current->setStatus(view.splash);
    }
    for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
        if (auto* toasts = qobject_cast<MessageStack*>(w)) {
            toasts->setBarless(view.content == RootView::Content::auth);
            break;
        }
    }
    if (AuthShell* auth = authShell())
        auth->show(view.authScreen, freshMessage ? view.authMessage : std::nullopt);
    bool revealed = !sameContent;
    if (view.firstSync) {
        syncLayer().setView(*view.firstSync);
        m_sync->show();
    } else if (m_sync) {
        // The card shows only until an account's first synchronisation is done: it is not kept
        // for the rest of the run.
        releaseLater(m_sync);
        revealed = true;
    }
    if (view.busy)
        busyLayerMade().show();
    else if (m_busy)
        m_busy->hide();
    placeLayers();
    if (revealed) {
        // What was focused went with the screen it was on (the sign-in form, the card), and Qt
        // passed the focus to whatever came next, a container that shows none. Later, once
        // the new screen's rows have shown.
        QTimer::singleShot(0, this, &AppRootShell::focusFirstControl);
    }
}

void AppRootShell::focusFirstControl()
{
    QWidget* content = m_host->current();
    if (!content || !content->isVisible() || (m_sync && m_sync->isVisible()) || (m_busy && m_busy->isVisible())) {
        return;
    }
    QWidget* focused = QApplication::focusWidget();
    if (focused && focused != this && !isAncestorOf(focused)) {
        return;
    }
    if (focused && content->isAncestorOf(focused) && focused->isVisible() && (focused->focusPolicy() & Qt::TabFocus)) {
        return;
    }
    if (QWidget* first = FocusChain::firstTabStop(content)) {
        first->setFocus(Qt::TabFocusReason);
    }
}

QWidget* AppRootShell::makeContent(const RootView& view)
{
    // Made inside the host: a finished tree moved under the window afterwards would be polished
    // a second time, widget by widget.
    switch (view.content) {
    case RootView::Content::auth:
        return new AuthShell(m_authPages, m_host);
    case RootView::Content::home:
        return m_home(m_host);
    case RootView::Content::splash:
        break;
    }
    auto* splashView = new SplashView(appLocalizations(), m_host);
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
    // The busy layer lies above the card.
    for (QWidget* layer : {static_cast<QWidget*>(m_sync), static_cast<QWidget*>(m_busy)}) {
        if (layer) {
            layer->setGeometry(rect());
            layer->raise();
        }
    }
}

}  // namespace veskar
