/*
 * Drives the dashboard cards, the start button, the banner and the whole page through a
 * DashboardWorld. The world supplies the context the widgets are built from and records what they
 * ask for. Tests change a provider or click a control, then compare the shown state with the
 * stored settings and the recorded calls. Fetches and status changes finish later, so those tests
 * wait on a signal or a condition before reading results. The world is declared before the widgets
 * built on it and so outlives them, and tests that load another language load English again at
 * their end.
 */
#include "DashboardWorld.h"
#include "pages/dashboard/CarouselBanner.h"
#include "pages/dashboard/DashboardLayout.h"
#include "pages/dashboard/DashboardPage.h"
#include "pages/dashboard/IntranetIpCard.h"
#include "pages/dashboard/LanProxyCard.h"
#include "pages/dashboard/OutboundModeCard.h"
#include "pages/dashboard/StartButton.h"
#include "pages/dashboard/SystemProxyCard.h"
#include "pages/dashboard/TrafficUsageCard.h"
#include "pages/dashboard/TunCard.h"
#include "pages/dashboard/UserSubscriptionCard.h"
#include "widgets/DonutChart.h"
#include "widgets/GridItem.h"
#include "widgets/ListItem.h"
#include "widgets/RadioRow.h"
#include "widgets/Snackbar.h"
#include "widgets/SuperGrid.h"
#include "widgets/Switch.h"
#include "widgets/SwitchRow.h"
#include "widgets/ThemeHost.h"

#include <QPointer>
#include <QSignalSpy>

#include <QTest>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdlib>

#include <gtest/gtest.h>

namespace veskar {
namespace {

class StartButtonTest : public ::testing::Test {
protected:
    DashboardWorld w;
};

TEST_F(StartButtonTest, AbsentUntilReadyWithAProfileAnAppliedConfigurationAndNoDenial)
{
    // Built before the world is ready, so the checks below also show that the button follows later
    // changes.
    StartButton button(w.context);
    EXPECT_FALSE(button.isAvailable());
    w.makeReady();
    EXPECT_TRUE(button.isAvailable());
    w.subscriptionStatus.set(SubscriptionStatus::denied(SubscriptionDenialReason::expired));
    EXPECT_FALSE(button.isAvailable());
    // Clicked while a denial is in force: the button must not pass the press on.
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_TRUE(w.statusCalls.empty());
}

// The icon leads the text: its light disc is at the left end, or at the right end when the page
// reads right to left.
TEST_F(StartButtonTest, TheIconLeadsFromTheReadingEdge)
{
    w.makeReady();
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        StartButton button(w.context);
        button.setLayoutDirection(direction);
        button.resize(button.sizeHint());
        const QImage picture = button.grab().toImage();
        // Inside the disc beside the icon, and the same place mirrored.
        const int holder = picture.height() - 8;
        const int y = picture.height() / 2;
        const int nearLeft = 4 + holder / 2 + holder * 35 / 100;
        const int nearRight = picture.width() - 1 - nearLeft;
        const int left = qGray(picture.pixel(nearLeft, y));
        const int right = qGray(picture.pixel(nearRight, y));
        // Compares the two places with each other, so no exact colour is assumed.
        if (direction == Qt::LeftToRight) {
            EXPECT_GT(left, right);
        } else {
            EXPECT_GT(right, left);
        }
    }
}

TEST_F(StartButtonTest, APressStartsAndTurnsTheSystemProxyOnAndTheNextStops)
{
    w.makeReady();
    StartButton button(w.context);
    button.resize(button.sizeHint());
    QSignalSpy settled(&button, &StartButton::switchSettled);
    button.click();
    // wait() returns false if the signal came before it was called, so the count is checked as
    // well.
    ASSERT_TRUE(settled.wait(2000) || settled.count() == 1);
    EXPECT_EQ(w.statusCalls, std::vector<bool>{true});
    EXPECT_TRUE(button.shownRunning());
    EXPECT_TRUE(w.f.providers->networkSetting.value().systemProxy);
    EXPECT_EQ(button.shownText(), QStringLiteral("00:00:00"));
    // The run time is in milliseconds: 3'723 seconds are one hour, two minutes and three seconds.
    w.f.providers->runTime.set(3'723'000);
    EXPECT_EQ(button.shownText(), QStringLiteral("01:02:03"));
    button.click();
    ASSERT_TRUE(waitUntil([&] { return settled.count() == 2; }));
    EXPECT_EQ(w.statusCalls, (std::vector<bool>{true, false}));
    EXPECT_FALSE(button.shownRunning());
    EXPECT_FALSE(w.f.providers->networkSetting.value().systemProxy);
    EXPECT_EQ(button.shownText(), QStringLiteral("Open Connect"));
}

TEST_F(StartButtonTest, APressWithNoProfileChosenSaysWhyAndStartsNothing)
{
    w.makeReady();
    // Ready in every other respect, so the missing profile is the one reason for the refusal.
    w.f.providers->currentProfileId.set(std::nullopt);
    // The button needs a window around it here, because the message appears as a child of that
    // window.
    QWidget window;
    auto* button = new StartButton(w.context, &window);
    window.show();
    button->click();
    QCoreApplication::processEvents();
    EXPECT_TRUE(w.statusCalls.empty());
    EXPECT_FALSE(button->shownRunning());
    auto* bar = window.findChild<Snackbar*>();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->text(), QStringLiteral("No profile, Please add a profile"));
}

