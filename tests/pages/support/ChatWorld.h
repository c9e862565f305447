#pragma once

#include "SupportWorld.h"
#include "pages/support/CustomerServiceContext.h"

#include <QLabel>

#include <stdexcept>

namespace veskar {

/// The application as the customer-service page sees it: a remote configuration (or a failure),
/// a version, and the user's answer to device questions.
class FakeCustomerServiceSource final : public CustomerServiceSource {
public:
    // Being a coroutine, it hands the thrown error to whoever awaits the task, not to the code
    // that merely calls it. Failing fetches are counted too.
    QCoro::Task<RemoteConfig> remoteConfig() override
    {
        ++fetches;
        const std::optional<QString> failure = configFailure;
        const RemoteConfig answer = config;
        if (failure) {
            throw PanelError(*failure);
        }
        co_return answer;
    }
    void discardRemoteConfig() override { ++discards; }
    QString appVersion() const override { return QStringLiteral("1.2.3"); }
    QString appBuild() const override { return QStringLiteral("45"); }

    RemoteConfig config;
    std::optional<QString> configFailure;
    int fetches = 0;
    int discards = 0;
};

/// A web view that only records what it was given; the test plays the page's calls.
class FakeChatView final : public ChatWebView {
public:
    FakeChatView(ChatWebViewPage given, ChatWebView::Events calls, QWidget* parent)
        : chatPage(std::move(given)), events(std::move(calls)), label(new QLabel(QStringLiteral("chat"), parent))
    { }
    // Deleting the label also takes it out of its parent, so the parent does not delete it again.
    ~FakeChatView() override { delete label; }
    QWidget* widget() override { return label; }
    bool reload() override
    {
        ++reloads;
        return reloadWorks;
    }
    qint64 renderProcessId() const override { return 1; }

    ChatWebViewPage chatPage;
    ChatWebView::Events events;
    QLabel* label;
    int reloads = 0;
    bool reloadWorks = true;
};

/// The customer-service page's surroundings with fake web views (or a missing module).
struct ChatWorld : SupportWorld {
    // The context is built from the source, which is declared before it and so already exists. The
    // maker's functions hold only this world's address and look at its fields when they are
    // called.
    ChatWorld() : chat{services, source, maker(), scheduler, settings()} { }

    static ChatSettings settings()
    {
        return ChatSettings{QStringLiteral("https://crisp.example/l.js"), QStringLiteral("https://crisp.example"),
            QStringLiteral("https://chatra.example/chatra.js"), QStringLiteral("https://chatra.example"),
            QStringLiteral("veskar_chat")};
    }
    ChatViewMaker maker()
    {
        ChatViewMaker m;
        m.makeProfile = [this](bool cache, QObject* parent) -> QObject* {
            // Read at each call, so a test can still set it after the world has been built, as
            // long as the page is not open yet.
            if (moduleMissing) {
                throw std::runtime_error("the chat component VeskarChatView is missing");
            }
            profiles.append(cache);
            return new QObject(parent);
        };
        m.makeView = [this](QObject*, const ChatWebViewPage& chatPage, const ChatWebView::Events& events,
                         QWidget* parent) -> ChatWebView* {
            auto* view = new FakeChatView(chatPage, events, parent);
            // The caller gets the view and the list only remembers its address. After a retry, use
            // the older entries for counting alone.
            views.append(view);
            return view;
        };
        return m;
    }
    FakeChatView* lastView() const { return views.isEmpty() ? nullptr : views.last(); }

    FakeCustomerServiceSource source;
    QList<bool> profiles;
    QList<FakeChatView*> views;
    bool moduleMissing = false;
    CustomerServiceContext chat;
};

}  // namespace veskar
