/*
 * Checks how registered pages become the entries of the home navigation, how a label leads to an
 * entry and a title, and how often size reports may pass. The navigation tests mostly register
 * pages by label, read the entries back with the log setting off and on, and compare them with
 * literal tables. The gate test steps a fake clock by hand, so it needs no real waiting.
 */
#include "HomeFakes.h"
#include "pages/home/SizeReportGate.h"
#include "widgets/Icons.h"
#include "widgets/TestSupport.h"

#include <QFile>

#include <gtest/gtest.h>

namespace veskar {
namespace {

using M = NavigationItemMode;

// Reduces entries to their labels, keeping order and duplicates, so that lists can be compared
// without their page objects.
QList<PageLabel> labelsOf(const QList<NavigationItem>& items)
{
    QList<PageLabel> labels;
    for (const NavigationItem& item : items)
        labels.append(item.label);
    return labels;
}

// Exactly the reverse of the order in which the entries are listed, so a list that merely followed
// registration would fail.
const QList<PageLabel> kAllPages{PageLabel::profile, PageLabel::plans, PageLabel::logs, PageLabel::resources,
    PageLabel::connections, PageLabel::requests, PageLabel::profiles, PageLabel::dashboard};

TEST(NavigationTest, ListsOnlyRegisteredPagesInTableOrder)
{
    struct Case {
        const char* name;
        QList<PageLabel> registered;
        QList<PageLabel> listed;
    };
    const Case cases[] = {
        {"nothing registered", {}, {}},
        {"dashboard alone", {PageLabel::dashboard}, {PageLabel::dashboard}},
        {"registered out of order", {PageLabel::profile, PageLabel::dashboard, PageLabel::plans},
            {PageLabel::dashboard, PageLabel::plans, PageLabel::profile}},
        {"every page", kAllPages,
            {PageLabel::dashboard, PageLabel::profiles, PageLabel::requests, PageLabel::connections,
                PageLabel::resources, PageLabel::logs, PageLabel::plans, PageLabel::profile}},
    };
    for (const Case& c : cases) {
        HomePages pages(c.registered);
        // The flag does not decide whether an entry is listed: a registered logs page is there
        // with the log setting off too, so one expected list serves both reads.
        EXPECT_EQ(labelsOf(pages.navigation.getItems(false)), c.listed) << c.name;
        EXPECT_EQ(labelsOf(pages.navigation.getItems(true)), c.listed) << c.name;
    }
}

TEST(NavigationTest, EntriesCarryTheirModesKeepAndDescription)
{
    HomePages pages(kAllPages);
    struct Row {
        PageLabel label;
        // Compared as lists, so order counts: dashboard has mobile before desktop, plans and
        // profile the other way round.
        QList<M> modesWithoutLogs;
        QList<M> modesWithLogs;
        bool keep;
        std::optional<QString> description;
    };
    // Row i is checked against entry i, so the rows must stay in listing order. Logs is the one
    // row whose two mode columns differ: no modes without the log setting, desktop and more with
    // it.
    const Row rows[] = {
        {PageLabel::dashboard, {M::mobile, M::desktop}, {M::mobile, M::desktop}, true, std::nullopt},
        {PageLabel::profiles, {}, {}, true, std::nullopt},
        {PageLabel::requests, {M::more}, {M::more}, true, QStringLiteral("requestsDesc")},
        {PageLabel::connections, {M::more}, {M::more}, true, QStringLiteral("connectionsDesc")},
        {PageLabel::resources, {M::more}, {M::more}, false, QStringLiteral("resourcesDesc")},
        {PageLabel::logs, {}, {M::desktop, M::more}, true, QStringLiteral("logsDesc")},
        {PageLabel::plans, {M::desktop, M::mobile}, {M::desktop, M::mobile}, true, QStringLiteral("plansDesc")},
        {PageLabel::profile, {M::desktop, M::mobile}, {M::desktop, M::mobile}, true, std::nullopt},
    };
    const QList<NavigationItem> without = pages.navigation.getItems(false);
    const QList<NavigationItem> with = pages.navigation.getItems(true);
    // A wrong size has to end the test here, because the loop indexes the entries by row number.
    ASSERT_EQ(without.size(), 8);
    for (int i = 0; i < 8; ++i) {
        const Row& row = rows[i];
        EXPECT_EQ(without[i].label, row.label);
        EXPECT_EQ(without[i].modes, row.modesWithoutLogs) << enumName(row.label).toStdString();
        EXPECT_EQ(with[i].modes, row.modesWithLogs) << enumName(row.label).toStdString();
        EXPECT_EQ(without[i].keep, row.keep) << enumName(row.label).toStdString();
        EXPECT_EQ(without[i].description, row.description) << enumName(row.label).toStdString();
        // Every entry names an icon the application carries.
        EXPECT_TRUE(QFile::exists(Icons::path(Navigation::iconName(row.label)))) << enumName(row.label).toStdString();
        // One page object per entry, whatever the log setting.
        EXPECT_EQ(without[i].fragment, with[i].fragment);
    }
}

TEST(NavigationTest, RepeatedReadsAreEqualSoWatchersSeeNoChange)
{
    // Logs is included because its modes depend on the flag, so the reads below cover two
    // different lists.
    HomePages pages({PageLabel::dashboard, PageLabel::logs});
    EXPECT_EQ(pages.navigation.getItems(true), pages.navigation.getItems(true));
    EXPECT_EQ(pages.navigation.getItems(false), pages.navigation.getItems(false));
    const QList<NavigationItem> before = pages.navigation.getItems(false);
    // Registering a page again gives a new page object: a change the selectors pass on.
    pages.navigation.registerPage(PageLabel::dashboard, [](QWidget*) { return new QWidget; });
    // Label and modes of the entry are as before, so the difference has to come from the page
    // object being part of the comparison.
    EXPECT_NE(pages.navigation.getItems(false), before);
}

TEST(NavigationTest, RefusesPagesItHasNoEntryFor)
{
    Navigation navigation;
    // Two grounds for refusal: tools has no entry, and dashboard has one but is given an empty
    // builder. Neither attempt may leave a trace, so both pages stay unknown and the list stays
    // empty.
    EXPECT_FALSE(navigation.registerPage(PageLabel::tools, [](QWidget*) { return new QWidget; }));
    EXPECT_FALSE(navigation.registerPage(PageLabel::dashboard, {}));
    EXPECT_FALSE(navigation.hasPage(PageLabel::tools));
    EXPECT_FALSE(navigation.hasPage(PageLabel::dashboard));
    EXPECT_TRUE(navigation.getItems(true).isEmpty());
}

TEST(NavigationTest, SelectedIndexIsTheLastEntryWithTheLabelElseTheFirst)
{
    HomePages pages({PageLabel::dashboard, PageLabel::plans, PageLabel::profile});
    QList<NavigationItem> items = pages.navigation.getItems(false);
    items.append(items[1]);  // the same label twice
    struct Case {
        PageLabel current;
        int index;
    };
    // The list is now dashboard, plans, profile, plans. Plans therefore gives 3 and not 1, and
    // logs, which is not listed, falls back to 0.
    for (const Case c : {Case{PageLabel::dashboard, 0}, Case{PageLabel::profile, 2}, Case{PageLabel::plans, 3},
             Case{PageLabel::logs, 0}}) {
        EXPECT_EQ(Navigation::selectedIndex(items, c.current), c.index) << enumName(c.current).toStdString();
    }
    // An empty list gives 0 as well, which is no valid index there, so a caller has to check for
    // entries before using the result.
    EXPECT_EQ(Navigation::selectedIndex({}, PageLabel::plans), 0);
}

TEST(NavigationTest, TitlesComeFromTheCatalogue)
{
    // Has to come before the titles are read, since the expected texts are the English ones.
    useEnglishTexts();
    struct Case {
        PageLabel label;
        const char* title;
    };
    for (const Case c :
        {Case{PageLabel::dashboard, "Home"}, Case{PageLabel::logs, "Logs"}, Case{PageLabel::plans, "Plans"},
            Case{PageLabel::profile, "My"}, Case{PageLabel::resources, "Resources"}}) {
        EXPECT_EQ(Navigation::labelText(c.label), QString::fromUtf8(c.title)) << enumName(c.label).toStdString();
    }
}

TEST(SizeReportGateTest, PassesAtMostOncePerInterval)
{
    FakeClock clock;
    SizeReportGate gate(clock);
    // The interval starts with the first question, so the first build reports nothing.
    EXPECT_FALSE(gate.pass());
    EXPECT_EQ(gate.remaining(), std::chrono::milliseconds(100));
    // The interval runs from that first question: at 99 ms there is 1 ms left, and at exactly 100
    // ms the gate opens.
    clock.advanceMs(99);
    EXPECT_FALSE(gate.pass());
    EXPECT_EQ(gate.remaining(), std::chrono::milliseconds(1));
    clock.advanceMs(1);
    EXPECT_TRUE(gate.pass());
    // Passing at 100 ms starts the next interval. The refused question at 150 ms does not restart
    // it, so the gate passes again at 200 ms and not at 250 ms.
    clock.advanceMs(50);
    EXPECT_FALSE(gate.pass());
    clock.advanceMs(50);
    EXPECT_TRUE(gate.pass());
    EXPECT_EQ(gate.remaining(), std::chrono::milliseconds(100));
}

}  // namespace
}  // namespace veskar
