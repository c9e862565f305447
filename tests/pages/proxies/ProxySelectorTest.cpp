#include "pages/dashboard/ProxySelector.h"
#include "ProxiesWorld.h"
#include "pages/dashboard/ProxiesSheet.h"
#include "pages/dashboard/SheetStatusBar.h"
#include "pages/proxies/ProxiesTabFragment.h"
#include "panel/SubscriptionStatusNotifier.h"
#include "widgets/CommonCard.h"
#include "widgets/IconButton.h"
#include "widgets/Route.h"
#include "widgets/Snackbar.h"

#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace veskar {
namespace {

using namespace Qt::StringLiterals;

class ProxySelectorTest : public ::testing::Test, public ProxiesWorld {
protected:
    ScopedTheme scoped{instantRoutes()};
    SubscriptionStatusNotifier status;
    QList<int> pages;

    ProxySelector* open(NavigatorWindow& host)
    {
        ProxySelector::Services s;
        s.proxies = services();
        s.status = &status;
        s.toPage = [this](int index) {
            pages.append(index);
        };
        auto* selector = new ProxySelector(s);
        host.navigator.setRootPage(selector);
        QCoreApplication::processEvents();
        return selector;
    }

    Snackbar* snackbar(NavigatorWindow& host) { return host.navigator.findChild<Snackbar*>(); }
};

TEST_F(ProxySelectorTest, WithoutGroupsTheCardSaysSoAndATapOnlyTellsIt)
{
    NavigatorWindow host(new QWidget);
    ProxySelector* selector = open(host);
    EXPECT_EQ(selector->mainLineText(), u"No nodes available"_s);
    EXPECT_FALSE(selector->findChild<QLabel*>(u"proxySelectorDelay"_s)->isVisible());
    selector->card()->click();
    QCoreApplication::processEvents();
    ASSERT_NE(snackbar(host), nullptr);
    EXPECT_EQ(snackbar(host)->text(), u"No nodes available"_s);
    EXPECT_FALSE(snackbar(host)->isError());
    EXPECT_EQ(selector->sheetRoute(), nullptr);
}

TEST_F(ProxySelectorTest, TheMainGroupsNodeAndDelayShowAndATapOpensTheSelection)
{
    setGroups({group(u"Proxy"_s, {u"HK"_s, u"JP"_s}), group(u"Streaming-Global"_s, {u"JP"_s, u"HK"_s})});
    controller.updateCurrentSelectedMap(u"Streaming-Global"_s, u"HK"_s);
    controller.setDelay(Delay{u"HK"_s, providers->appSetting.value().testUrl, 500});
    NavigatorWindow host(new QWidget);
    ProxySelector* selector = open(host);
    EXPECT_EQ(selector->mainGroupName(), u"Streaming-Global"_s);
    EXPECT_EQ(selector->mainLineText(), u"HK"_s);
    auto* badge = selector->findChild<QLabel*>(u"proxySelectorDelay"_s);
    EXPECT_TRUE(badge->isVisible());
    EXPECT_EQ(badge->text(), u"150ms"_s);

    setCurrentGroupName(u"Proxy"_s);
    selector->card()->click();
    QCoreApplication::processEvents();
    ASSERT_NE(selector->sheetRoute(), nullptr);
    auto* sheet = qobject_cast<ProxiesSheet*>(selector->sheetRoute()->content());
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(ProxySelector::rememberedGroupName(), u"Proxy"_s);
    EXPECT_EQ(sheet->tabs()->currentIndex(), 0);

    // The latency test measures every member of the current group, built-ins included.
    awaitTask(sheet->testLatency());
    EXPECT_EQ(measured, (QStringList{u"HK"_s, u"JP"_s}));
    EXPECT_EQ(sheet->statusBar()->text(), u"Node test completed"_s);

    sheet->findChild<IconButton*>(u"closeSheetButton"_s)->click();
    QCoreApplication::processEvents();
    EXPECT_TRUE(!selector->sheetRoute() || !selector->sheetRoute()->isOpen());
}

TEST_F(ProxySelectorTest, ADeniedSubscriptionDimsTheCardAndOffersItsRecovery)
{
    setGroups({group(u"Proxy"_s, {u"HK"_s})});
    NavigatorWindow host(new QWidget);
    ProxySelector* selector = open(host);
    SubscriptionStatus expired = SubscriptionStatus::denied(SubscriptionDenialReason::expired);
    expired.message = u"Your plan expired on 1 March"_s;
    status.set(expired);
    QCoreApplication::processEvents();
    EXPECT_EQ(selector->mainLineText(), u"Your plan expired on 1 March"_s);
    auto* recovery = selector->findChild<IconButton*>(u"proxySelectorRecovery"_s);
    EXPECT_TRUE(recovery->isVisible());
    EXPECT_EQ(recovery->toolTip(), u"Renew subscription"_s);

    selector->card()->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(selector->sheetRoute(), nullptr);
    ASSERT_NE(snackbar(host), nullptr);
    EXPECT_TRUE(snackbar(host)->isError());
    EXPECT_EQ(snackbar(host)->text(), u"Your plan expired on 1 March"_s);
    EXPECT_EQ(snackbar(host)->actionLabel(), u"Renew subscription"_s);

    // Without a plan (id 0) renewing goes to the plan list; this home page has none.
    snackbar(host)->trigger();
    EXPECT_TRUE(pages.isEmpty());

    SubscriptionStatus exhausted = SubscriptionStatus::denied(SubscriptionDenialReason::trafficExhausted);
    exhausted.message.reset();
    status.set(exhausted);
    QCoreApplication::processEvents();
    EXPECT_EQ(selector->mainLineText(), u"Invalid subscription"_s);
    EXPECT_EQ(recovery->toolTip(), u"Buy Reset Package"_s);
}

}  // namespace
}  // namespace veskar