TEST_F(StartButtonTest, AFailedStartShowsStoppedAgainAndTheNextPressWorks)
{
    w.makeReady();
    w.failStatus = true;
    StartButton button(w.context);
    QSignalSpy settled(&button, &StartButton::switchSettled);
    button.click();
    ASSERT_TRUE(waitUntil([&] { return settled.count() == 1; }));
    EXPECT_FALSE(button.shownRunning());
    w.failStatus = false;
    button.click();
    ASSERT_TRUE(waitUntil([&] { return settled.count() == 2; }));
    // The failed attempt was asked for too, and the second press asks to start again rather than
    // to stop.
    EXPECT_EQ(w.statusCalls, (std::vector<bool>{true, true}));
    EXPECT_TRUE(button.shownRunning());
}

TEST_F(StartButtonTest, ARunStoppedFromTheTrayShowsAfterTheNextFrame)
{
    w.makeReady();
    w.f.providers->runTime.set(5000);
    StartButton button(w.context);
    EXPECT_TRUE(button.shownRunning());
    w.f.providers->runTime.set(std::nullopt);
    // The change is not shown at once; the button still reads as running until the event loop has
    // moved on.
    EXPECT_TRUE(button.shownRunning());
    ASSERT_TRUE(waitUntil([&] { return !button.shownRunning(); }));
}

TEST(OutboundModeCardTest, DirectSelectsNoRowAndARowAsksForItsMode)
{
    DashboardWorld w;
    w.changeMode(Mode::direct);
    // Drops the entry that the set-up itself may have recorded, so the list holds just what the
    // card asks for.
    w.modes.clear();
    OutboundModeCard card(w.context);
    EXPECT_FALSE(card.row(Mode::rule)->isSelected());
    EXPECT_FALSE(card.row(Mode::global)->isSelected());
    card.row(Mode::rule)->activate();
    EXPECT_EQ(w.modes, std::vector<Mode>{Mode::rule});
    EXPECT_TRUE(card.row(Mode::rule)->isSelected());
    card.row(Mode::rule)->activate();  // the chosen mode again asks again
    EXPECT_EQ(w.modes, (std::vector<Mode>{Mode::rule, Mode::rule}));
    // Direct has no row of its own, which is why nothing was selected at the start.
    EXPECT_EQ(card.row(Mode::direct), nullptr);
}

// The three quick switches: each shows one setting, follows changes made elsewhere, writes only
// that field when moved, and leaves it alone when the card is pressed beside the switch.
struct QuickSwitchCase {
    // Also used as the suffix of the generated test name, so it has to be unique and made of
    // letters, digits or underscores.
    const char* name;
    std::function<SwitchCard*(const DashboardContext&)> make;
    std::function<bool(StateProviders&)> read;
    // Writes through the provider, not the card, as another part of the program would.
    std::function<void(StateProviders&, bool)> setElsewhere;
    /// A neighbouring setting the switch must keep: set before, checked after.
    std::function<void(StateProviders&)> setNeighbour;
    std::function<bool(StateProviders&)> neighbourKept;
    // Saves expected after one move of the switch. Changes made through the providers add none.
    int saves;
};

class QuickSwitchTest : public ::testing::TestWithParam<QuickSwitchCase> { };

