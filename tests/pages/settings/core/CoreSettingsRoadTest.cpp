/*
 * Follows a reset from the network page through the providers and the controller to the
 * updateConfig message that a scripted core receives. The test advances the clock by hand, so the
 * delay before sending can be measured to the millisecond.
 */
#include "control/ControllerFixture.h"
#include "fakes/FakeScreenServices.h"
#include "pages/settings/core/CoreGroupPage.h"
#include "pages/settings/core/CoreSettingsContext.h"
#include "proxycore/ClashManager.h"
#include "proxycore/ClashMessage.h"
#include "widgets/IconButton.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace veskar {
namespace {

// The road from a page to the core, over the real controller and a scripted core.
class CoreSettingsRoadTest : public ::testing::Test, public ControllerFixture {
protected:
    CoreSettingsRoadTest() : messages(scheduler.clock()), relay(core, messages, controller)
    {
        controller.mountEventRelay(relay);
    }
    // The destructor's body runs before the members and the fixture base are destroyed, so the
    // relay is unmounted while the controller still exists.
    ~CoreSettingsRoadTest() override { relay.unmount(); }

    // Declared before the relay, which is constructed with it.
    ClashMessage messages;
    ClashManager relay;
    FakeScreenServices services;
    CoreSettingsContext context{services, *providers, CoreSettingsDefaults{}};
};

TEST_F(CoreSettingsRoadTest, ANetworkResetTurnsTunOffInTheCoreAboutADebounceLater)
{
    setTun(true);
    advance(700ms);
    ASSERT_TRUE(waitUntil([&] { return transport.count("updateConfig") == 1; }));
    EXPECT_TRUE(transport.lastPayload("updateConfig")["config"]["tun"]["enable"].get<bool>());

    CoreGroupPage page(CoreSettingsRules::Page::network, context);
    services.answer = true;
    page.resetButton()->click();
    EXPECT_FALSE(providers->patchClashConfig.value().tun.enable);
    // The change is sent 600 ms after the click: nothing new at 599, the second message at 599 +
    // 1.
    advance(599ms);
    EXPECT_EQ(transport.count("updateConfig"), 1);
    advance(1ms);
    ASSERT_TRUE(waitUntil([&] { return transport.count("updateConfig") == 2; }));
    EXPECT_FALSE(transport.lastPayload("updateConfig")["config"]["tun"]["enable"].get<bool>());

    // A second reset finds the defaults in place and sends nothing.
    page.resetButton()->click();
    advance(2s);
    EXPECT_EQ(transport.count("updateConfig"), 2);
}

}  // namespace
}  // namespace veskar
