/*
 * Runs the chat component in a real web engine against a development panel process that serves the
 * vendors' scripts; the tests are compiled only where VESKAR_DEV_PANEL_PROGRAM is defined. Each
 * test starts its own panel, sets through /control/chat how the script answers, opens a chat with
 * openChat and polls the loading state with waitUntil. ChatWorld supplies only the services and
 * the configuration source here: the view maker and the scheduler are the real ones, so delays
 * pass in real time. The script mode has to be set before the load that is meant to meet it.
 */
#include "ChatWorld.h"
#include "pages/support/ChatComponent.h"
#include "pages/support/ChatPages.h"
#include "support/AwaitTask.h"
#include "support/DevPanelProcess.h"

#include <QElapsedTimer>
#include <QPushButton>

#include <gtest/gtest.h>

#include <csignal>

namespace veskar {
namespace {

#ifdef VESKAR_DEV_PANEL_PROGRAM

using namespace std::chrono_literals;

// The real web engine over the development panel's chat script. As root and offscreen the
// engine runs without its sandbox; the automatic reloads come after 100, 200 and 300 ms here.
class ChatWebEngineTest : public ::testing::Test {
protected:
    // The engine reads these variables when it starts, so they are set once, before the first test
    // of the suite makes a view.
    static void SetUpTestSuite()
    {
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox --disable-gpu");
    }

    // The page's own report that its script has loaded; the fallback report comes only after
    // `loadFallback`.
    std::unique_ptr<ChatComponent> openChat(test::DevPanelProcess& panel, CustomerServiceContext& context,
        bool crisp = false, std::chrono::milliseconds loadFallback = ChatPages::kLoadFallback)
    {
        // The panel's address serves both as the page's base URL and as the script's host, so page
        // and script share one origin.
        const QString origin = panel.text("chat");
        ChatComponent::Page page;
        if (crisp) {
            // The plan's value holds a closing script tag on purpose. Put into the page unescaped,
            // it would end the script early and the load would not be reported.
            page.chatPage = {ChatPages::buildCrispWebHtml(QStringLiteral("user@example.com"), QStringLiteral("user"),
                                 {{QStringLiteral("Plan"), QStringLiteral("</script> plan")}}, std::nullopt,
                                 QStringLiteral("dev-site"), origin + QStringLiteral("/chat/crisp.js"), loadFallback),
                QUrl(origin)};
        } else {
            page.chatPage = {ChatPages::buildChatraWebHtml(QStringLiteral("dev-site"), std::nullopt, {},
                                 origin + QStringLiteral("/chat/chatra.js"), loadFallback),
                QUrl(origin)};
        }
        // Crisp keeps a cache and Chatra does not, the same choice CustomerServicePageTest expects
        // of the page.
        page.cache = crisp;
        auto chat = std::make_unique<ChatComponent>(context, std::move(page));
        chat->resize(600, 500);
        chat->show();
        return chat;
    }

