/*
 * Takes one action through idle and busy states and checks that the button and the spinner swap
 * visibility while the square keeps its size. Both children are found by object name and compared
 * with the accessors, so the test also holds the names "refresh" and "refreshSpinner" in place.
 */
#include "widgets/BusyIconButton.h"
#include "widgets/IconButton.h"
#include "widgets/ProgressSpinner.h"
#include "widgets/Theme.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace veskar {
namespace {

// Each step is applied in turn to one action; whether the spinner stands in the button's place.
TEST(BusyIconButton, WhileBusyTheSpinnerStandsInTheButtonsPlaceInTheTitleBarsSquare)
{
    struct Step {
        const char* name;
        bool busy;
    };
    // The repeated true shows that setting the same state twice changes nothing, and the last step
    // shows that an action that has finished can become busy again.
    const Step steps[] = {{"busy", true}, {"busy again", true}, {"done", false}, {"busy once more", true}};
    BusyIconButton action(QStringLiteral("sync"), QStringLiteral("refresh"));
    action.button()->setToolTip(QStringLiteral("Refresh"));
    action.show();
    auto* button = action.findChild<IconButton*>(QStringLiteral("refresh"));
    auto* spinner = action.findChild<ProgressSpinner*>(QStringLiteral("refreshSpinner"));
    ASSERT_EQ(button, action.button());
    ASSERT_EQ(spinner, action.spinner());
    const int box = action.theme().tokens().sizes.titleBar;
    EXPECT_EQ(action.size(), QSize(box, box));
    EXPECT_EQ(button->iconName(), QStringLiteral("sync"));
    EXPECT_TRUE(button->isVisible());
    EXPECT_FALSE(spinner->isVisible());
    QSignalSpy clicks(button, &IconButton::clicked);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(clicks.count(), 1);
    for (const Step& step : steps) {
        action.setBusy(step.busy);
        EXPECT_EQ(action.isBusy(), step.busy) << step.name;
        EXPECT_EQ(spinner->isVisible(), step.busy) << step.name;
        EXPECT_EQ(button->isVisible(), !step.busy) << step.name;
        EXPECT_EQ(action.size(), QSize(box, box)) << step.name;
    }
    // The tooltip was set before the steps, so it has to survive the button being hidden and shown
    // again.
    EXPECT_EQ(button->toolTip(), QStringLiteral("Refresh"));
}

}  // namespace
}  // namespace veskar
