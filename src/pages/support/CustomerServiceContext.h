#pragma once

#include "pages/support/ChatPages.h"
#include "pages/support/ChatWebView.h"
#include "panel/RemoteConfig.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>

namespace veskar {

class Scheduler;
class ScreenServices;

/// Where the chat pages load their vendor's script from and under which origin, and the salt of
/// the client identifier.
struct ChatSettings {
    QString crispScriptUrl;
    QString crispOrigin;
    QString chatraScriptUrl;
    QString chatraOrigin;
    QString clientIdSalt;
    /// How long a chat page waits for its script before it reports the chat loaded anyway.
    std::chrono::milliseconds loadFallback = ChatPages::kLoadFallback;

    /// This build's.
    static ChatSettings built();
};

/// What the customer-service page asks of the application.
class CustomerServiceSource {
public:
    virtual ~CustomerServiceSource() = default;
    /// The remote configuration (fetched once, then reused); failures are thrown.
    virtual QCoro::Task<RemoteConfig> remoteConfig() = 0;
    /// Drops the kept configuration, so the next ask fetches it again.
    virtual void discardRemoteConfig() = 0;
    virtual QString appVersion() const = 0;
    virtual QString appBuild() const = 0;
};

/// Makes the chat's web views; both throw (with the reason shown to the user) when the chat
/// module cannot be loaded.
struct ChatViewMaker {
    std::function<QObject*(bool cache, QObject* parent)> makeProfile;
    std::function<ChatWebView*(QObject* profile, const ChatWebViewPage& chatPage, const ChatWebView::Events& events,
        QWidget* parent)>
        makeView;

    /// The web views of the chat module beside the program, loaded on first use.
    static ChatViewMaker fromModule();

    /// Whether the web engine would refuse to start and end the whole program with it: it does
    /// so on Linux when the program runs as root with the engine's sandbox on.
    static bool engineRefusesToStart(bool root, bool sandboxSwitchedOff, const QString& engineFlags);
};

/// What the customer-service page reads and calls; everything here outlives the page.
struct CustomerServiceContext {
    /// Opens the chat's web links.
    ScreenServices& services;
    CustomerServiceSource& source;
    ChatViewMaker views;
    Scheduler& scheduler;
    ChatSettings settings;
    /// The first automatic reload's pause after a failed load; the n-th waits n times as long.
    std::chrono::milliseconds retryUnit{1000};
};

}  // namespace veskar
