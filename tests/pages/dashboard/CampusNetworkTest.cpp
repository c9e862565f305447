/*
 * Covers the campus network mode from the text of a host line up to the whole switch. Valid lines
 * are merged over the user's hosts, and a memo records what they replaced so that restore can undo
 * it. The switch tests run enable and disable against a DashboardWorld, whose calls list records
 * the order of outside steps, while a RecordingView records what the user is told. Settings have
 * to be written before the core restarts, and the restart's entry shows this by noting the hosts
 * present at that moment.
 */
#include "control/CampusHosts.h"
#include "control/CampusNetworkSwitch.h"
#include "control/CampusNetworkView.h"
#include "pages/dashboard/DashboardWorld.h"
#include "support/AwaitTask.h"
#include "support/StateFixture.h"

#include <gtest/gtest.h>

namespace veskar {
namespace {

using Hosts = StringMap;

TEST(CampusHostsTest, OnlyAnAddressOneSpaceAndANameTheCoresTableTakesMakeALine)
{
    // The separator is exactly one space, with none before or after the line. A star may stand for
    // a whole label in more than one position, a plus just for the first, and at least one
    // ordinary label has to remain, so "*.*" fails. Single-label names pass unless they are all
    // digits. Empty labels, a leading hyphen, an underscore, a second address as the name and an
    // address with a zone are refused.
    const std::pair<const char*, bool> cases[] = {
        {"10.0.0.1 portal.campus.edu", true},
        {"2001:db8::1 portal.campus.edu", true},
        {"10.0.0.1  portal.campus.edu", false},
        {" 10.0.0.1 portal.campus.edu", false},
        {"10.0.0.1 portal.campus.edu ", false},
        {"10.0.0.1\tportal.campus.edu", false},
        {"10.0.0.1 portal.campus.edu extra", false},
        {"portal.campus.edu 10.0.0.1", false},
        {"10.0.0.999 portal.campus.edu", false},
        {"10.0.0.1 localhost", true},
        {"10.0.0.1 portal", true},
        {"10.0.0.1 *.campus.edu", true},
        {"10.0.0.1 *.example", true},
        {"10.0.0.1 portal.*.edu", true},
        {"10.0.0.1 +.campus.edu", true},
        {"10.0.0.1 *", false},
        {"10.0.0.1 +", false},
        {"10.0.0.1 *.*", false},
        {"10.0.0.1 campus.+.edu", false},
        {"10.0.0.1 **.campus.edu", false},
        {"10.0.0.1 a*.campus.edu", false},
        {"10.0.0.1 .campus.edu", false},
        {"10.0.0.1 campus..edu", false},
        {"10.0.0.1 campus.edu.", false},
        {"10.0.0.1 12345", false},
        {"10.0.0.1 -bad.campus.edu", false},
        {"10.0.0.1 10.0.0.2", false},
        {"fe80::1%eth0 portal.campus.edu", false},
        {"10.0.0.1 port_al.campus.edu", false},
        {"", false},
    };
    for (const auto& [line, valid] : cases) {
        EXPECT_EQ(CampusHosts::parseLine(QString::fromUtf8(line)).has_value(), valid) << line;
    }
}

TEST(CampusHostsTest, MergeLaysTheLinesOverTheUsersHostsAndRemembersWhatItReplaced)
{
    const Hosts own{{QStringLiteral("nas.home.lan"), QStringLiteral("192.168.1.2")},
        {QStringLiteral("portal.campus.edu"), QStringLiteral("192.168.1.9")}};
    // Two lines name mail.campus.edu, and the later one wins with 10.0.0.3. The last line has two
    // spaces, so it is dropped along with "bad line".
    const QStringList lines{QStringLiteral("10.0.0.1 portal.campus.edu"), QStringLiteral("10.0.0.2 mail.campus.edu"),
        QStringLiteral("10.0.0.3 mail.campus.edu"), QStringLiteral("bad line"),
        QStringLiteral("10.0.0.4  x.campus.edu")};
    const CampusHosts::Merge merged = CampusHosts::merge(own, true, false, lines);
    EXPECT_EQ(merged.hosts,
        (Hosts{{QStringLiteral("nas.home.lan"), QStringLiteral("192.168.1.2")},
            {QStringLiteral("portal.campus.edu"), QStringLiteral("10.0.0.1")},
            {QStringLiteral("mail.campus.edu"), QStringLiteral("10.0.0.3")}}));
    EXPECT_EQ(merged.dropped, (QStringList{QStringLiteral("bad line"), QStringLiteral("10.0.0.4  x.campus.edu")}));
    EXPECT_TRUE(merged.memo.useHosts);
    EXPECT_FALSE(merged.memo.overrideDns);
    EXPECT_EQ(merged.memo.previous.value(QStringLiteral("portal.campus.edu")), QStringLiteral("192.168.1.9"));
    EXPECT_EQ(merged.memo.previous.value(QStringLiteral("mail.campus.edu")), std::nullopt);
    // The entry is present but holds no value, which records that the user had no such host. The
    // nullopt above could not by itself tell this from a name that was not recorded.
    EXPECT_TRUE(merged.memo.previous.contains(QStringLiteral("mail.campus.edu")));

    // Undone: the user's own entries come back, and one the user changed since stays theirs.
    Hosts later = merged.hosts;
    later.insert(QStringLiteral("mail.campus.edu"), QStringLiteral("172.16.0.1"));
    later.insert(QStringLiteral("new.home.lan"), QStringLiteral("192.168.1.3"));
    EXPECT_EQ(CampusHosts::restore(later, merged.memo),
        (Hosts{{QStringLiteral("nas.home.lan"), QStringLiteral("192.168.1.2")},
            {QStringLiteral("portal.campus.edu"), QStringLiteral("192.168.1.9")},
            {QStringLiteral("mail.campus.edu"), QStringLiteral("172.16.0.1")},
            {QStringLiteral("new.home.lan"), QStringLiteral("192.168.1.3")}}));
}

TEST(CampusHostsTest, ASecondSwitchOnKeepsWhatTheFirstRemembered)
{
    const Hosts own{{QStringLiteral("portal.campus.edu"), QStringLiteral("192.168.1.9")}};
    const CampusHosts::Merge first =
        CampusHosts::merge(own, false, false, {QStringLiteral("10.0.0.1 portal.campus.edu")});
    const CampusHosts::Merge second =
        CampusHosts::merge(first.hosts, true, true, {QStringLiteral("10.0.0.5 other.campus.edu")}, first.memo);
    EXPECT_FALSE(second.memo.useHosts);
    EXPECT_FALSE(second.memo.overrideDns);
    EXPECT_EQ(CampusHosts::restore(second.hosts, second.memo), own);
}

TEST(CampusHostsTest, MemoRoundTripsAndRejectsOtherTexts)
{
    // One name replaces an existing entry and the other is new, so the round trip covers a
    // remembered value and a remembered absence.
    const CampusHosts::Merge merged = CampusHosts::merge({{QStringLiteral("a.b.c"), QStringLiteral("1.1.1.1")}}, true,
        false, {QStringLiteral("10.0.0.1 a.b.c"), QStringLiteral("10.0.0.2 d.e.f")});
    EXPECT_EQ(CampusNetworkMemo::fromJson(merged.memo.toJson()), merged.memo);
    // In turn: not an object, missing fields, a number where a bool belongs, and a host whose
    // value is not a string.
    for (const char* text : {"[]", "{}", R"({"useHosts":1,"overrideDns":false,"added":{},"previous":{}})",
             R"({"useHosts":true,"overrideDns":false,"added":{"a":1},"previous":{}})"}) {
        EXPECT_EQ(CampusNetworkMemo::fromJson(OrderedJson::parse(text)), std::nullopt) << text;
    }
}

// Keeps the view calls in one list, so a test can check their order as well as their text. It is
// both a QObject and a CampusNetworkView, and the tests pass the same object for both arguments of
// enable and disable.
struct RecordingView : QObject, CampusNetworkView {
    void showProgress(const QString& text) override { steps.append(QStringLiteral("progress: ") + text); }
    void closeProgress() override { steps.append(QStringLiteral("close")); }
    void showResult(const QString& text, bool failed) override
    {
        steps.append((failed ? QStringLiteral("error: ") : QStringLiteral("done: ")) + text);
    }
    QStringList steps;
};

class CampusNetworkSwitchTest : public ::testing::Test, public DashboardWorld {
protected:
    // Starts with one host of the user's own, hosts switched off, and a current profile that has
    // an address and can therefore be updated. Of the two campus lines one is unusable, so a
    // successful enable ends with two hosts.
    CampusNetworkSwitchTest()
    {
        // The restart's entry tells what the core restarts with.
        restartNote = [this] {
            const QString count = QString::number(hosts().size());
            const QString on = QString::number(campus.isOn());
            return QStringLiteral("hosts=%1 on=%2").arg(count, on);
        };
        remote.campusHosts = {QStringLiteral("10.0.0.1 portal.campus.edu"), QStringLiteral("not a line")};
        f.providers->patchClashConfig.update([](const ClashConfig& c) -> std::optional<ClashConfig> {
            ClashConfig next = c;
            next.hosts = {{QStringLiteral("nas.home.lan"), QStringLiteral("192.168.1.2")}};
            next.dns.useHosts = false;
            return next;
        });
        Profile profile = StateFixture::profile(QStringLiteral("sub"));
        profile.url = QStringLiteral("https://panel.example/sub");
        f.providers->profiles.setProfile(profile);
        f.providers->currentProfileId.set(QStringLiteral("sub"));
    }