TEST_P(QuickSwitchTest, ShowsFollowsAndWritesItsOneSetting)
{
    const QuickSwitchCase& c = GetParam();
    DashboardWorld w;
    StateProviders& p = *w.f.providers;
    // Both settings are in place before the card exists, so the first check covers the value it
    // starts with. The later change to false covers following.
    c.setNeighbour(p);
    c.setElsewhere(p, true);
    std::unique_ptr<SwitchCard> card(c.make(w.context));
    EXPECT_TRUE(card->shownValue());
    c.setElsewhere(p, false);
    EXPECT_FALSE(card->shownValue());

    card->switchControl()->click();
    EXPECT_TRUE(c.read(p));
    EXPECT_TRUE(card->shownValue());
    // The neighbour is part of the same stored object as the switched field. A card that wrote
    // back an old or default copy would lose it.
    EXPECT_TRUE(c.neighbourKept(p));
    EXPECT_EQ(w.saves, c.saves);

    // A press beside the switch opens the card's sheet and changes nothing.
    QTest::mouseClick(card.get(), Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_TRUE(c.read(p));
    EXPECT_EQ(w.saves, c.saves);
}

// Each case pairs a switch with a neighbour in the same object: the stack beside the TUN flag, the
// bypass list beside the system proxy, and the port beside LAN access. Moving the LAN switch is
// expected to save once, the other two not at all.
INSTANTIATE_TEST_SUITE_P(Cards, QuickSwitchTest,
    ::testing::Values(QuickSwitchCase{"Tun", [](const DashboardContext& x) -> SwitchCard* { return new TunCard(x); },
                          [](StateProviders& p) { return p.patchClashConfig.value().tun.enable; },
                          [](StateProviders& p, bool on) {
                              // The update function receives the present configuration and returns
                              // a changed copy, so every field not named here carries over.
                              p.patchClashConfig.update([on](const ClashConfig& c) -> std::optional<ClashConfig> {
                                  ClashConfig next = c;
                                  next.tun.enable = on;
                                  return next;
                              });
                          },
                          [](StateProviders& p) {
                              p.patchClashConfig.update([](const ClashConfig& c) -> std::optional<ClashConfig> {
                                  ClashConfig next = c;
                                  next.tun.stack = TunStack::system;
                                  return next;
                              });
                          },
                          [](StateProviders& p) { return p.patchClashConfig.value().tun.stack == TunStack::system; },
                          0},
        QuickSwitchCase{"SystemProxy", [](const DashboardContext& x) -> SwitchCard* { return new SystemProxyCard(x); },
            [](StateProviders& p) { return p.networkSetting.value().systemProxy; },
            [](StateProviders& p, bool on) {
                NetworkProps next = p.networkSetting.value();
                next.systemProxy = on;
                p.networkSetting.set(next);
            },
            [](StateProviders& p) {
                NetworkProps next = p.networkSetting.value();
                next.bypassDomain = QStringList{QStringLiteral("intranet.example")};
                p.networkSetting.set(next);
            },
            [](StateProviders& p) {
                return p.networkSetting.value().bypassDomain == QStringList{QStringLiteral("intranet.example")};
            },
            0},
        QuickSwitchCase{"Lan", [](const DashboardContext& x) -> SwitchCard* { return new LanProxyCard(x); },
            [](StateProviders& p) { return p.patchClashConfig.value().allowLan; },
            [](StateProviders& p, bool on) {
                p.patchClashConfig.update([on](const ClashConfig& c) -> std::optional<ClashConfig> {
                    ClashConfig next = c;
                    next.allowLan = on;
                    return next;
                });
            },
            [](StateProviders& p) {
                p.patchClashConfig.update([](const ClashConfig& c) -> std::optional<ClashConfig> {
                    ClashConfig next = c;
                    // Has to differ from the port in place before, or a card that reset the
                    // configuration would go unnoticed.
                    next.mixedPort = 17890;
                    return next;
                });
            },
            [](StateProviders& p) { return p.patchClashConfig.value().mixedPort == 17890; }, 1}),
    [](const ::testing::TestParamInfo<QuickSwitchCase>& param) { return std::string(param.param.name); });

TEST(LanProxyCardTest, DetailsFollowTheAddressAndThePort)
{
    DashboardWorld w;
    // The address has three states: no value while it is being looked up, an empty string when
    // there is no network, and otherwise the address. The endpoint can be shown in the last state
    // alone.
    w.f.providers->localIp.assign(std::nullopt);
    std::unique_ptr<QWidget> body(LanProxyCard::detailsBody(w.context));
    // Looks a row up by its object name on every call, so it reads the current text even if the
    // row was made anew.
    const auto subtitle = [&body](const char* row) {
        return body->findChild<ListItem*>(QString::fromUtf8(row))->subtitle();
    };
    EXPECT_EQ(subtitle("lanAddressRow"), QStringLiteral("Loading..."));
    EXPECT_EQ(subtitle("lanEndpointRow"), QStringLiteral("Not available"));
    w.f.providers->localIp.assign(QString());
    EXPECT_EQ(subtitle("lanAddressRow"), QStringLiteral("No network"));
    EXPECT_EQ(subtitle("lanEndpointRow"), QStringLiteral("Not available"));
    w.f.providers->localIp.assign(QStringLiteral("192.168.3.9"));
    // The endpoint joins the address with the port now in force, 7890 before the change below.
    EXPECT_EQ(subtitle("lanEndpointRow"), QStringLiteral("192.168.3.9:7890"));
    w.f.providers->patchClashConfig.update([](const ClashConfig& c) -> std::optional<ClashConfig> {
        ClashConfig next = c;
        next.mixedPort = 7999;
        return next;
    });
    EXPECT_EQ(subtitle("lanPortRow"), QStringLiteral("7999"));
    EXPECT_EQ(subtitle("lanEndpointRow"), QStringLiteral("192.168.3.9:7999"));
    body->findChild<SwitchRow*>(QStringLiteral("lanSwitchRow"))->activate();
    EXPECT_TRUE(w.f.providers->patchClashConfig.value().allowLan);
    // The port change above went through the provider and added no save; this one comes from the
    // row.
    EXPECT_EQ(w.saves, 1);
}

TEST(IntranetIpCardTest, SpinnerWhileLookingUpThenTheAddressOrNoNetwork)
{
    DashboardWorld w;
    w.f.providers->localIp.assign(std::nullopt);
    IntranetIpCard card(w.context);
    EXPECT_EQ(card.shownText(), QString());
    // No address known yet: the card asks for one rather than spinning until the LAN sheet opens.
    EXPECT_EQ(w.localIpLookups, 1);
    w.f.providers->localIp.assign(QString());
    EXPECT_EQ(card.shownText(), QStringLiteral("No network"));
    w.f.providers->localIp.assign(QStringLiteral("10.1.2.3"));
    EXPECT_EQ(card.shownText(), QStringLiteral("10.1.2.3"));
    IntranetIpCard known(w.context);
    // A card built when the address is already known asks for nothing, so the count stays at one.
    EXPECT_EQ(w.localIpLookups, 1);
}

TEST(TrafficUsageCardTest, EqualHalvesAndZeroBytesBeforeAnythingWasCarried)
{
    DashboardWorld w;
    TrafficUsageCard card(w.context);
    ASSERT_EQ(card.chart()->data().size(), 2);
    // With no traffic at all both parts get the same value, so the chart still has something to
    // draw.
    EXPECT_EQ(card.chart()->data()[0].value, card.chart()->data()[1].value);
    EXPECT_EQ(card.figure(0), QStringLiteral("0"));
    EXPECT_EQ(card.unit(1), QStringLiteral("B"));
    Traffic total;
    // 1536 bytes are 1.5 times 1024. The download is one byte over 2^30, which rounds away to a
    // plain 1GB.
    total.up = TrafficValue(1536);
    total.down = TrafficValue((1LL << 30) + 1);
    w.f.providers->totalTraffic.set(total);
    EXPECT_EQ(card.figure(0) + card.unit(0), QStringLiteral("1.5KB"));
    EXPECT_EQ(card.figure(1) + card.unit(1), QStringLiteral("1GB"));
}

TEST(TrafficUsageCardTest, ANarrowCardLeavesTheLegendOut)
{
    DashboardWorld w;
    TrafficUsageCard card(w.context);
    card.resize(400, 184);
    // The card has to be shown, since isVisible() is false for the child of a hidden widget.
    card.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(card.legend()->isVisible());
    card.resize(110, 184);
    // Lets the card handle its new size before the legend is checked.
    QCoreApplication::processEvents();
    EXPECT_FALSE(card.legend()->isVisible());
}

class UserSubscriptionCardTest : public ::testing::Test {
protected:
    DashboardWorld w;
};

TEST_F(UserSubscriptionCardTest, ShowsTheAccountOnceLoadedAndMasksTheEmailOnTheEye)
{
    UserSubscriptionCard card(w.context);
    // The account is fetched asynchronously, so the card passes through its loading view before
    // there is anything to read.
    ASSERT_TRUE(waitUntil([&] { return card.view() == UserSubscriptionCard::View::content; }));
    EXPECT_EQ(card.emailText(), QStringLiteral("alice@mail.example.com"));
    EXPECT_EQ(card.planText(), QStringLiteral("Pro Annual"));
    EXPECT_EQ(card.trafficText(), QStringLiteral("42.00 GB / 100.00 GB"));
    EXPECT_EQ(card.resetText(), QStringLiteral("Traffic will reset in 12 days"));
    // This subscription has a plan and is not about to end, so the card offers no action.
    EXPECT_EQ(card.actionText(), QString());
    card.findChild<QAbstractButton*>(QStringLiteral("emailEyeButton"))->click();
    // The first letter and the end of the domain stay. The eight characters between them, the @
    // included, become four stars, so the mask does not give away their number.
    EXPECT_EQ(card.emailText(), QStringLiteral("a****l.example.com"));
    // The loading view it passed through is gone, and no other view was made.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (const char* other : {"subscriptionLoadingText", "subscriptionRetry", "subscriptionEmptyAction"}) {
        EXPECT_EQ(card.findChild<QWidget*>(QString::fromLatin1(other)), nullptr) << other;
    }
}

