/*
 * Opens the customer-service page in a test window and checks which body it shows, what page its
 * web view receives and how it reacts to the view's events. The fixture's world carries all the
 * state: a test fills in the configuration first, openPage then shows the page and settles it, and
 * the test goes on to play the web page's calls through lastView()->events. Automatic reloads run
 * on the fake scheduler, so they happen only when a test advances it.
 */
#include "pages/support/CustomerServicePage.h"
#include "ChatWorld.h"
#include "pages/support/ChatComponent.h"
#include "pages/support/SupportRules.h"

#include <QPushButton>

#include <gtest/gtest.h>

namespace veskar {
namespace {

using namespace std::chrono_literals;

class CustomerServicePageTest : public ::testing::Test {
protected:
    // The configuration is fetched while the world settles, so everything the source should answer
    // has to be set before this call. The page is handed to the window as its root.
    CustomerServicePage* openPage(std::optional<UserInfo> user = std::nullopt)
    {
        auto* page = new CustomerServicePage(world.chat, std::move(user), std::nullopt);
        world.window.setRootPage(page);
        world.window.show();
        world.settle();
        return page;
    }
    ChatWorld world;
};

TEST_F(CustomerServicePageTest, ChatraPageWithoutCacheUnderItsOrigin)
{
    world.source.config.chatra = QStringLiteral(" site-1 ");
    // Both vendors are named to show that Chatra wins. Its id is also trimmed: " site-1 " arrives
    // in the page as "site-1".
    world.source.config.crisp = QStringLiteral("other");
    UserInfo user;
    user.email = QStringLiteral("A@B.c");
    CustomerServicePage* page = openPage(user);
    EXPECT_EQ(page->bodyName(), QStringLiteral("chat"));
    ASSERT_NE(world.lastView(), nullptr);
    EXPECT_EQ(world.profiles, QList<bool>{false});
    EXPECT_EQ(world.lastView()->chatPage.baseUrl, QUrl(QStringLiteral("https://chatra.example")));
    EXPECT_TRUE(world.lastView()->chatPage.html.contains(QStringLiteral("window.ChatraID = \"site-1\"")));
    EXPECT_TRUE(world.lastView()->chatPage.html.contains(QStringLiteral("window.ChatraSetup.clientId = \"") +
        buildSaltedMd5ClientId(QStringLiteral("a@b.c"), QStringLiteral("veskar_chat"))));
    EXPECT_TRUE(world.lastView()->chatPage.html.contains(QStringLiteral("https://chatra.example/chatra.js")));
}

TEST_F(CustomerServicePageTest, CrispPageWithoutAUserIsUserWithNoToken)
{
    world.source.config.crisp = QStringLiteral("web-1");
    CustomerServicePage* page = openPage();
    EXPECT_EQ(page->bodyName(), QStringLiteral("chat"));
    // One profile was made, and with a cache, unlike the Chatra case above.
    EXPECT_EQ(world.profiles, QList<bool>{true});
    const QString html = world.lastView()->chatPage.html;
    EXPECT_TRUE(html.contains(QStringLiteral("var nickname = \"User\"")));
    EXPECT_TRUE(html.contains(QStringLiteral("var email = \"\"")));
    EXPECT_TRUE(html.contains(QStringLiteral("window.CRISP_TOKEN_ID = null")));
}

TEST_F(CustomerServicePageTest, NoServiceNamedIsNoError)
{
    CustomerServicePage* page = openPage();
    // An empty configuration is a valid answer, so the page shows neither an error nor a chat, and
    // no web view is made.
    EXPECT_EQ(page->bodyName(), QStringLiteral("none"));
    EXPECT_TRUE(world.views.isEmpty());
}

TEST_F(CustomerServicePageTest, AFailedConfigurationOffersRetry)
{
    world.source.configFailure = QStringLiteral("Exception: no route");
    CustomerServicePage* page = openPage();
    EXPECT_EQ(page->bodyName(), QStringLiteral("error"));
    EXPECT_EQ(page->errorText(), QStringLiteral("Loading failed: Exception: no route"));
    // The failure is cleared before the click, because Retry fetches the configuration again.
    world.source.configFailure.reset();
    world.source.config.crisp = QStringLiteral("web-1");
    page->retryButton()->click();
    world.settle();
    // Retry drops the kept configuration once before it asks again.
    EXPECT_EQ(world.source.discards, 1);
    EXPECT_EQ(page->bodyName(), QStringLiteral("chat"));
}

TEST_F(CustomerServicePageTest, ChatCoverLiftsOnLoadAndErrorsShowThePanel)
{
    world.source.config.crisp = QStringLiteral("web-1");
    CustomerServicePage* page = openPage();
    ChatComponent* chat = page->chat();
    ASSERT_NE(chat, nullptr);
    EXPECT_TRUE(chat->showsCover());
    EXPECT_FALSE(chat->showsErrorPanel());
    // Ends any fade before the load, so the cover seen fading below does so because of the load.
    chat->finishCoverFade();
    world.lastView()->events.onLoad();
    // This turns false as soon as the fade begins, while the cover widget itself stays visible
    // until the fade ends.
    EXPECT_FALSE(chat->showsCover());
    // The cover fades out: taps reach the chat at once, and it is gone once the fade ends.
    auto* cover = chat->findChild<QWidget*>(QStringLiteral("chatCover"));
    ASSERT_NE(cover, nullptr);
    EXPECT_FALSE(cover->isHidden());
    EXPECT_TRUE(cover->testAttribute(Qt::WA_TransparentForMouseEvents));
    chat->finishCoverFade();
    EXPECT_TRUE(cover->isHidden());
    world.lastView()->events.onError(QStringLiteral("Crisp script load failed"));
    EXPECT_TRUE(chat->showsErrorPanel());
    EXPECT_EQ(chat->errorPanelText(), QStringLiteral("Crisp script load failed"));
    // The context was given no delay of its own, so the first reload comes after one second. It
    // reloads the same view and brings the cover back.
    world.scheduler.advance(1000ms);
    EXPECT_EQ(world.lastView()->reloads, 1);
    EXPECT_TRUE(chat->showsCover());
    chat->retryButton()->click();
    // Retry does not reload the view it has: it makes a second one.
    EXPECT_EQ(world.views.size(), 2);
}

TEST_F(CustomerServicePageTest, ChatLinksOpenOnlyWebLinksAndDevicesAreAsked)
{
    world.source.config.crisp = QStringLiteral("web-1");
    openPage();
    FakeChatView* view = world.lastView();
    // The file link is dropped without a message, so the launcher's list below holds the web link
    // alone.
    view->events.openLink(QUrl(QStringLiteral("file:///etc/passwd")));
    view->events.openLink(QUrl(QStringLiteral("https://example.com/help")));
    EXPECT_EQ(world.services.launcher.launched, QList<QUrl>{QUrl(QStringLiteral("https://example.com/help"))});
    // Left empty until the callback runs, so the last check tells a refusal from an answer that
    // did not come.
    std::optional<bool> answer;
    world.services.answer = false;
    view->events.askPermission(QStringLiteral("camera"), [&answer](bool granted) { answer = granted; });
    world.settle();
    EXPECT_EQ(world.services.questions,
        QStringList{appLocalizations().tip() + u" | " + SupportRules::permissionQuestion(QStringLiteral("camera"))});
    EXPECT_EQ(answer, false);
}

TEST_F(CustomerServicePageTest, AMissingChatModuleIsNamed)
{
    // Has to be set before the page opens. The maker then throws, and its message ends up in the
    // error panel instead of leaving the page.
    world.moduleMissing = true;
    world.source.config.crisp = QStringLiteral("web-1");
    CustomerServicePage* page = openPage();
    ChatComponent* chat = page->chat();
    ASSERT_NE(chat, nullptr);
    EXPECT_TRUE(chat->showsErrorPanel());
    EXPECT_TRUE(chat->errorPanelText().contains(QStringLiteral("VeskarChatView")));
    EXPECT_FALSE(chat->showsCover());
}

}  // namespace
}  // namespace veskar