    // Waits up to 30 s for a render process to exist, because its id is not positive until then.
    // SIGKILL cannot be caught, so the engine sees a true crash. Returns false when no process
    // appeared or the signal could not be sent.
    bool killRenderer(ChatComponent& chat)
    {
        qint64 pid = 0;
        waitUntil([&] { return (pid = chat.view()->renderProcessId()) > 0; }, 30000);
        return pid > 0 && ::kill(static_cast<pid_t>(pid), SIGKILL) == 0;
    }
};

TEST_F(ChatWebEngineTest, LoadsFromThePanelAndReloadsAfterCrashesUntilRetry)
{
    test::DevPanelProcess panel(QStringLiteral(VESKAR_DEV_PANEL_PROGRAM), QStringLiteral(VESKAR_DEV_PANEL_SEED), {});
    ASSERT_TRUE(panel.isReady());
    ChatWorld world;
    // The last value is the step between reloads: the n-th automatic reload comes n times 100 ms
    // after its error.
    CustomerServiceContext context{world.services, world.source, ChatViewMaker::fromModule(), QtScheduler::instance(),
        ChatWorld::settings(), 100ms};
    std::unique_ptr<ChatComponent> chat = openChat(panel, context);
    ASSERT_TRUE(waitUntil([&] { return chat->loading().state() == ChatLoading::State::loaded; }, 60000))
        << chat->errorPanelText().toStdString();
    EXPECT_FALSE(chat->showsCover());
    EXPECT_GE(panel.control(QStringLiteral("/control/state")).at("endpoints").value("config", 0), 1);

    // The script now never answers, so no reload ends in a load and every crash counts.
    panel.control(QStringLiteral("/control/chat"), Json{{"mode", "never"}});
    QElapsedTimer clock;
    QList<qint64> reloads;
    for (int crash = 1; crash <= 4; ++crash) {
        ASSERT_TRUE(killRenderer(*chat)) << crash;
        ASSERT_TRUE(waitUntil([&] { return chat->loading().state() == ChatLoading::State::error; }, 30000)) << crash;
        EXPECT_EQ(chat->errorPanelText(), QStringLiteral("WebView render process crashed, please retry"));
        // The clock starts only once the wait has noticed the error, slightly after the reload was
        // scheduled. The measured time can therefore fall a little short of the true delay, which
        // is why 20 ms are allowed below: at least 80, 180 and 280 ms.
        clock.start();
        if (crash < 4) {
            ASSERT_TRUE(waitUntil([&] { return chat->loading().state() == ChatLoading::State::loading; }, 30000));
            reloads.append(clock.elapsed());
        }
    }
    ASSERT_EQ(reloads.size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_GE(reloads[i], 100 * (i + 1) - 20) << i;
    }
    // No fourth reload: the panel stays until Retry, which makes a new view.
    waitUntil([] { return false; }, 600);
    // The condition above is never true, so that wait simply lets 600 ms pass, longer than the 400
    // ms a fourth step would take.
    EXPECT_EQ(chat->loading().state(), ChatLoading::State::error);
    EXPECT_TRUE(chat->showsErrorPanel());
    // Still the first view: the three automatic reloads reused it even though its render process
    // had been killed.
    EXPECT_EQ(chat->viewsMade(), 1);
    // The script must answer again before the click, since the new view starts loading at once.
    panel.control(QStringLiteral("/control/chat"), Json{{"mode", "normal"}});
    chat->retryButton()->click();
    EXPECT_EQ(chat->viewsMade(), 2);
    ASSERT_TRUE(waitUntil([&] { return chat->loading().state() == ChatLoading::State::loaded; }, 60000));
}

// The cover lifts on the page's own report that the vendor's script is there. The fallback is
// put far beyond the wait, so a lifted cover can only come from that report; a script that never
// answers still lifts it once the (here short) fallback has passed.
TEST_F(ChatWebEngineTest, TheCoverLiftsWhenTheScriptHasLoadedAndAtTheFallbackWhenItNeverAnswers)
{
    test::DevPanelProcess panel(QStringLiteral(VESKAR_DEV_PANEL_PROGRAM), QStringLiteral(VESKAR_DEV_PANEL_SEED), {});
    ASSERT_TRUE(panel.isReady());
    ChatWorld world;
    CustomerServiceContext context{world.services, world.source, ChatViewMaker::fromModule(), QtScheduler::instance(),
        ChatWorld::settings(), 100ms};
    for (const bool crisp : {false, true}) {
        SCOPED_TRACE(crisp ? "crisp" : "chatra");
        panel.control(QStringLiteral("/control/chat"), Json{{"mode", "normal"}});
        std::unique_ptr<ChatComponent> loaded = openChat(panel, context, crisp, std::chrono::hours(1));
        EXPECT_TRUE(loaded->showsCover());
        // Waits for the end of loading rather than for success, so a failure stops the wait at
        // once and its text is printed by the next check.
        ASSERT_TRUE(waitUntil([&] { return loaded->loading().state() != ChatLoading::State::loading; }, 60000));
        EXPECT_EQ(loaded->loading().state(), ChatLoading::State::loaded) << loaded->errorPanelText().toStdString();
        EXPECT_FALSE(loaded->showsCover());
        // The first chat is gone before the panel changes its mode, so the new mode meets only the
        // second one.
        loaded.reset();

        panel.control(QStringLiteral("/control/chat"), Json{{"mode", "never"}});
        std::unique_ptr<ChatComponent> waiting = openChat(panel, context, crisp, 300ms);
        ASSERT_TRUE(waitUntil([&] { return waiting->loading().state() != ChatLoading::State::loading; }, 60000));
        EXPECT_EQ(waiting->loading().state(), ChatLoading::State::loaded) << waiting->errorPanelText().toStdString();
        EXPECT_FALSE(waiting->showsCover());
    }
}

TEST_F(ChatWebEngineTest, AScriptThatCannotBeFetchedShowsItsFailure)
{
    test::DevPanelProcess panel(QStringLiteral(VESKAR_DEV_PANEL_PROGRAM), QStringLiteral(VESKAR_DEV_PANEL_SEED), {});
    ASSERT_TRUE(panel.isReady());
    panel.control(QStringLiteral("/control/chat"), Json{{"mode", "fail"}});
    ChatWorld world;
    CustomerServiceContext context{world.services, world.source, ChatViewMaker::fromModule(), QtScheduler::instance(),
        ChatWorld::settings(), 100ms};
    std::unique_ptr<ChatComponent> chat = openChat(panel, context);
    // No events run between this wait and the text check, so the reload due 100 ms after the error
    // cannot slip in between.
    ASSERT_TRUE(waitUntil([&] { return chat->loading().state() == ChatLoading::State::error; }, 60000));
    EXPECT_EQ(chat->errorPanelText(), QStringLiteral("Chatra script load failed"));
}

#endif

}  // namespace
}  // namespace veskar