TEST_F(UserSubscriptionCardTest, AFailedFetchShowsRetryAndARetryRecovers)
{
    w.failAccount = true;
    UserSubscriptionCard card(w.context);
    ASSERT_TRUE(waitUntil([&] { return card.view() == UserSubscriptionCard::View::error; }));
    w.failAccount = false;
    // QPointer turns null when the button is destroyed, so it can be checked after the view is
    // gone without touching freed memory.
    const QPointer<QAbstractButton> retry = card.findChild<QAbstractButton*>(QStringLiteral("subscriptionRetry"));
    ASSERT_TRUE(retry);
    // The card itself is not shown, so isVisible() would be false in any case. isVisibleTo() asks
    // whether the button would appear if the card did.
    EXPECT_TRUE(retry->isVisibleTo(&card));
    retry->click();
    ASSERT_TRUE(waitUntil([&] { return card.view() == UserSubscriptionCard::View::content; }));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(retry.isNull()) << "the error view is let go once the account shows";
}

// A live language switch reaches the error view the card shows, not only the account's view.
TEST_F(UserSubscriptionCardTest, TheErrorViewFollowsALanguageSwitch)
{
    w.failAccount = true;
    UserSubscriptionCard card(w.context);
    ASSERT_TRUE(waitUntil([&] { return card.view() == UserSubscriptionCard::View::error; }));
    // Read before the switch, so the last comparison can prove that the text really changed.
    const QString english = card.findChild<QAbstractButton*>(QStringLiteral("subscriptionRetry"))->text();
    AppLocalizations::load(LocaleRecord{QStringLiteral("ru"), std::nullopt, std::nullopt});
    // The event is sent straight to the card here, after the new texts are loaded, so that the
    // card reads them when it handles it.
    QEvent change(QEvent::LanguageChange);
    QCoreApplication::sendEvent(&card, &change);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const QList<QAbstractButton*> retries = card.findChildren<QAbstractButton*>(QStringLiteral("subscriptionRetry"));
    // If the card replaced its view, the old one is deleted by now, so exactly one retry button
    // may remain.
    ASSERT_EQ(retries.size(), 1);
    EXPECT_EQ(retries.first()->text(), appLocalizations().retry());
    EXPECT_NE(retries.first()->text(), english);
    // The loaded texts are shared by the whole process, and other tests compare English ones.
    AppLocalizations::load(LocaleRecord{QStringLiteral("en"), std::nullopt, std::nullopt});
}

