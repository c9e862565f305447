/*
 * Runs the node card in a real window over the store and fake actions of ProxiesWorld. A test sets
 * groups, delays or the subscription status, lets the event loop run, and then reads the card's
 * text, its child controls, the snackbar and the sheet's route. After a click, events are
 * processed before the outcome is read. The fake dashboard records the plan pages that are asked
 * for, and the language test adds a real update notifier with a canned download.
 */
#include "pages/dashboard/ProxySelector.h"
#include "ProxiesWorld.h"
#include "fakes/FakeAccountHost.h"
#include "fakes/FakeClock.h"
#include "l10n/AppLocalizations.h"
#include "l10n/LocaleRecord.h"
#include "pages/dashboard/FakeDashboard.h"
#include "pages/dashboard/ProxiesSheet.h"
#include "pages/dashboard/SheetStatusBar.h"
#include "pages/proxies/ProxiesTabFragment.h"
#include "panel/SubscribeInfoNotifier.h"
#include "panel/SubscriptionStatusNotifier.h"
#include "panel/SubscriptionUpdateNotifier.h"
#include "support/AwaitTask.h"
#include "widgets/CommonCard.h"
#include "widgets/IconButton.h"
#include "widgets/Route.h"
#include "widgets/Snackbar.h"

#include <QBoxLayout>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace veskar {
namespace {

using namespace Qt::StringLiterals;

// The card gets the address of status and works on this same dashboard. As fixture members both
// outlive the window, which each test builds on its stack.
class ProxySelectorTest : public ::testing::Test, public ProxiesWorld {
protected:
    ScopedTheme scoped{instantRoutes()};
    SubscriptionStatusNotifier status;
    FakeDashboard dashboard;

    // The card takes the place of the blank page the window was made with. Only status is
    // connected; the test that needs the update notifier builds its services itself.
    ProxySelector* open(NavigatorWindow& host)
    {
        ProxySelector::Services s(context(), dashboard);
        s.status = &status;
        auto* selector = new ProxySelector(s);
        host.navigator.setRootPage(selector);
        QCoreApplication::processEvents();
        return selector;
    }

