/*
 * Draws the node selection sheet and the dashboard card over made-up groups and saves the pictures
 * as PNG files, once per brightness. Each test fills the store first, opens the sheet in a bottom
 * sheet route, lets the events settle and then grabs the window. A test fails when a picture
 * cannot be saved, or when a picture of the sheet shows too few colours; whether it looks right is
 * left to the eye.
 */
#include "ProxiesWorld.h"
#include "pages/dashboard/FakeDashboard.h"
#include "pages/dashboard/ProxiesSheet.h"
#include "pages/dashboard/ProxySelector.h"
#include "pages/dashboard/SheetStatusBar.h"
#include "pages/proxies/ProxiesTabFragment.h"
#include "pages/proxies/ProxyGroupView.h"
#include "widgets/Route.h"

#include <QDir>
#include <QSet>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace veskar {
namespace {

using namespace Qt::StringLiterals;

// Pictures of the node selection over a large profile (200 groups of 50 nodes), light and dark,
// for a look; each must show more than a few colours (a blank picture means nothing was drawn).
QString shotPath(const QString& name)
{
    // The macro has to be a string literal set by the build, since QStringLiteral works on
    // literals only. The path is only put together here: a missing folder is not created, and
    // saving then fails.
    return QDir(QStringLiteral(VESKAR_PROXIES_SCREENSHOTS)).filePath(name + QStringLiteral(".png"));
}

// Looks at every fifth pixel both ways, which is 200 by 152 samples for a picture of 1000 by 760.
// Colours are compared exactly, so the shades of smoothed text count one by one.
int distinctColours(const QImage& image)
{
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 5) {
        for (int x = 0; x < image.width(); x += 5) {
            colours.insert(image.pixel(x, y));
        }
    }
    return static_cast<int>(colours.size());
}

class ProxiesScreenshotsTest : public ::testing::TestWithParam<Brightness>, public ProxiesWorld { };

TEST_P(ProxiesScreenshotsTest, NodeSelectionOverALargeProfile)
{
    ScopedTheme scoped(Theme::make(kPurpleSeed, GetParam()).withTokens(instantRoutes().tokens()));
    QList<Group> groups;
    const QStringList flags{u"🇭🇰 Hong Kong"_s, u"🇯🇵 Tokyo"_s, u"🇸🇬 Singapore"_s, u"🇺🇸 Los Angeles"_s};
    for (int g = 0; g < 200; ++g) {
        // The prefixes repeat every four groups, so group 4 has the same node names as group 0.
        // Delays are stored by node name and test address, so such groups share them.
        Group group = bigGroup(g == 0 ? u"Proxy"_s : u"Group %1"_s.arg(g), 50, flags[g % flags.size()]);
        if (g == 0) {
            // After this the numbered nodes start at index 1: all[3] is the node numbered 0003 and
            // all[4] the one numbered 0004, and the first group has 51 members.
            group.all.prepend(Proxy{u"DIRECT"_s, u"Direct"_s, {}});
            group.all[3].type = u"Vmess"_s;
            group.all[4].name = u"🇭🇰 Hong Kong premium line with a very long name that needs two lines"_s;
        }
        groups.append(group);
    }
    setGroups(groups);
    setCurrentGroupName(u"Proxy"_s);
    // One value for each kind of delay display. Index i + 1 skips DIRECT, so 250 goes to node 0001
    // and 0 to the long name. The delays are keyed by name, so the renaming has to come first.
    const int measurements[] = {250, 2000, -1, 0, 87, 1};
    for (int i = 0; i < 6; ++i) {
        setDelay(groups[0].all[i + 1].name, measurements[i]);
    }
    actions.updateCurrentSelectedMap(u"Proxy"_s, groups[0].all[2].name);

    NavigatorWindow host(new QWidget, {1000, 760});
    QMap<QString, double> positions;
    auto* sheet = new ProxiesSheet(context(), &positions, u"Proxy"_s, nullptr);
    auto* route = new Route(RouteKind::bottomSheet, sheet);
    route->setScrollControlled(true);
    host.navigator.open(route);
    sheet->statusBar()->setMessage(ProxySelectorRules::MessageData{u"Testing node latency..."_s, 3});
    // Handling one event can post others, such as a layout after a resize, so several passes are
    // made before the grab.
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents();
    }
    const QString suffix = GetParam() == Brightness::dark ? u"-dark"_s : u"-light"_s;
    const QImage image = host.navigator.grab().toImage();
    EXPECT_GT(distinctColours(image), 20);
    EXPECT_TRUE(image.save(shotPath(u"node-selection"_s + suffix)));

    // The card on the dashboard, beside the sheet's picture.
    auto* holder = new QWidget;
    auto* layout = new QVBoxLayout(holder);
    FakeDashboard dashboard;
    ProxySelector::Services s(context(), dashboard);
    layout->addWidget(new ProxySelector(s));
    // The stretch takes the spare height, so the card is drawn at its own height and not pulled to
    // fill the window.
    layout->addStretch();
    NavigatorWindow card(holder, {420, 160});
    QCoreApplication::processEvents();
    EXPECT_TRUE(card.navigator.grab().toImage().save(shotPath(u"node-selector-card"_s + suffix)));
}