// The card keeps its height while it turns to loading or an error and back, also when the
// account's own view is short.
TEST_F(UserSubscriptionCardTest, KeepsItsHeightInEveryView)
{
    // Without a reset day the account view has one text less, which makes it shorter and tests the
    // common minimum height.
    w.subscription.resetDay.reset();
    QWidget column;
    // The card at the dashboard's width, as tall as it asks to be.
    auto* layout = new QVBoxLayout(&column);
    auto* card = new UserSubscriptionCard(w.context);
    // The top alignment keeps the layout from stretching the card to the column's 800 pixels, so
    // its height is the one it asks for. Adding it to the layout also gives it to the column,
    // which deletes it.
    layout->addWidget(card, 0, Qt::AlignTop);
    column.resize(780, 800);
    // Measures the card once its change of view has settled. Replaced views are deleted first so
    // that they cannot add to the size, and the layout is activated by hand because the column is
    // not shown.
    const auto height = [&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        layout->activate();
        return card->height();
    };
    ASSERT_TRUE(waitUntil([&] { return card->view() == UserSubscriptionCard::View::content; }));
    const int full = height();
    EXPECT_GE(full, 180) << "as tall as the loading and error views";
    w.failAccount = true;
    // Fetches the account again with the failure now in force, which takes the same card from the
    // content view to the error view.
    card->refreshData();
    ASSERT_TRUE(waitUntil([&] { return card->view() == UserSubscriptionCard::View::error; }));
    EXPECT_EQ(height(), full);
    w.failAccount = false;
    card->refreshData();
    ASSERT_TRUE(waitUntil([&] { return card->view() == UserSubscriptionCard::View::content; }));
    EXPECT_EQ(height(), full);
}

