// The chat module (VeskarChatView): the web engine behind the customer-service chat, kept out
// of the program until a chat first opens.

#include "pages/support/ChatWebView.h"

#include <QFile>
#include <QPointer>
#include <QVBoxLayout>
#include <QWebChannel>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineView>

namespace veskar {

namespace {

// The page reaches the program through this object only: two calls, nothing else.
class ChatBridge : public QObject {
    Q_OBJECT
public:
    // Keeps a reference, not a copy: the events have to outlive the bridge, which EngineChatView's
    // destructor sees to.
    explicit ChatBridge(const ChatWebView::Events& events, QObject* parent) : QObject(parent), m_events(events) { }

    Q_INVOKABLE void onLoad()
    {
        if (m_events.onLoad) {
            m_events.onLoad();
        }
    }
    Q_INVOKABLE void onError(const QVariant& message)
    {
        if (m_events.onError) {
            // The script sends null when the page gave no argument, and that arrives here as
            // nullopt. An empty string is still a text and is passed on as one.
            m_events.onError(message.isValid() && !message.isNull() ? std::optional(message.toString()) : std::nullopt);
        }
    }

private:
    const ChatWebView::Events& m_events;
};

// Runs before the page's own script: the web channel's client and a small bridge that queues
// the page's calls until the channel is up.
QString bridgeScript()
{
    QFile client(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
    QString script;
    if (client.open(QIODevice::ReadOnly)) {
        script = QString::fromUtf8(client.readAll());
    }
    // A call made before the channel is up, say onLoad, is stored as a name and argument pair.
    // When the channel connects, target is set first, because send() uses it, and then the queue
    // is replayed in the order of the calls. Names other than the two known ones are dropped at
    // the entrance. The arg() below applies to this literal alone, so percent signs in the client
    // library read above are left as they are.
    script += QStringLiteral(
        "\n(function () {\n"
        "  var queue = [], target = null;\n"
        "  function send(name, arg) {\n"
        "    if (name === 'onLoad') { target.onLoad(); } else { target.onError(arg === undefined ? null : arg); }\n"
        "  }\n"
        "  window.%1 = {call: function (name, arg) {\n"
        "    if (name !== 'onLoad' && name !== 'onError') { return; }\n"
        "    if (target) { send(name, arg); } else { queue.push([name, arg]); }\n"
        "  }};\n"
        "  new QWebChannel(qt.webChannelTransport, function (channel) {\n"
        "    target = channel.objects.chat;\n"
        "    queue.forEach(function (c) { send(c[0], c[1]); }); queue = [];\n"
        "  });\n"
        "})();\n")
                  .arg(QString::fromLatin1(chatmodule::kBridgeName));
    return script;
}

QString featureName(QWebEnginePage::Feature feature)
{
    switch (feature) {
    case QWebEnginePage::MediaAudioCapture:
        return QStringLiteral("microphone");
    case QWebEnginePage::MediaVideoCapture:
        return QStringLiteral("camera");
    case QWebEnginePage::MediaAudioVideoCapture:
        return QStringLiteral("camera, microphone");
    case QWebEnginePage::Notifications:
        return QStringLiteral("notifications");
    // An empty name makes the permission handler refuse the feature without asking; geolocation,
    // for one, ends here.
    default:
        return {};
    }
}

class ChatPage : public QWebEnginePage {
public:
    ChatPage(QWebEngineProfile* profile, const ChatWebView::Events& events, QObject* parent)
        : QWebEnginePage(profile, parent), m_events(events)
    { }

protected:
    // The chat page comes from its text; a link the user follows opens in the browser (web
    // links only), never inside the view.
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override
    {
        // Returning false cancels the load in the view even when no openLink handler is set. Other
        // main-frame loads, such as the one setHtml() starts, and navigation in subframes go to
        // the base class.
        if (isMainFrame && type == NavigationTypeLinkClicked) {
            if (m_events.openLink) {
                m_events.openLink(url);
            }
            return false;
        }
        return QWebEnginePage::acceptNavigationRequest(url, type, isMainFrame);
    }
    // A new window is not opened: its first address goes to the browser instead.
    QWebEnginePage* createWindow(WebWindowType) override
    {
        // The engine loads the new window's address into this page, which is never shown and
        // serves only to learn that address. It deletes itself through deleteLater() because it is
        // still inside its own signal, and as a child of this page it goes with it if no address
        // ever comes.
        auto* catcher = new QWebEnginePage(profile(), this);
        QObject::connect(catcher, &QWebEnginePage::urlChanged, catcher, [this, catcher](const QUrl& url) {
            if (m_events.openLink && !url.isEmpty()) {
                m_events.openLink(url);
            }
            catcher->deleteLater();
        });
        return catcher;
    }

private:
    const ChatWebView::Events& m_events;
};

// Owns the events and the widget tree that refers to them: the page is a child of the view, the
// channel of the page and the bridge of the channel. Deleting the view therefore takes down
// everything that holds a reference to m_events.
class EngineChatView final : public ChatWebView {
public:
    EngineChatView(QWebEngineProfile* profile, const ChatWebViewPage& chatPage, ChatWebView::Events events,
        QWidget* parent)
        : m_events(std::move(events)), m_view(new QWebEngineView(parent))
    {
        m_view->setObjectName(QStringLiteral("chatWebView"));
        // Takes the member, not the parameter: events has been moved from, and it ends with the
        // constructor while the page keeps its reference.
        auto* page = new ChatPage(profile, m_events, m_view);
        auto* channel = new QWebChannel(page);
        channel->registerObject(QStringLiteral("chat"), new ChatBridge(m_events, channel));
        page->setWebChannel(channel);
        QWebEngineScript bridge;
        bridge.setName(QStringLiteral("veskar-chat-bridge"));
        bridge.setSourceCode(bridgeScript());
        bridge.setInjectionPoint(QWebEngineScript::DocumentCreation);
        // The page's own script runs in the main world; in an isolated one it could not see the
        // bridge object on window.
        bridge.setWorldId(QWebEngineScript::MainWorld);
        bridge.setRunsOnSubFrames(false);
        page->scripts().insert(bridge);
        QWebEngineSettings* settings = page->settings();
        settings->setAttribute(QWebEngineSettings::JavascriptEnabled, true);
        settings->setAttribute(QWebEngineSettings::LocalStorageEnabled, true);
        settings->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, false);
        // Stops scripts from opening windows without a user action; a link that asks for a new
        // window still reaches createWindow().
        settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
        settings->setAttribute(QWebEngineSettings::ShowScrollBars, true);
        QObject::connect(page, &QWebEnginePage::loadingChanged, m_view, [this](const QWebEngineLoadingInfo& info) {
            // A new load clears the crash mark, so a failure after a reload is reported again.
            if (info.status() == QWebEngineLoadingInfo::LoadStartedStatus) {
                m_crashed = false;
            }
            // A crashed page also ends its load as failed; the crash alone is the error.
            if (info.status() != QWebEngineLoadingInfo::LoadFailedStatus || m_crashed) {
                return;
            }
            // A failure that carries an HTTP status, such as 404, goes to httpError with that
            // code; others, such as a host that cannot be found, go to loadError with the text
            // only.
            if (info.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain) {
                if (m_events.httpError) {
                    m_events.httpError(true, info.errorCode(), info.errorString());
                }
            } else if (m_events.loadError) {
                m_events.loadError(true, info.errorString());
            }
        });
        QObject::connect(page, &QWebEnginePage::renderProcessTerminated, m_view,
            [this](QWebEnginePage::RenderProcessTerminationStatus status, int) {
                if (status == QWebEnginePage::NormalTerminationStatus) {
                    return;
                }
                // Set before the handler is called, so the failed load that belongs to the crash
                // is ignored and the crash is reported once.
                m_crashed = true;
                if (m_events.renderProcessGone) {
                    m_events.renderProcessGone();
                }
            });
        QObject::connect(page, &QWebEnginePage::featurePermissionRequested, m_view,
            [page, this](const QUrl& origin, QWebEnginePage::Feature feature) {
                const QString name = featureName(feature);
                // Answered at once when there is nothing to ask or nobody to ask, so the request
                // is not left pending.
                if (name.isEmpty() || !m_events.askPermission) {
                    page->setFeaturePermission(origin, feature, QWebEnginePage::PermissionDeniedByUser);
                    return;
                }
                // The answer may come long after the request, when the page is already gone; the
                // callback then does nothing.
                QPointer<QWebEnginePage> guard(page);
                m_events.askPermission(name, [guard, origin, feature](bool granted) {
                    if (guard) {
                        guard->setFeaturePermission(origin, feature,
                            granted ? QWebEnginePage::PermissionGrantedByUser : QWebEnginePage::PermissionDeniedByUser);
                    }
                });
            });
        m_view->setPage(page);
        // Comes last: the bridge script, the channel and the handlers have to be in place before
        // the first load starts. The base address is what relative links in the HTML resolve
        // against.
        page->setHtml(chatPage.html, chatPage.baseUrl);
    }

    // Runs before the members are destroyed, so the page and bridge go while m_events still
    // exists. If the parent widget has deleted the view already, the QPointer is null and the
    // delete does nothing.
    ~EngineChatView() override { delete m_view.data(); }

    QWidget* widget() override { return m_view; }
    bool reload() override
    {
        // The parent can delete the view while this object lives on; false tells the caller that
        // no reload was started.
        if (!m_view) {
            return false;
        }
        m_view->page()->triggerAction(QWebEnginePage::Reload);
        return true;
    }
    qint64 renderProcessId() const override { return m_view ? m_view->page()->renderProcessPid() : 0; }

private:
    ChatWebView::Events m_events;
    QPointer<QWebEngineView> m_view;
    bool m_crashed = false;
};

}  // namespace

}  // namespace veskar

extern "C" {

// C linkage keeps the name unmangled, so it can be looked up in the loaded module. The profile has
// to outlive the views made with it, because their pages use it.
VESKAR_MODULE_EXPORT QObject* veskarChatMakeProfile(bool cache, QObject* parent)
{
    // Off the record: the chat keeps nothing on disk between runs.
    auto* profile = new QWebEngineProfile(parent);
    profile->setHttpCacheType(cache ? QWebEngineProfile::MemoryHttpCache : QWebEngineProfile::NoCache);
    profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    return profile;
}

VESKAR_MODULE_EXPORT veskar::ChatWebView* veskarChatMakeView(QObject* profile, const veskar::ChatWebViewPage* chatPage,
    const veskar::ChatWebView::Events* events, QWidget* parent)
{
    // Gives null for a null pointer as well as for an object that is no web engine profile. The
    // events are copied into the view and the chat page is read only during construction, so
    // neither has to outlive this call.
    auto* engineProfile = qobject_cast<QWebEngineProfile*>(profile);
    if (!engineProfile || !chatPage || !events) {
        return nullptr;
    }
    return new veskar::EngineChatView(engineProfile, *chatPage, *events, parent);
}
}

#include "ChatModule.moc"
