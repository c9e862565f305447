/*
 * Renders the account screens over an AccountWorld filled with sample data and writes one PNG per
 * screen, theme and width. Each block of the test puts a page in its own AccountHost, brings it to
 * the wanted state, with clicks where needed, and passes the navigator to save(), which lets
 * events and transitions finish before it grabs the window. The checks are a colour count and a
 * successful write, so the look itself is left to whoever opens the pictures.
 */
#include "AccountWorld.h"
#include "pages/account/AccountPage.h"
#include "pages/account/ChangePasswordPage.h"
#include "pages/account/InviteCodePage.h"
#include "pages/account/TrafficDetailPage.h"
#include "pages/account/TransferDialog.h"
#include "widgets/CommonScaffold.h"
#include "widgets/TestSupport.h"

#include <QDir>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace veskar {
namespace {

// Pictures of the account screens for a look: light and dark, wide and narrow. Each must show
// more than a few colours (an empty picture means the screen drew nothing).
int shotColours(const QImage& image)
{
    // Samples every third pixel both ways, 334 by 300 points for a 1000 by 900 image. A null image
    // has no pixels, gives 0 and so fails the check in save().
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 3) {
        for (int x = 0; x < image.width(); x += 3) {
            colours.insert(image.pixel(x, y));
        }
    }
    return static_cast<int>(colours.size());
}

struct AccountShot {
    const char* name;
    Brightness brightness;
    int width;
};

class AccountScreenshotsTest : public ::testing::TestWithParam<AccountShot> {
protected:
    void save(QWidget* window, const QString& screen)
    {
        for (int i = 0; i < 10; ++i) {
            QCoreApplication::processEvents();
        }
        // Transitions are run to their end so the grab doesn't catch a dialog or page halfway in.
        if (auto* navigator = qobject_cast<Navigator*>(window)) {
            navigator->finishTransitions();
        }
        QCoreApplication::processEvents();
        const QImage image = window->grab().toImage();
        // An expectation, not an assertion: the picture is still written after a failure and can
        // be looked at.
        EXPECT_GT(shotColours(image), 8) << screen.toStdString();
        const QString path =
            QDir(QStringLiteral(VESKAR_ACCOUNT_SCREENSHOTS))
                .filePath(QStringLiteral("account-%1-%2.png").arg(screen, QLatin1String(GetParam().name)));
        // QImage::save() creates no folders, so the target folder must exist beforehand.
        EXPECT_TRUE(image.save(path)) << path.toStdString();
    }
};

TEST_P(AccountScreenshotsTest, AccountScreens)
{
    const AccountShot shot = GetParam();
    ScopedTheme theme(Theme::make(kPurpleSeed, shot.brightness));
    AccountWorld world;
    world.remote.trafficDetails = 1;
    world.remote.exchange = 1;
    world.remote.hostSource = QStringLiteral("https://example.org");
    world.remote.customer = QStringLiteral("https://example.org/group");
    world.present = {AccountEntry::orders, AccountEntry::tickets, AccountEntry::customerService};
    world.remote.onlineTicket = 1;
    world.remote.crisp = QStringLiteral("site");
    // With the world's 30 GiB down this makes 110 GiB used of 100, the over-limit state.
    world.subscription.u = 80LL << 30;
    world.invites.stat = {5, 12345, 600, 20};
    InviteCode code;
    code.code = QStringLiteral("AB12CD");
    code.createdAt = 1741348800;
    world.invites.codes = {code};
    TrafficLog log;
    log.u = 3LL << 29;
    log.d = 123456789;
    log.recordAt = 1741348800;
    log.serverRate = QStringLiteral("1.5");
    world.traffic = {log, log};
    const QSize size(shot.width, 900);
    {
        auto* page = new AccountPage(world.context);
        AccountHost host(new CommonScaffold(page, QStringLiteral("My")), size);
        QTest::mouseClick(page->findChild<QWidget*>(QStringLiteral("userCardHeader")), Qt::LeftButton);
        save(&host.navigator, QStringLiteral("centre"));
        // Works on the same page, so this picture starts from the state left by the one before.
        QTest::mouseClick(page->findChild<QPushButton*>(QStringLiteral("transferButton")), Qt::LeftButton);
        save(&host.navigator, QStringLiteral("transfer"));
    }
    {
        AccountHost host(new CommonScaffold(new ChangePasswordPage(world.context), QStringLiteral("Change password")),
            size);
        save(&host.navigator, QStringLiteral("password"));
    }
    {
        AccountHost host(new CommonScaffold(new TrafficDetailPage(world.context), QStringLiteral("Traffic detail")),
            size);
        save(&host.navigator, QStringLiteral("traffic"));
    }
    {
        AccountHost host(new CommonScaffold(new InviteCodePage(world.context), QStringLiteral("Invite codes")), size);
        save(&host.navigator, QStringLiteral("invite"));
    }
}

INSTANTIATE_TEST_SUITE_P(Shots, AccountScreenshotsTest,
    ::testing::Values(AccountShot{"light-wide", Brightness::light, 1000},
        AccountShot{"dark-wide", Brightness::dark, 1000}, AccountShot{"light-narrow", Brightness::light, 420},
        AccountShot{"dark-narrow", Brightness::dark, 420}),
    [](const ::testing::TestParamInfo<AccountShot>& shotInfo) {
        // GoogleTest accepts letters, digits and underscores in these names, so "light-wide" runs
        // as "lightwide"; the picture's file name keeps the dash.
        QString name = QString::fromLatin1(shotInfo.param.name);
        return name.remove(QLatin1Char('-')).toStdString();
    });

}  // namespace
}  // namespace veskar