TEST_F(UserSubscriptionCardTest, TheActionFollowsTheSubscription)
{
    // A subscription with no plan id and an unnamed plan counts as none.
    w.subscription.planId.reset();
    w.subscription.plan = SubscribePlan{0, QString(), std::nullopt};
    UserSubscriptionCard card(w.context);
    ASSERT_TRUE(waitUntil([&] { return card.view() == UserSubscriptionCard::View::content; }));
    EXPECT_EQ(card.planText(), QStringLiteral("No subscription"));
    EXPECT_EQ(card.actionText(), QStringLiteral("Buy a plan"));
    EXPECT_EQ(card.actionIcon(), QStringLiteral("cart"));
    // The icon's name may be right while no picture is found for it, so the button is checked as
    // well.
    EXPECT_FALSE(card.findChild<QAbstractButton*>(QStringLiteral("subscriptionAction"))->icon().isNull());
    card.findChild<QAbstractButton*>(QStringLiteral("subscriptionAction"))->click();
    EXPECT_EQ(w.plansOpenings, 1);
    // The press opens the list of plans, not the details of a particular one.
    EXPECT_TRUE(w.planDetails.isEmpty());
}

// A subscription ending in a few days names the count in its language's plural form, one text
// around the number rather than words glued to either side of it.
TEST(UserSubscriptionCardPluralTest, TheDaysLeftTakeThePluralFormOfTheLanguage)
{
    struct Case {
        const char* locale;
        qint64 days;
        const char16_t* shown;
    };
    // Russian has three forms, shown by 1, 2 and 5, where English has two. A pattern that just
    // tells one from many would fail on the second or third case.
    const Case cases[] = {
        {"ru", 1, u"Ещё 1 день"},
        {"ru", 2, u"Ещё 2 дня"},
        {"ru", 5, u"Ещё 5 дней"},
        {"en", 1, u"Remaining 1 day, renew now"},
        {"en", 2, u"Remaining 2 days, renew now"},
    };
    for (const Case& c : cases) {
        // Adds the language and the number of days to any failure message, since the cases share
        // the same checks.
        SCOPED_TRACE(std::string(c.locale) + " " + std::to_string(c.days));
        // A world of its own per case: the account is fetched once and kept. The end falls at the
        // same time of day, so it lies the whole days away on the calendar of any time zone.
        DashboardWorld world;
        AppLocalizations::load(LocaleRecord{QString::fromUtf8(c.locale), std::nullopt, std::nullopt});
        // Counted from the scheduler's clock, which the card's world uses, and not from the real
        // time. For 5 days this adds 432'000 seconds.
        world.subscription.expiredAt = world.f.scheduler.clock().now().toSecsSinceEpoch() + c.days * 24 * 3600;
        UserSubscriptionCard card(world.context);
        ASSERT_TRUE(waitUntil([&] { return card.view() == UserSubscriptionCard::View::content; }));
        EXPECT_EQ(card.actionText(), QString::fromUtf16(c.shown));
        EXPECT_EQ(card.actionIcon(), QStringLiteral("renew"));
    }
    AppLocalizations::load(LocaleRecord{QStringLiteral("en"), std::nullopt, std::nullopt});
}

class DashboardPageTest : public ::testing::Test {
protected:
    DashboardWorld w;
};

