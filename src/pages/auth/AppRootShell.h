#pragma once

#include "pages/auth/AuthShell.h"
#include "pages/auth/RootView.h"
#include "widgets/Themed.h"

#include <QWidget>

#include <functional>

namespace veskar {

class BusyLayer;
class CrossFadeHost;
class FirstSyncLayer;
class SplashView;

/// The application's first screen: the start-up screen, the signed-out screens or the home
/// page, cross-fading between them, with the first-synchronisation card and the busy layer
/// above. It shows a RootView; what the user asks of it comes out as signals.
class AppRootShell : public Themed<QWidget> {
    Q_OBJECT
public:
    /// Makes the home page inside `parent`, the shell's content host.
    using HomeFactory = std::function<QWidget*(QWidget* parent)>;

    AppRootShell(AuthShell::PageFactory authPages, HomeFactory home, QWidget* parent = nullptr);

    void render(const RootView& view);
    const RootView& view() const { return m_view; }
    CrossFadeHost* host() const { return m_host; }
    SplashView* splash() const;
    AuthShell* authShell() const;
    /// The home page while it is the content.
    QWidget* home() const;
    /// The first-synchronisation card and the busy layer; none before they were first shown.
    FirstSyncLayer* firstSyncLayer() const { return m_sync; }
    BusyLayer* busyLayer() const { return m_busy; }

signals:
    /// Retry on a failed start-up.
    void retryRequested();
    /// Logout on the first-synchronisation card.
    void logoutRequested();
    /// Retry on the first-synchronisation card.
    void syncRetryRequested();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* makeContent(const RootView& view);
    void placeLayers();
    /// Puts the focus on the first control Tab reaches in what is shown, unless it is on one
    /// there already (or elsewhere, outside the shell).
    void focusFirstControl();
    FirstSyncLayer& syncLayer();
    BusyLayer& busyLayerMade();

    AuthShell::PageFactory m_authPages;
    HomeFactory m_home;
    RootView m_view;
    bool m_rendered = false;
    CrossFadeHost* m_host;
    FirstSyncLayer* m_sync = nullptr;
    BusyLayer* m_busy = nullptr;
};

}  // namespace veskar