    // Searches anew on each call, so it sees a snackbar made since the last one and gives nullptr
    // while there is none.
    Snackbar* snackbar(NavigatorWindow& host) { return host.navigator.findChild<Snackbar*>(); }
};

TEST_F(ProxySelectorTest, WithoutGroupsTheCardSaysSoAndATapOnlyTellsIt)
{
    NavigatorWindow host(new QWidget);
    ProxySelector* selector = open(host);
    EXPECT_EQ(selector->mainLineText(), u"No nodes available"_s);
    const auto* badge = selector->findChild<QLabel*>(u"proxySelectorDelay"_s);
    // The badge is made the first time it shows, so here it may not exist at all; missing and
    // hidden both pass.
    EXPECT_TRUE(!badge || !badge->isVisible());
    selector->card()->click();
    QCoreApplication::processEvents();
    ASSERT_NE(snackbar(host), nullptr);
    EXPECT_EQ(snackbar(host)->text(), u"No nodes available"_s);
    EXPECT_FALSE(snackbar(host)->isError());
    EXPECT_EQ(selector->sheetRoute(), nullptr);
}

TEST_F(ProxySelectorTest, TheMainGroupsNodeAndDelayShowAndATapOpensTheSelection)
{
    // Both groups hold the same nodes in opposite order, so the order of the measured names tells
    // further down which group was tested: HK, JP is the order of Proxy.
    setGroups({group(u"Proxy"_s, {u"HK"_s, u"JP"_s}), group(u"Streaming-Global"_s, {u"JP"_s, u"HK"_s})});
    // The fake stores the choice under the group's name in the current profile. ProxiesWorld has
    // set that profile; without one the call would change nothing.
    actions.updateCurrentSelectedMap(u"Streaming-Global"_s, u"HK"_s);
    setDelay(u"HK"_s, 500);
    NavigatorWindow host(new QWidget);
    ProxySelector* selector = open(host);
    EXPECT_EQ(selector->mainGroupName(), u"Streaming-Global"_s);
    EXPECT_EQ(selector->mainLineText(), u"HK"_s);
    auto* badge = selector->findChild<QLabel*>(u"proxySelectorDelay"_s);
    EXPECT_TRUE(badge->isVisible());
    // The badge does not print the stored number as it is: a delay of 500 reads 150ms.
    EXPECT_EQ(badge->text(), u"150ms"_s);

    // The card shows the main group, but the sheet opens on the group recorded in the profile.
    // Recording Proxy makes the two differ, so tab 0 proves which one was used.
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
    EXPECT_EQ(actions.measured, (QStringList{u"HK"_s, u"JP"_s}));
    EXPECT_EQ(sheet->statusBar()->text(), u"Node test completed"_s);

    sheet->findChild<IconButton*>(u"closeSheetButton"_s)->click();
    QCoreApplication::processEvents();
    // The selector may forget the closed route or keep it, so a null pointer and a route that is
    // no longer open both pass.
    EXPECT_TRUE(!selector->sheetRoute() || !selector->sheetRoute()->isOpen());
}

TEST_F(ProxySelectorTest, ADeniedSubscriptionDimsTheCardAndOffersItsRecovery)
{
    setGroups({group(u"Proxy"_s, {u"HK"_s})});
    NavigatorWindow host(new QWidget);
    ProxySelector* selector = open(host);
    SubscriptionStatus expired = SubscriptionStatus::denied(SubscriptionDenialReason::expired);
    expired.message = u"Your plan expired on 1 March"_s;
    // Set once the card is on screen, so the card has to follow the notifier; reading the status
    // when it is built would not be enough.
    status.set(expired);
    QCoreApplication::processEvents();
    EXPECT_EQ(selector->mainLineText(), u"Your plan expired on 1 March"_s);
    auto* recovery = selector->findChild<IconButton*>(u"proxySelectorRecovery"_s);
    EXPECT_TRUE(recovery->isVisible());
    EXPECT_EQ(recovery->toolTip(), u"Renew subscription"_s);

    selector->card()->click();
    QCoreApplication::processEvents();
    // The group is there, yet a denied subscription keeps the sheet shut and answers with an error
    // snackbar.
    EXPECT_EQ(selector->sheetRoute(), nullptr);
    ASSERT_NE(snackbar(host), nullptr);
    EXPECT_TRUE(snackbar(host)->isError());
    EXPECT_EQ(snackbar(host)->text(), u"Your plan expired on 1 March"_s);
    EXPECT_EQ(snackbar(host)->actionLabel(), u"Renew subscription"_s);

    // Without a plan (id 0) renewing goes to the plan list.
    snackbar(host)->trigger();
    EXPECT_EQ(dashboard.plansOpenings, 1);
    EXPECT_TRUE(dashboard.planDetails.isEmpty());

    // Without a message the card falls back to a fixed text. The recovery pointer found earlier is
    // read again, so the same button has to change its tooltip with the reason of the denial.
    SubscriptionStatus exhausted = SubscriptionStatus::denied(SubscriptionDenialReason::trafficExhausted);
    exhausted.message.reset();
    status.set(exhausted);
    QCoreApplication::processEvents();
    EXPECT_EQ(selector->mainLineText(), u"Invalid subscription"_s);
    EXPECT_EQ(recovery->toolTip(), u"Buy Reset Package"_s);
}

// A refusal the card keeps (the store refused a profile that is not UTF-8) is kept by its
// catalogue key, so after a change of language it reads in the new language.
TEST_F(ProxySelectorTest, AKeptRefusalFollowsAChangeOfLanguage)
{
    // The order of these locals matters: clock, host and subscribe info come before the notifier
    // that points to them, and the window comes after it. They are destroyed in reverse, so each
    // user goes before what it uses.
    FakeClock clock;
    FakeAccountHost host;
    host.saveRefusalKey = u"failureProfileNotUtf8"_s;
    SubscribeInfo info = SubscribeInfo::empty();
    info.subscribeUrl = u"https://panel.example/subscribe?token=t"_s;
    info.planId = 1;
    info.hasResolvedPlanId = true;
    // The expiry is in seconds and the clock in milliseconds, hence the division; 86400 seconds
    // puts the expiry one day ahead of the fake clock.
    info.expiredAt = clock.nowMs() / 1000 + 86400;
    info.transferEnable = 1000;
    SubscribeInfoNotifier subscribeInfo(
        [&info](bool) -> QCoro::Task<SubscribeResponse> { co_return SubscribeResponse{info}; }, clock);
    SubscriptionUpdateNotifier::Services syncServices;
    syncServices.host = &host;
    syncServices.subscribeInfo = &subscribeInfo;
    syncServices.status = &status;
    syncServices.clock = &clock;
    syncServices.download = [](const QString&, std::shared_ptr<CancelToken>, bool) -> QCoro::Task<HttpResponse> {
        HttpResponse latin1;
        latin1.statusCode = 200;
        latin1.data.kind = ResponseData::Kind::bytes;
        // The byte E9 is an accented letter in Latin-1. In UTF-8 it would open a three-byte
        // sequence, but a newline follows, so the text is not valid UTF-8.
        latin1.data.bytes = QByteArray("name: Caf\xE9\n");
        co_return latin1;
    };
    SubscriptionUpdateNotifier sync(syncServices);

    NavigatorWindow shown(new QWidget);
    ProxySelector::Services s(context(), dashboard);
    s.status = &status;
    s.sync = &sync;
    auto* selector = new ProxySelector(s);
    shown.navigator.setRootPage(selector);
    awaitTask(sync.syncManagedSubscription(false, true, true));
    QCoreApplication::processEvents();
    ASSERT_EQ(sync.value().phase, SubscriptionUpdatePhase::failed);
    EXPECT_EQ(selector->mainLineText(), u"The profile is not valid UTF-8 text"_s);

    AppLocalizations::load(LocaleRecord{u"fa"_s, std::nullopt, std::nullopt});
    // Loading a catalogue does not repaint the card; the event tells it to read its texts again.
    // sendEvent delivers at once and does not take ownership, so one event on the stack serves
    // both changes.
    QEvent change(QEvent::LanguageChange);
    QCoreApplication::sendEvent(selector, &change);
    EXPECT_EQ(selector->mainLineText(), u"پروفایل متن UTF-8 معتبری نیست"_s);
    // Checks the way back, and leaves English loaded for the tests that run later in the same
    // process.
    AppLocalizations::load(LocaleRecord{u"en"_s, std::nullopt, std::nullopt});
    QCoreApplication::sendEvent(selector, &change);
    EXPECT_EQ(selector->mainLineText(), u"The profile is not valid UTF-8 text"_s);
}

// The delay badge and the recovery button are made the first time they show: in the theme of
// that moment, and in their place in the row whichever of them came first.
TEST_F(ProxySelectorTest, StatusControlsMadeLaterTakeTheCurrentThemeAndTheirPlace)
{
    setGroups({group(u"Proxy"_s, {u"HK"_s})});
    actions.updateCurrentSelectedMap(u"Proxy"_s, u"HK"_s);
    NavigatorWindow host(new QWidget);
    ProxySelector* selector = open(host);
    // Installed after the card is built, so a control that took its look from the card's first
    // theme would show the wrong font below.
    const ScopedTheme later(Theme::make(kTealSeed, Brightness::dark).withTokens(instantRoutes().tokens()));

    // The recovery button is made first although the badge stands before it in the row. Appending
    // each control as it is made would give the wrong order.
    status.set(SubscriptionStatus::denied(SubscriptionDenialReason::expired));
    QCoreApplication::processEvents();
    auto* recovery = selector->findChild<IconButton*>(u"proxySelectorRecovery"_s);
    ASSERT_NE(recovery, nullptr);
    EXPECT_TRUE(recovery->isVisible());

    // Allowing the subscription again hides the recovery button but does not delete it; the
    // pointer is still used for the checks below.
    status.set(SubscriptionStatus::allowedStatus());
    setDelay(u"HK"_s, 300);
    QCoreApplication::processEvents();
    auto* badge = selector->findChild<QLabel*>(u"proxySelectorDelay"_s);
    ASSERT_NE(badge, nullptr);
    EXPECT_TRUE(badge->isVisible());
    EXPECT_FALSE(recovery->isVisible());
    EXPECT_EQ(badge->font(), theme().font(theme().textTheme().labelSmall));
    auto* row = qobject_cast<QBoxLayout*>(badge->parentWidget()->layout());
    ASSERT_NE(row, nullptr);
    EXPECT_LT(row->indexOf(badge), row->indexOf(recovery)) << "the badge comes before the trailing control";
    EXPECT_LT(row->indexOf(recovery), row->indexOf(selector->findChild<QWidget*>(u"proxySelectorChevron"_s)));
}

}  // namespace
}  // namespace veskar
