/*
 * Renders dashboard widgets off a prepared world, checks that each picture has enough distinct
 * colours and saves it for a person to look at. Each test runs once per brightness: it sets the
 * theme, fills the world, shows the widget, waits for the wanted view and then grabs it. The
 * banner picture travels through a real loopback request, so the event loop has to run before the
 * grab. File names carry the brightness, which keeps the two runs from overwriting each other.
 */
#include "DashboardWorld.h"
#include "pages/dashboard/CarouselBanner.h"
#include "pages/dashboard/DashboardPage.h"
#include "pages/dashboard/LanProxyCard.h"
#include "pages/dashboard/UserSubscriptionCard.h"
#include "support/ImageServer.h"
#include "widgets/CommonScaffold.h"
#include "widgets/TestSupport.h"

#include <QDir>
#include <QLinearGradient>
#include <QPainter>
#include <QSet>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace veskar {
namespace {

// Pictures of the dashboard, signed in and running, wide and narrow, light and dark, for a
// look; each must show more than a few colours (a blank picture means nothing was drawn).
int dashboardShotColours(const QImage& image)
{
    // Every fifth pixel in both directions is enough for a rough count: a 1000 by 980 picture
    // gives 200 * 196 = 39200 samples.
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 5) {
        for (int x = 0; x < image.width(); x += 5) {
            colours.insert(image.pixel(x, y));
        }
    }
    return static_cast<int>(colours.size());
}

