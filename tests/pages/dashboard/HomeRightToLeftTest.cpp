#include "DashboardWorld.h"
#include "pages/dashboard/DashboardPage.h"
#include "widgets/CommonScaffold.h"
#include "widgets/Grid.h"
#include "widgets/GridItem.h"
#include "widgets/SuperGrid.h"
#include "widgets/TestSupport.h"

#include <QDir>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace veskar {
namespace {

// The home page in Persian: its cards run from the right as the text does, and Tab reads them
// in that order. A picture of it, light and dark, lands beside the other dashboard pictures.
class HomeRightToLeftTest : public ::testing::TestWithParam<Brightness> { };

TEST_P(HomeRightToLeftTest, InPersianTheCardsRunFromTheRightAndTabReadsThem)
{
    ScopedTheme scoped(Theme::make(kPurpleSeed, GetParam()).withTokens(instantRoutes().tokens()));
    DashboardWorld w;
    ScopedPersian persian(true);
    w.makeReady();
    w.f.providers->appSetting.update([](const AppSettingProps& a) -> std::optional<AppSettingProps> {
        AppSettingProps next = a;
        next.dashboardWidgets = {DashboardWidget::outboundMode, DashboardWidget::trafficUsage,
            DashboardWidget::lanProxyButton, DashboardWidget::tunButton, DashboardWidget::systemProxyButton,
            DashboardWidget::intranetIp};
        return next;
    });
    w.f.providers->localIp.assign(QStringLiteral("192.168.1.23"));
    w.f.providers->viewWidth.set(1000);
    auto* page = new DashboardPage(w.context);
    QWidget window;
    auto* frame = new QVBoxLayout(&window);
    frame->setContentsMargins(0, 0, 0, 0);
    auto* scaffold = new CommonScaffold(page, QStringLiteral("داشبورد"));
    frame->addWidget(scaffold);
    window.resize(1000, 980);
    window.show();
    QCoreApplication::processEvents();

    Grid* grid = page->grid()->grid();
    const QList<GridItem*> items = grid->items();
    ASSERT_GE(items.size(), 4);
    // The first card stands at the right edge; each row's cards follow it leftwards.
    EXPECT_EQ(grid->width() - 1 - items.first()->geometry().right(), 0);
    QList<GridItem*> read = items;
    std::stable_sort(read.begin(), read.end(),
        [](const GridItem* a, const GridItem* b) { return a->y() != b->y() ? a->y() < b->y() : a->x() > b->x(); });
    ASSERT_EQ(read.first(), items.first());

    // Tab reaches the cards first at the first card, and goes through them one after another in
    // that order.
    QWidget* firstStop = nullptr;
    for (QWidget* stop = window.nextInFocusChain(); stop && stop != &window; stop = stop->nextInFocusChain()) {
        if (grid->isAncestorOf(stop) && (stop->focusPolicy() & Qt::TabFocus) && stop->isVisible()) {
            firstStop = stop;
            break;
        }
    }
    ASSERT_NE(firstStop, nullptr);
    ASSERT_TRUE(items.first()->isAncestorOf(firstStop));
    firstStop->setFocus(Qt::TabFocusReason);
    QList<GridItem*> reached{items.first()};
    for (int i = 0; i < 40; ++i) {
        // The window's own focus: Tab moves it whether or not the window is the active one.
        QTest::keyClick(window.focusWidget(), Qt::Key_Tab);
        QWidget* now = window.focusWidget();
        if (!now || !grid->isAncestorOf(now)) {
            break;
        }
        GridItem* item = nullptr;
        for (GridItem* candidate : items) {
            if (candidate->isAncestorOf(now)) {
                item = candidate;
            }
        }
        if (item && item != reached.last()) {
            reached.append(item);
        }
    }
    // Cards that show something without a control of their own are not stops.
    QList<GridItem*> withStops;
    for (GridItem* item : std::as_const(read)) {
        const QList<QWidget*> inside = item->findChildren<QWidget*>();
        if (std::any_of(inside.begin(), inside.end(),
                [](const QWidget* child) { return (child->focusPolicy() & Qt::TabFocus) && child->isVisible(); })) {
            withStops.append(item);
        }
    }
    ASSERT_GE(withStops.size(), 3);
    EXPECT_EQ(reached, withStops);

    firstStop->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    const char* suffix = GetParam() == Brightness::dark ? "-dark" : "-light";
    const QString path =
        QDir(QStringLiteral(VESKAR_DASHBOARD_SCREENSHOTS))
            .filePath(QStringLiteral("dashboard-persian") + QString::fromUtf8(suffix) + QStringLiteral(".png"));
    EXPECT_TRUE(window.grab().save(path)) << path.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Brightness, HomeRightToLeftTest, ::testing::Values(Brightness::light, Brightness::dark),
    [](const auto& shot) { return shot.param == Brightness::dark ? std::string("dark") : std::string("light"); });

}  // namespace
}  // namespace veskar