// Node selection in Persian, the keyboard on a node: the nodes and the group tabs run from the
// right, each card's name and type at its right, and the card the keyboard is on shows the ring.
TEST_P(ProxiesScreenshotsTest, NodeSelectionInPersianByKeyboard)
{
    ScopedTheme scoped(Theme::make(kPurpleSeed, GetParam()).withTokens(instantRoutes().tokens()));
    ScopedPersian persian(true);
    const QStringList flags{u"🇭🇰 Hong Kong"_s, u"🇯🇵 Tokyo"_s, u"🇸🇬 Singapore"_s};
    QList<Group> groups;
    for (int g = 0; g < 3; ++g) {
        Group group = bigGroup(g == 0 ? u"Proxy"_s : u"Group %1"_s.arg(g), 20, flags[g]);
        group.all[1].type = u"Vmess"_s;
        groups.append(group);
    }
    setGroups(groups);
    setCurrentGroupName(u"Proxy"_s);
    setDelay(groups[0].all[0].name, 87);
    setDelay(groups[0].all[1].name, 2000);
    actions.updateCurrentSelectedMap(u"Proxy"_s, groups[0].all[0].name);

    NavigatorWindow host(new QWidget, {1000, 760});
    QMap<QString, double> positions;
    auto* sheet = new ProxiesSheet(context(), &positions, u"Proxy"_s, nullptr);
    auto* route = new Route(RouteKind::bottomSheet, sheet);
    route->setScrollControlled(true);
    host.navigator.open(route);
    // Keyboard focus is only given within an active window, so the test waits for activation and
    // stops if it does not come.
    host.navigator.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host.navigator));
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents();
    }
    ProxyGroupView* grid = sheet->tabs()->groupView(0);
    ASSERT_NE(grid, nullptr);
    grid->setFocus(Qt::TabFocusReason);
    // Nodes run from the right, so the left arrow moves forward, from node 0 to node 1. From left
    // to right the same key would have nowhere to go from the first node.
    QTest::keyClick(grid, Qt::Key_Left);
    QCoreApplication::processEvents();
    ASSERT_EQ(grid->currentIndex(), 1);
    const QString suffix = GetParam() == Brightness::dark ? u"-dark"_s : u"-light"_s;
    const QImage image = host.navigator.grab().toImage();
    EXPECT_GT(distinctColours(image), 20);
    EXPECT_TRUE(image.save(shotPath(u"node-selection-persian"_s + suffix)));
    // The group tabs with the focus.
    sheet->tabs()->tabBar()->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    EXPECT_TRUE(host.navigator.grab().save(shotPath(u"node-selection-tabs-persian"_s + suffix)));
}

// The returned name becomes the end of the test's name, so a run can be filtered by light or dark.
// It may hold only letters, digits and underscores, and has to differ for each value.
INSTANTIATE_TEST_SUITE_P(Brightness, ProxiesScreenshotsTest, ::testing::Values(Brightness::light, Brightness::dark),
    [](const auto& shot) { return shot.param == Brightness::dark ? std::string("dark") : std::string("light"); });

}  // namespace
}  // namespace veskar