TEST_F(DashboardPageTest, ShowsTheSavedCardsAndStoresTheLayoutWhenEditingEnds)
{
    // The saved list includes the intranet address card, which the page leaves out of its grid.
    w.f.providers->appSetting.update([](const AppSettingProps& a) -> std::optional<AppSettingProps> {
        AppSettingProps next = a;
        next.dashboardWidgets = {DashboardWidget::tunButton, DashboardWidget::intranetIp,
            DashboardWidget::outboundMode};
        return next;
    });
    DashboardPage page(w.context);
    EXPECT_EQ(page.gridWidgets(), (QList<DashboardWidget>{DashboardWidget::tunButton, DashboardWidget::outboundMode}));
    QSignalSpy saved(&page, &DashboardPage::layoutSaved);
    page.toggleEditing();
    ASSERT_TRUE(page.grid()->isEditing());
    EXPECT_EQ(page.grid()->addedItems().size(), 5);
    page.grid()->addItem(page.grid()->addedItems().first());  // the first offered: traffic usage
    page.toggleEditing();
    // The signal comes after toggleEditing() has returned, so the stored layout may not be read
    // before it.
    ASSERT_TRUE(saved.wait(3000));
    const QList<DashboardWidget> stored = w.f.providers->appSetting.value().dashboardWidgets;
    // The layout is stored as the grid shows it: the added card goes to the end, and the intranet
    // address card is no longer in the list.
    EXPECT_EQ(stored,
        (QList<DashboardWidget>{DashboardWidget::tunButton, DashboardWidget::outboundMode,
            DashboardWidget::trafficUsage}));
    EXPECT_EQ(w.debouncedSaves, 1);
}

TEST_F(DashboardPageTest, TheAddActionShowsOnlyWhileEditingWithCardsLeftToAdd)
{
    DashboardPage page(w.context);
    // The caller owns the returned widgets, so the test deletes them at its end, before the page
    // goes.
    const QList<QWidget*> actions = page.actions();
    ASSERT_EQ(actions.size(), 3);
    auto* add = actions[1]->findChild<QWidget*>(QStringLiteral("addWidgetAction"));
    ASSERT_NE(add, nullptr);
    // Nothing is on the screen here, so isHidden() is used: it tells whether the action itself was
    // hidden, whatever its parents are.
    EXPECT_TRUE(add->isHidden());
    page.toggleEditing();
    EXPECT_FALSE(add->isHidden());
    // Adding a card takes it out of the offered ones, so the loop ends when none are left.
    while (!page.grid()->addedItems().isEmpty()) {
        page.grid()->addItem(page.grid()->addedItems().first());
    }
    // Editing is still on; the action goes because there is nothing more to add.
    EXPECT_TRUE(add->isHidden());
    qDeleteAll(actions);
}

// The page's title-bar actions are its own controls, drawn in the primary colour rather than
// the muted colour of the frame's back and search buttons.
TEST_F(DashboardPageTest, TheTitleBarActionsAreDrawnInThePrimaryColour)
{
    DashboardPage page(w.context);
    page.toggleEditing();  // the add action shows only while editing
    const QList<QWidget*> actions = page.actions();
    const QColor primary = ThemeHost::application().theme().colorScheme().primary;
    for (const char* name : {"editLayoutAction", "addWidgetAction", "noticeCenterAction"}) {
        QWidget* button = nullptr;
        for (QWidget* action : actions) {
            // An action may be the named button itself or a holder with the button inside it.
            button =
                action->objectName() == QLatin1String(name) ? action : action->findChild<QWidget*>(QLatin1String(name));
            if (button)
                break;
        }
        ASSERT_NE(button, nullptr) << name;
        // The icon's ink: the pixel that differs most from the button's background.
        const QImage image = button->grab().toImage();
        // The corner pixel is taken as the background, as the icon does not reach it.
        const QColor background = image.pixelColor(0, 0);
        QColor ink = background;
        int inkDistance = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                // The distance between two colours is the largest difference in any one channel.
                const int d = std::max({std::abs(c.red() - background.red()), std::abs(c.green() - background.green()),
                    std::abs(c.blue() - background.blue())});
                if (d > inkDistance) {
                    inkDistance = d;
                    ink = c;
                }
            }
        }
        // Allows a difference of 8 out of 255 in each channel. A button with no icon drawn would
        // leave the ink equal to the background.
        EXPECT_LE(std::max({std::abs(ink.red() - primary.red()), std::abs(ink.green() - primary.green()),
                      std::abs(ink.blue() - primary.blue())}),
            8)
            << name << ": " << ink.name().toStdString() << " against " << primary.name().toStdString();
    }
    qDeleteAll(actions);
}

