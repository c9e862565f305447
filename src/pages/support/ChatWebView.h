#pragma once

// What the program and the chat module (VeskarChatView, which holds the web engine) agree on.
// The module is loaded the first time a chat opens, so the web engine is neither loaded nor
// relocated while no chat has been shown.

#include "base/ModuleExport.h"

#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class QObject;
class QWidget;

namespace veskar {

/// A page's origin and text, and whether its profile keeps a cache.
struct ChatWebViewPage {
    QString html;
    QUrl baseUrl;
};

/// One web view of a chat, made by the module. It loads the page from its text, hands the
/// page's `onLoad` and `onError` calls and its failures to the events, opens no new window, and
/// leaves every link to `openLink` (which opens only web links).
class ChatWebView {
public:
    struct Events {
        std::function<void()> onLoad;
        std::function<void(std::optional<QString> message)> onError;
        std::function<void(bool mainFrame, QString description)> loadError;
        std::function<void(bool mainFrame, int status, QString reason)> httpError;
        std::function<void()> renderProcessGone;
        std::function<void(QUrl url)> openLink;
        /// Asks whether the page may use the named devices; `answer` may come later.
        std::function<void(QString resources, std::function<void(bool granted)> answer)> askPermission;
    };

    /// Deletes the view's widget too.
    virtual ~ChatWebView() = default;
    /// The view's widget, for the caller to place.
    virtual QWidget* widget() = 0;
    /// Loads the page again; false when that could not start.
    virtual bool reload() = 0;
    /// The process rendering the page now, 0 when none.
    virtual qint64 renderProcessId() const = 0;
};

}  // namespace veskar

extern "C" {
/// A profile for the web views of one chat component (a child of `parent`); without a cache
/// when `cache` is false.
typedef QObject* (*VeskarChatMakeProfile)(bool cache, QObject* parent);
/// A web view over `profile` showing `chatPage`; the widget is a child of `parent`.
typedef veskar::ChatWebView* (*VeskarChatMakeView)(QObject* profile, const veskar::ChatWebViewPage* chatPage,
    const veskar::ChatWebView::Events* events, QWidget* parent);
}

namespace veskar::chatmodule {

inline constexpr char kFileBaseName[] = "VeskarChatView";
inline constexpr char kMakeProfile[] = "veskarChatMakeProfile";
inline constexpr char kMakeView[] = "veskarChatMakeView";
/// The name under which the view's bridge is reachable from the page (`window.<name>.call`).
inline constexpr char kBridgeName[] = "veskarChatBridge";

}  // namespace veskar::chatmodule
