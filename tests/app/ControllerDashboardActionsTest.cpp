/*
 * Checks where the two plan actions take the current page label. Each case builds a fresh
 * controller world over a fake navigation, registers the plan list route, starts from the
 * dashboard label, runs one action and reads the label back.
 */
#include "app/ControllerDashboardActions.h"
#include "app/HomePlans.h"
#include "control/ControllerFixture.h"
#include "fakes/FakeHomeNavigation.h"
#include "widgets/NamedRoutes.h"
#include "widgets/Navigator.h"

#include <gtest/gtest.h>

namespace veskar {
namespace {

NavigationItem entry(PageLabel label)
{
    NavigationItem item;
    item.label = label;
    item.modes = {NavigationItemMode::desktop, NavigationItemMode::mobile};
    return item;
}

// Until the plan screens exist, both plan actions lead to the plan list's entry of the home page;
// without one they change nothing.
TEST(ControllerDashboardActionsTest, ThePlanActionsLeadToThePlanListWhereTheHomePageHasOne)
{
    struct Case {
        const char* name;
        QList<NavigationItem> entries;
        bool detail;
        PageLabel shown;
    };
    const QList<NavigationItem> withPlans{entry(PageLabel::dashboard), entry(PageLabel::profiles),
        entry(PageLabel::plans)};
    const QList<NavigationItem> withoutPlans{entry(PageLabel::dashboard), entry(PageLabel::profiles)};
    const Case cases[] = {
        {"the plan list", withPlans, false, PageLabel::plans},
        {"a plan's detail", withPlans, true, PageLabel::plans},
        {"no plan list entry", withoutPlans, false, PageLabel::dashboard},
        {"no plan list entry for a detail", withoutPlans, true, PageLabel::dashboard},
    };
    for (const Case& c : cases) {
        // Declaration order matters: the fixture holds a pointer to the navigation and the routes
        // one to the navigator, so each must be built first and destroyed last.
        FakeHomeNavigation navigation;
        // Both lists are filled alike, so the case has the same entries whichever one is asked
        // for.
        navigation.withoutLogs = c.entries;
        navigation.withLogs = c.entries;
        ControllerFixture world(&navigation);
        Navigator navigator;
        NamedRoutes routes(&navigator);
        addPlanListRoute(routes, world.controller, *world.selectors);
        ControllerDashboardActions actions(world.controller, routes);
        // The starting label doubles as the expected one without a plan entry: those cases pass
        // only if the action leaves it alone.
        world.providers->currentPageLabel.set(PageLabel::dashboard);
        if (c.detail) {
            actions.openPlanDetail(nullptr, 7);
        } else {
            actions.openPlans();
        }
        EXPECT_EQ(world.providers->currentPageLabel.value(), c.shown) << c.name;
    }
}

}  // namespace
}  // namespace veskar
