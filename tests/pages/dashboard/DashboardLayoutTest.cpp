/*
 * Checks the rules behind the dashboard with plain values, without building a page. The first
 * tests call DashboardLayout for column counts, margins and the choice and order of cards. The
 * later ones send JSON text through Json::parse and Notice::listFromJson into NoticeFilter::pick
 * and compare the popup that comes out. Most tests loop over a table of cases with EXPECT checks,
 * so one wrong row does not hide the rows after it.
 */
#include "pages/dashboard/DashboardLayout.h"
#include "pages/dashboard/NoticeFilter.h"
#include "support/QtPrinting.h"

#include <gtest/gtest.h>

namespace veskar {
namespace {

using W = DashboardWidget;

TEST(DashboardLayoutTest, ColumnsGrowByFourPerStarted350Pixels)
{
    // Each started 350 pixels gives 4 columns, with a floor of 8. Width 200 has one started step,
    // which would give 4, and still expects 8; 701 starts a third step, so 12; 2000 starts a
    // sixth, so 24. The pairs 700/701 and 1050/1051 pin the exact edge: a full step does not yet
    // start the next.
    const std::pair<double, int> cases[] = {{0, 8}, {200, 8}, {350, 8}, {700, 8}, {701, 12}, {1050, 12}, {1051, 16},
        {1400, 16}, {2000, 24}};
    for (const auto& [width, columns] : cases) {
        EXPECT_EQ(DashboardLayout::columns(width), columns) << width;
    }
}

TEST(DashboardLayoutTest, MarginsNarrowBelow400Pixels)
{
    // 399 and 400 sit on either side of the limit, so 400 itself already gets the wide margin.
    EXPECT_EQ(DashboardLayout::horizontalMargin(399), 12);
    EXPECT_EQ(DashboardLayout::horizontalMargin(400), 16);
}

TEST(DashboardLayoutTest, ShownCardsKeepTheSavedOrderWithoutSelectorAndIntranetAddress)
{
    struct Case {
        QList<W> saved;
        QList<W> shown;
    };
    // The second row drops proxySelector and intranetIp while the two cards left keep their saved
    // order. A list that is empty, or becomes empty, stays empty and does not fall back to the
    // default cards.
    const Case cases[] = {
        {defaultDashboardWidgets(), {W::outboundMode, W::trafficUsage, W::lanProxyButton, W::tunButton}},
        {{W::tunButton, W::proxySelector, W::outboundMode, W::intranetIp}, {W::tunButton, W::outboundMode}},
        {{W::intranetIp}, {}},
        {{}, {}},
        {{W::campusNetwork, W::systemProxyButton}, {W::campusNetwork, W::systemProxyButton}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DashboardLayout::shown(c.saved), c.shown);
    }
}

TEST(DashboardLayoutTest, AddableCardsAreTheMissingOnesInDeclarationOrderIntranetAddressIncluded)
{
    struct Case {
        QList<W> onGrid;
        QList<W> addable;
    };
    // proxySelector is not offered even for an empty grid. The last row holds the cards in
    // reverse, which shows that only their presence on the grid counts, not their place.
    const Case cases[] = {
        {defaultDashboardWidgets(), {W::systemProxyButton, W::intranetIp, W::campusNetwork}},
        {{},
            {W::outboundMode, W::trafficUsage, W::systemProxyButton, W::lanProxyButton, W::intranetIp, W::tunButton,
                W::campusNetwork}},
        {{W::campusNetwork, W::intranetIp, W::tunButton, W::lanProxyButton, W::systemProxyButton, W::trafficUsage,
             W::outboundMode},
            {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DashboardLayout::addable(c.onGrid), c.addable);
    }
}

TEST(DashboardLayoutTest, SavingStoresTheGridOrderAndKeepsTheOtherSettings)
{
    AppSettingProps settings;
    settings.openLogs = true;
    // intranetIp is stored although shown() would leave it out: saving does not filter, so the
    // list comes back exactly as given.
    const AppSettingProps saved = DashboardLayout::withSaved(settings, {W::tunButton, W::intranetIp, W::outboundMode});
    // The parentheses around the list are needed: the preprocessor does not group by braces, so
    // the commas would split it into extra macro arguments.
    EXPECT_EQ(saved.dashboardWidgets, (QList<W>{W::tunButton, W::intranetIp, W::outboundMode}));
    EXPECT_TRUE(saved.openLogs);
}

TEST(NoticeFilterTest, PicksTheFirstShownNoticeTaggedForThisClient)
{
    struct Case {
        const char* notices;
        std::optional<NoticePopup> popup;
    };
    // A null title: the notice has none.
    const auto popup = [](const char* title, const char* content) {
        const std::optional<QString> heading = title ? std::optional(QString::fromUtf8(title)) : std::nullopt;
        return std::optional<NoticePopup>(NoticePopup{heading, QString::fromUtf8(content)});
    };
    // Both 1 and true count as shown, while 2 does not. The tag may stand beside others, but a
    // notice without tags is passed over. In the third row A is hidden, so B is picked, and its
    // missing content becomes an empty text.
    const Case cases[] = {
        {R"([{"show":1,"tags":["OpenClash","x"],"title":"A","content":"a"}])", popup("A", "a")},
        {R"([{"show":true,"tags":["OpenClash"],"title":"A","content":"a"}])", popup("A", "a")},
        {R"([{"show":false,"tags":["OpenClash"],"title":"A"},{"show":1,"tags":["OpenClash"],"title":"B"}])",
            popup("B", "")},
        {R"([{"show":1,"title":"no tags"}])", std::nullopt},
        {R"([{"show":1,"tags":["other"],"title":"X"}])", std::nullopt},
        {R"([{"show":2,"tags":["OpenClash"],"title":"X"}])", std::nullopt},
        {R"([{"show":1,"tags":["OpenClash"],"content":"body"}])", popup(nullptr, "body")},
        {R"([{"show":1,"tags":["OpenClash"],"title":"A","content":"a"},{"show":1,"tags":["OpenClash"],"title":"B"}])",
            popup("A", "a")},
        {R"([])", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NoticeFilter::pick(Notice::listFromJson(Json::parse(c.notices))), c.popup) << c.notices;
    }
}

// The panel layer leaves a malformed notice out of the list; the others are still checked.
TEST(NoticeFilterTest, AMalformedNoticeIsLeftOutOfTheCheck)
{
    struct Case {
        const char* notices;
        std::optional<NoticePopup> popup;
    };
    const auto popup = [](const char* title) {
        // A null QString equals an empty one, so this matches content that was left out of the
        // JSON.
        return std::optional<NoticePopup>(NoticePopup{QString::fromUtf8(title), QString()});
    };
    // Each row has one value of the wrong type: text for show, text for tags, a number as title,
    // an object as content, or an entry that is no object. The bad entry stands before the good
    // one in some rows and after it in another, so its place must not matter.
    const Case cases[] = {
        {R"([{"show":"1","tags":["OpenClash"],"title":"A"}])", std::nullopt},
        {R"([{"show":1,"tags":["OpenClash"],"title":"A"},{"show":1,"tags":"OpenClash"}])", popup("A")},
        {R"([{"show":1,"tags":["OpenClash"],"title":5},{"show":1,"tags":["OpenClash"],"title":"B"}])", popup("B")},
        {R"([{"show":1,"tags":["OpenClash"],"title":"A","content":{"x":1}}])", std::nullopt},
        {R"(["text",{"show":1,"tags":["OpenClash"],"title":"C"}])", popup("C")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NoticeFilter::pick(Notice::listFromJson(Json::parse(c.notices))), c.popup) << c.notices;
    }
    // An answer that is no list still fails the check.
    EXPECT_ANY_THROW(NoticeFilter::pick(Notice::listFromJson(Json::parse(R"({"show":1})"))));
}

}  // namespace
}  // namespace veskar