QImage dashboardShotBanner()
{
    QImage image(1600, 300, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient fill(0, 0, 1600, 300);
    fill.setColorAt(0, QColor(0x3F, 0x51, 0xB5));
    fill.setColorAt(1, QColor(0x00, 0x96, 0x88));
    p.fillRect(image.rect(), fill);
    p.setPen(Qt::white);
    QFont font = p.font();
    font.setPixelSize(90);
    font.setBold(true);
    p.setFont(font);
    p.drawText(image.rect(), Qt::AlignCenter, QStringLiteral("Spring offer"));
    return image;
}

class DashboardScreenshotsTest : public ::testing::TestWithParam<Brightness> { };

TEST_P(DashboardScreenshotsTest, SignedInAndRunning)
{
    // Declared first, so it is destroyed last, after the world and the widgets below.
    ScopedTheme scoped(Theme::make(kPurpleSeed, GetParam()));
    DashboardWorld w;
    ImageServer server(dashboardShotBanner());
    w.context.images = &w.images;
    // Both entries use the same picture address, so the wait further down needs to ask for one
    // image only.
    w.remote.carousel = {Carousel{server.url("/ok.png").toString(), QStringLiteral("https://shop.example/spring")},
        Carousel{server.url("/ok.png").toString(), QStringLiteral("https://shop.example/other")}};
    w.makeReady();
    w.f.providers->currentPageLabel.set(PageLabel::dashboard);
    w.f.providers->appSetting.update([](const AppSettingProps& a) -> std::optional<AppSettingProps> {
        AppSettingProps next = a;
        next.dashboardWidgets = {DashboardWidget::outboundMode, DashboardWidget::trafficUsage,
            DashboardWidget::lanProxyButton, DashboardWidget::tunButton, DashboardWidget::systemProxyButton,
            DashboardWidget::campusNetwork};
        return next;
    });
    Traffic total;
    // A shift by 20 turns megabytes into bytes, so the card has 38 MB up and 412 MB down to show.
    total.up = TrafficValue(38LL << 20);
    total.down = TrafficValue(412LL << 20);
    w.f.providers->totalTraffic.set(total);
    w.f.providers->localIp.assign(QStringLiteral("192.168.1.23"));
    // Milliseconds: 3723 seconds are 1 hour, 2 minutes and 3 seconds.
    w.f.providers->runTime.set(3'723'000);
    const char* suffix = GetParam() == Brightness::dark ? "-dark" : "-light";
    for (const auto& [name, width, height] :
        {std::tuple{"dashboard-wide", 1000, 980}, std::tuple{"dashboard-narrow", 420, 1100}}) {
        // The width is set in the state as well as on the widget, before the page is made;
        // resizing the scaffold alone is not relied on here.
        w.f.providers->viewWidth.set(width);
        auto* page = new DashboardPage(w.context);
        CommonScaffold scaffold(page, QStringLiteral("Home"));
        scaffold.resize(width, height);
        scaffold.show();
        // Two loads have to end, the account's and the picture's; a grab before that could catch a
        // loading view. The assertion stops the test, as a picture of an unfinished page would be
        // of no use.
        ASSERT_TRUE(waitUntil([&] {
            return page->subscriptionCard()->view() == UserSubscriptionCard::View::content &&
                w.images.imageSize(server.url("/ok.png")).has_value();
        }));
        // The condition never holds, so this is a plain delay with events still running, and its
        // result is ignored on purpose.
        waitUntil([] { return false; }, 400);  // the entrances and the floating button settle
        const QImage image = scaffold.grab().toImage();
        EXPECT_GT(dashboardShotColours(image), 40) << name;
        // The folder is a string literal macro from the build. The dark wide shot becomes
        // "dashboard-wide-dark.png". QImage::save() creates no folders, so the folder has to
        // exist.
        const QString path =
            QDir(QStringLiteral(VESKAR_DASHBOARD_SCREENSHOTS))
                .filePath(QString::fromUtf8(name) + QString::fromUtf8(suffix) + QStringLiteral(".png"));
        EXPECT_TRUE(image.save(path)) << path.toStdString();
    }
}

TEST_P(DashboardScreenshotsTest, LanDetails)
{
    ScopedTheme scoped(Theme::make(kPurpleSeed, GetParam()));
    DashboardWorld w;
    w.f.providers->localIp.assign(QStringLiteral("192.168.1.23"));
    QWidget frame;
    auto* column = new QVBoxLayout(&frame);
    column->addWidget(LanProxyCard::detailsBody(w.context));
    frame.resize(360, 330);
    frame.show();
    waitUntil([] { return false; }, 200);
    const QImage image = frame.grab().toImage();
    // The limit is lower than for the whole dashboard, as this small frame holds neither a banner
    // nor several cards.
    EXPECT_GT(dashboardShotColours(image), 8);
    const char* suffix = GetParam() == Brightness::dark ? "-dark" : "-light";
    EXPECT_TRUE(
        image.save(QDir(QStringLiteral(VESKAR_DASHBOARD_SCREENSHOTS))
                       .filePath(QStringLiteral("lan-details") + QString::fromUtf8(suffix) + QStringLiteral(".png"))));
}

// The account card's failure view, drawn by the shared load view inside the card.
TEST_P(DashboardScreenshotsTest, SubscriptionCardFailed)
{
    ScopedTheme scoped(Theme::make(kPurpleSeed, GetParam()));
    DashboardWorld w;
    // Set before the card is made, so that its first load already fails.
    w.failAccount = true;
    QWidget frame;
    auto* column = new QVBoxLayout(&frame);
    auto* card = new UserSubscriptionCard(w.context);
    // Top alignment lets the card keep its own height instead of being stretched over the frame.
    column->addWidget(card, 0, Qt::AlignTop);
    frame.resize(480, 260);
    frame.show();
    ASSERT_TRUE(waitUntil([&] { return card->view() == UserSubscriptionCard::View::error; }));
    const QImage image = frame.grab().toImage();
    EXPECT_GT(dashboardShotColours(image), 8);
    const char* suffix = GetParam() == Brightness::dark ? "-dark" : "-light";
    EXPECT_TRUE(image.save(QDir(QStringLiteral(VESKAR_DASHBOARD_SCREENSHOTS))
                               .filePath(QStringLiteral("subscription-card-failed") + QString::fromUtf8(suffix) +
                                   QStringLiteral(".png"))));
}

INSTANTIATE_TEST_SUITE_P(Brightness, DashboardScreenshotsTest, ::testing::Values(Brightness::light, Brightness::dark));

}  // namespace
}  // namespace veskar
