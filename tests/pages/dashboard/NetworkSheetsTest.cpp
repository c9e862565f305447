/*
 * Builds the settings sheets of two dashboard cards without the dashboard itself and works their
 * rows. Rows are found by object name, activated, and the result is read from the shared state
 * providers. The options dialog is replaced by a host that returns whatever the test stored in it,
 * so no window opens.
 */
#include "DashboardWorld.h"
#include "fakes/FakeScreenServices.h"
#include "pages/dashboard/SystemProxyCard.h"
#include "pages/dashboard/TunCard.h"
#include "pages/settings/core/CoreSettingsContext.h"
#include "widgets/ListItemHost.h"
#include "widgets/OpenRow.h"
#include "widgets/OptionsRow.h"
#include "widgets/RadioRow.h"
#include "widgets/SwitchRow.h"

#include <gtest/gtest.h>

#include <memory>

namespace veskar {
namespace {

// The stack dialog answers with a fixed choice.
class StackHost : public ListItemHost {
public:
    std::optional<QVariant> answer;
    QCoro::Task<std::optional<QString>> showInputDialog(InputRequest) override { co_return std::nullopt; }
    QCoro::Task<std::optional<QVariant>> showOptionsDialog(OptionsRequest) override
    {
        // The coroutine ends without suspending, so the result is ready when the call returns and
        // the test needs no wait.
        co_return std::optional<QVariant>(answer);
    }
    ViewMode viewMode() const override { return ViewMode::desktop; }
    void openContainer(QWidget*, const PageRequest&) override { }
    void showExtendPage(const PageRequest&) override { }
};

class NetworkSheetsTest : public ::testing::Test, public DashboardWorld {
protected:
    // Members are built in declaration order after the bases, so the world, the services and the
    // host exist before the settings object that refers to them; the context gets its address
    // last.
    NetworkSheetsTest() { context.coreSettings = &coreSettings; }

    FakeScreenServices services;
    StackHost host;
    CoreSettingsContext coreSettings{services, *f.providers, CoreSettingsDefaults{}, &host};
};

TEST_F(NetworkSheetsTest, TheSystemProxySheetHoldsTheSwitchAndTheBypassList)
{
    std::unique_ptr<QWidget> body(SystemProxyCard::settingsBody(context));
    auto* proxy = body->findChild<SwitchRow*>(QStringLiteral("systemProxyRow"));
    ASSERT_NE(proxy, nullptr);
    EXPECT_NE(body->findChild<OpenRow*>(QStringLiteral("bypassDomainRow")), nullptr);
    // The old value is read first, so the check holds whatever the default is.
    const bool before = f.providers->networkSetting.value().systemProxy;
    proxy->activate();
    EXPECT_EQ(f.providers->networkSetting.value().systemProxy, !before);
}

TEST_F(NetworkSheetsTest, TheTunSheetChoosesTheStackInItsDialog)
{
    std::unique_ptr<QWidget> body(TunCard::settingsBody(context));
    EXPECT_NE(body->findChild<SwitchRow*>(QStringLiteral("tunRow")), nullptr);
    // The stack choices are not laid out in the sheet itself; one row leads to them.
    EXPECT_TRUE(body->findChildren<RadioRow*>().isEmpty());
    auto* stack = body->findChild<OptionsRow*>(QStringLiteral("tunStackRow"));
    ASSERT_NE(stack, nullptr);
    host.answer = QVariant(QStringLiteral("gvisor"));
    stack->activate();
    EXPECT_EQ(f.providers->patchClashConfig.value().tun.stack, TunStack::gvisor);
    // An empty answer acts as a dialog closed without a choice, which must leave the earlier
    // gvisor in place.
    host.answer.reset();
    stack->activate();
    EXPECT_EQ(f.providers->patchClashConfig.value().tun.stack, TunStack::gvisor);
}

}  // namespace
}  // namespace veskar