TEST_F(DashboardPageTest, TheGridColumnsFollowTheViewWidth)
{
    w.f.providers->viewWidth.set(350);
    DashboardPage page(w.context);
    EXPECT_EQ(page.grid()->crossCount(), 8);
    // Changed while the page exists, so the grid has to follow without being rebuilt by the test.
    w.f.providers->viewWidth.set(701);
    EXPECT_EQ(page.grid()->crossCount(), 12);
}

TEST_F(DashboardPageTest, BecomingCurrentLoadsBannersAndPopsUpOneNotice)
{
    w.remote.notice = 1;
    // The second entry has no image, so one banner is left.
    w.remote.carousel = {
        Carousel{QStringLiteral("https://img.example/a.png"), QStringLiteral("https://shop.example/a")},
        Carousel{QString(), QStringLiteral("https://shop.example/b")}};
    w.notices = Json::parse(R"([{"show":1,"tags":["OpenClash"],"title":"Maintenance","content":"Tonight"}])");
    // Set before the page is built: a page that is current from the start also has to load its
    // data.
    w.f.providers->currentPageLabel.set(PageLabel::dashboard);
    DashboardPage page(w.context);
    ASSERT_TRUE(waitUntil([&] { return page.noticeShown(); }));
    EXPECT_EQ(page.banner()->validItems().size(), 1);
    // The popup comes some time after the notice is marked as shown, hence the second and longer
    // wait.
    ASSERT_TRUE(waitUntil([&] { return w.shownNotices.size() == 1; }, 3000));
    EXPECT_EQ(w.shownNotices[0], QStringLiteral("Maintenance|Tonight"));
    // Coming back does not ask again once a notice popped up.
    w.f.providers->currentPageLabel.set(PageLabel::plans);
    w.f.providers->currentPageLabel.set(PageLabel::dashboard);
    QCoreApplication::processEvents();
    EXPECT_EQ(w.noticeFetches, 1);
}

TEST_F(DashboardPageTest, WithNoticesOffNoRequestIsMadeAndAFailedConfigurationDropsTheBanners)
{
    w.remote.notice = 0;
    w.remote.carousel = {
        Carousel{QStringLiteral("https://img.example/a.png"), QStringLiteral("https://shop.example/a")}};
    DashboardPage page(w.context);
    // Run directly and awaited to their end, so the counts are final when they are read.
    awaitTask(page.checkNotices());
    awaitTask(page.loadCarouselData());
    EXPECT_EQ(w.noticeFetches, 0);
    EXPECT_EQ(page.banner()->validItems().size(), 1);
    w.failRemote = true;
    awaitTask(page.loadCarouselData());
    // The banner loaded a moment ago is dropped too: a failed load does not keep the old list.
    EXPECT_TRUE(page.banner()->validItems().isEmpty());
    EXPECT_FALSE(page.banner()->isVisibleTo(&page));
}

TEST(CarouselBannerTest, TapsOpenWebLinksOncePerTwoSecondsAndRefuseOtherSchemes)
{
    DashboardWorld w;
    CarouselBanner banner(w.context,
        {Carousel{QStringLiteral("https://img.example/a.png"), QStringLiteral("https://shop.example/a")},
            Carousel{QStringLiteral("https://img.example/b.png"), QStringLiteral("file:///etc/passwd")}});
    EXPECT_TRUE(banner.openCurrent());
    // The banner takes the time from the scheduler, so advancing it replaces real waiting. The
    // first tap is at 0, the second at 1000 ms is held back, and the third at 2000 ms opens.
    w.f.scheduler.advance(std::chrono::milliseconds(1000));
    EXPECT_FALSE(banner.openCurrent());
    w.f.scheduler.advance(std::chrono::milliseconds(1000));
    EXPECT_TRUE(banner.openCurrent());
    EXPECT_EQ(w.services.launcher.launched.size(), 2);
    banner.next();
    EXPECT_EQ(banner.currentIndex(), 1);
    // Well past the two seconds, so the refusal below is due to the file address and not to the
    // tap gate.
    w.f.scheduler.advance(std::chrono::milliseconds(3000));
    EXPECT_FALSE(banner.openCurrent());
    EXPECT_EQ(w.services.launcher.launched.size(), 2);
    // The refused address is written to the log, at the end of the entry.
    EXPECT_TRUE(w.logged.last().endsWith(QStringLiteral("file:///etc/passwd")));
    // From the last of two banners the next one is the first again.
    banner.next();
    EXPECT_EQ(banner.currentIndex(), 0);
}

}  // namespace
}  // namespace veskar