    Hosts hosts() const { return f.providers->patchClashConfig.value().hosts; }

    RecordingView view;
};

TEST_F(CampusNetworkSwitchTest, SwitchingOnAndOffRestoresTheUsersOwnSettingsInOrder)
{
    awaitTask(campus.enable(&view, &view));
    EXPECT_TRUE(campus.isOn());
    EXPECT_EQ(hosts().value(QStringLiteral("portal.campus.edu")), QStringLiteral("10.0.0.1"));
    EXPECT_EQ(hosts().value(QStringLiteral("nas.home.lan")), QStringLiteral("192.168.1.2"));
    // hosts=2 and on=1 show that the settings were in place when the restart ran. The subscription
    // is updated last, once the core is back.
    EXPECT_EQ(calls,
        (QStringList{QStringLiteral("remoteConfig"), QStringLiteral("applyDebounced"),
            QStringLiteral("restart hosts=2 on=1"), QStringLiteral("update sub")}));
    EXPECT_EQ(view.steps,
        (QStringList{QStringLiteral("progress: Enabling Campus Network Mode..."),
            QStringLiteral("progress: Campus Network Mode enabled, restarting service..."),
            QStringLiteral("progress: Updating node subscription..."), QStringLiteral("close"),
            QStringLiteral("done: Campus Network Mode enabled and active")}));
    // The line that could not be used is logged, and does not stop the others from being applied.
    ASSERT_EQ(logged.size(), 1);
    EXPECT_TRUE(logged[0].endsWith(QStringLiteral("not a line")));

    calls.clear();
    view.steps.clear();
    awaitTask(campus.disable(&view, &view));
    EXPECT_FALSE(campus.isOn());
    EXPECT_EQ(hosts(), (Hosts{{QStringLiteral("nas.home.lan"), QStringLiteral("192.168.1.2")}}));
    EXPECT_FALSE(f.providers->patchClashConfig.value().dns.useHosts);
    EXPECT_FALSE(f.providers->overrideDns.value());
    EXPECT_EQ(campus.memo(), std::nullopt);
    // No remoteConfig entry this time: switching off works from the memo alone.
    EXPECT_EQ(calls,
        (QStringList{QStringLiteral("applyDebounced"), QStringLiteral("restart hosts=1 on=0"),
            QStringLiteral("update sub")}));
    EXPECT_EQ(view.steps.last(), QStringLiteral("done: Campus Network Mode disabled and active"));
}

TEST_F(CampusNetworkSwitchTest, AFailedRestartKeepsTheWrittenSettingsAndReportsTheError)
{
    failRestart = true;
    awaitTask(campus.enable(&view, &view));
    EXPECT_TRUE(campus.isOn());
    EXPECT_EQ(hosts().size(), 2);
    // The update follows a successful restart, so a failed one ends the run before it.
    EXPECT_FALSE(calls.contains(QStringLiteral("update sub")));
    EXPECT_EQ(view.steps.last(), QStringLiteral("error: Failed to enable Campus Network Mode: core gone"));
    // The memo stays, so switching off still puts the user's hosts back.
    failRestart = false;
    awaitTask(campus.disable(&view, &view));
    EXPECT_EQ(hosts(), (Hosts{{QStringLiteral("nas.home.lan"), QStringLiteral("192.168.1.2")}}));
}

TEST_F(CampusNetworkSwitchTest, NoUsableCampusHostsChangeNothing)
{
    for (const QStringList& lines :
        {QStringList{}, QStringList{QStringLiteral("bad"), QStringLiteral("1.2.3.4  a.b")}}) {
        remote.campusHosts = lines;
        view.steps.clear();
        awaitTask(campus.enable(&view, &view));
        EXPECT_FALSE(campus.isOn());
        EXPECT_EQ(hosts().size(), 1);
        EXPECT_EQ(view.steps.last(), QStringLiteral("error: No found subscription"));
        // The calls are not cleared between the two rounds, so this covers both.
        EXPECT_FALSE(calls.filter(QStringLiteral("restart")).size());
    }
}

TEST_F(CampusNetworkSwitchTest, AProfileWithoutAnAddressIsNotUpdated)
{
    f.providers->profiles.setProfile(StateFixture::profile(QStringLiteral("local")));
    f.providers->currentProfileId.set(QStringLiteral("local"));
    awaitTask(campus.enable(&view, &view));
    // The restart is the last call, so no update was tried for the profile without an address.
    EXPECT_EQ(calls.last(), QStringLiteral("restart hosts=2 on=1"));
}

TEST_F(CampusNetworkSwitchTest, WithoutAMemoSwitchingOffKeepsTheHosts)
{
    f.providers->patchClashConfig.update([](const ClashConfig& c) -> std::optional<ClashConfig> {
        ClashConfig next = c;
        next.dns.useHosts = true;
        return next;
    });
    f.providers->overrideDns.set(true);
    // Both flags were set by hand, which is enough for the mode to count as on although no memo
    // exists.
    ASSERT_TRUE(campus.isOn());
    awaitTask(campus.disable(&view, &view));
    EXPECT_FALSE(campus.isOn());
    // With no record of which hosts were added, switching off leaves the user's single entry in
    // place.
    EXPECT_EQ(hosts().size(), 1);
}

TEST_F(CampusNetworkSwitchTest, AViewThatGoesAwayMidwayIsNotTouchedAndTheSwitchGoesOn)
{
    auto card = std::make_unique<RecordingView>();
    RecordingView* raw = card.get();
    // Destroys the view while the restart is running, so the later progress and result texts have
    // no receiver. The update recorded afterwards shows that the switch still ran to its end.
    onRestart = [&card] {
        card.reset();
    };
    awaitTask(campus.enable(raw, raw));
    EXPECT_TRUE(campus.isOn());
    EXPECT_TRUE(calls.contains(QStringLiteral("update sub")));
}

}  // namespace
}  // namespace veskar
