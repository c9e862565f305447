/*
 * Opens the support screens over a faked panel, grabs the window and saves each picture as a PNG,
 * once for each theme listed at the end. Every block of the test builds a fresh world through
 * makeWorld, changes its seeded answers or window where the picture needs it, opens a screen and
 * hands the world to save, which settles it, counts colours and writes the file. Answers have to
 * be changed before the screen is opened, because the fake panel copies them when a fetch starts.
 */
#include "SupportWorld.h"
#include "pages/support/CreateTicketDialog.h"
#include "pages/support/NoticeCard.h"
#include "pages/support/NoticeDialog.h"
#include "pages/support/NoticePage.h"
#include "pages/support/TicketDetailPage.h"
#include "pages/support/TicketListPage.h"
#include "widgets/TestSupport.h"

#include <QDir>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace veskar {
namespace {

// Pictures of the support screens for a look, light and dark. Each must show more than a few
// colours (an empty picture means the screen drew nothing).
QString supportShotPath(const QString& name)
{
    // The macro has to expand to a string literal, or QStringLiteral won't compile. The directory
    // must exist already: saving an image doesn't create it, and the check in save would then
    // fail.
    return QDir(QStringLiteral(VESKAR_SUPPORT_SCREENSHOTS)).filePath(name + QStringLiteral(".png"));
}

int colourCount(const QImage& image)
{
    QSet<QRgb> colours;
    // Looking at every third pixel both ways is enough to tell a drawn screen from a blank one:
    // 720 by 640 pixels give 240 * 214 = 51360 lookups. A null image has no rows and counts 0.
    for (int y = 0; y < image.height(); y += 3) {
        for (int x = 0; x < image.width(); x += 3) {
            colours.insert(image.pixel(x, y));
        }
    }
    return static_cast<int>(colours.size());
}

qint64 march7()
{
    // Built in the machine's own time zone, so that the screens print 7 March, 09:05 wherever the
    // test runs.
    return QDateTime(QDate(2024, 3, 7), QTime(9, 5), QTimeZone::systemTimeZone()).toSecsSinceEpoch();
}

void seed(FakeSupportPanel& panel)
{
    Notice first;
    first.shown = true;
    first.title = QStringLiteral("Scheduled maintenance");
    first.content =
        QStringLiteral("<h2>Tonight</h2><p>Nodes in <b>Tokyo</b> restart at 02:00. "
                       "<a href=\"https://status.example.com\">Status page</a></p><ul><li>About 10 minutes</li>"
                       "<li>Nothing to do on your side</li></ul>");
    first.imgUrl = QStringLiteral("https://images.example/banner.png");
    first.createdAt = march7();
    Notice second;
    second.shown = true;
    second.title = QStringLiteral("New plans");
    second.content = QStringLiteral("## Yearly plans\nSave **20 %** with a yearly plan.");
    second.createdAt = march7();
    panel.notices = {first, second};

    Ticket open;
    open.id = 1;
    open.subject = QStringLiteral("Cannot reach the Tokyo nodes");
    open.level = 2;
    open.createdAt = march7();
    open.message =
        QList<TicketMessage>{{QStringLiteral("Since this morning every Tokyo node times out."), march7(), true},
            {QStringLiteral("Thanks, we are looking into it. Please try the Osaka nodes meanwhile."), march7() + 600,
                false}};
    Ticket done;
    done.id = 2;
    done.subject = QStringLiteral("Invoice for March");
    done.level = 0;
    done.status = 1;
    // A day (86400 seconds) before the open ticket, so the two cards carry different dates.
    done.createdAt = march7() - 86400;
    panel.tickets = {open, done};
    // The fake answers a detail load with this one ticket whatever id is asked for, so it has to
    // match the ticket the detail picture opens.
    panel.detail = open;
}

struct SupportShot {
    const char* name;
    Brightness brightness;
};

class SupportScreenshotsTest : public ::testing::TestWithParam<SupportShot> {
protected:
    void save(SupportWorld& world, const char* screen)
    {
        // Twice the usual rounds of event handling, after which settle also finishes the window's
        // transitions, so the grab doesn't catch a half-way state.
        world.settle(20);
        const QImage image = world.window.grab().toImage();
        const QString name = QLatin1String(screen) + QStringLiteral("-") + QLatin1String(GetParam().name);
        // At least nine sampled colours are needed. A failed expectation doesn't stop the
        // function, so a picture that is too plain is still written and can be looked at.
        EXPECT_GT(colourCount(image), 8) << name.toStdString();
        EXPECT_TRUE(image.save(supportShotPath(name)));
    }
    SupportWorld* makeWorld()
    {
        // The caller owns the world and has to delete it; the tests put it straight into a
        // unique_ptr.
        auto* world = new SupportWorld;
        seed(world->panel);
        world->window.resize(720, 640);
        auto* root = new QWidget;
        // A bare QWidget paints no background of its own as a child; this fills it with the
        // palette's colour behind the dialogs.
        root->setAutoFillBackground(true);
        world->window.setRootPage(root);
        world->window.show();
        return world;
    }
};

TEST_P(SupportScreenshotsTest, Screens)
{
    // Declared outside the blocks, so it is in place before the first world is built and goes
    // after the last one.
    ScopedTheme theme(Theme::make(kPurpleSeed, GetParam().brightness));
    {
        std::unique_ptr<SupportWorld> world(makeWorld());
        NoticePage::open(&world->window, world->context);
        world->settle();
        auto* page = world->window.findChild<NoticePage*>();
        ASSERT_NE(page, nullptr);
        // The cards exist once the load has been answered, which is why the world is settled
        // before the first one is taken.
        QTest::mouseClick(page->cards()[0]->heading(), Qt::LeftButton);
        save(*world, "notices");
    }
    {
        // The shared load view's failure (with its heading) and its titled empty view.
        std::unique_ptr<SupportWorld> world(makeWorld());
        world->panel.noticesFailure = QStringLiteral("The panel could not be reached");
        NoticePage::open(&world->window, world->context);
        save(*world, "notices-failed");
    }
    {
        std::unique_ptr<SupportWorld> world(makeWorld());
        world->panel.notices.clear();
        NoticePage::open(&world->window, world->context);
        save(*world, "notices-empty");
    }
    {
        std::unique_ptr<SupportWorld> world(makeWorld());
        NoticeDialog::open(&world->window, world->context, world->panel.notices[0].title.value(),
            world->panel.notices[0].content.value());
        save(*world, "notice-dialog");
    }
    {
        // Sized to the window, and centred for that size, right to left as well.
        std::unique_ptr<SupportWorld> world(makeWorld());
        world->window.resize(900, 700);
        world->window.setLayoutDirection(Qt::RightToLeft);
        NoticeDialog::open(&world->window, world->context, world->panel.notices[1].title.value(),
            world->panel.notices[1].content.value());
        save(*world, "notice-dialog-900-rtl");
    }
    {
        std::unique_ptr<SupportWorld> world(makeWorld());
        TicketListPage::open(&world->window, world->context);
        save(*world, "tickets");
        // Called on the page itself in the same world, so this second picture shows the form over
        // the list.
        world->window.findChild<TicketListPage*>()->createTicket();
        save(*world, "create-ticket");
    }
    {
        std::unique_ptr<SupportWorld> world(makeWorld());
        TicketDetailPage::open(&world->window, world->context, 1);
        save(*world, "ticket-detail");
    }
}

// The name ends both the test's name and the file's name. It therefore has to be unique and made
// of characters GoogleTest accepts, with no blanks or dashes.
INSTANTIATE_TEST_SUITE_P(Shots, SupportScreenshotsTest,
    ::testing::Values(SupportShot{"light", Brightness::light}, SupportShot{"dark", Brightness::dark}),
    [](const ::testing::TestParamInfo<SupportShot>& shot) { return std::string(shot.param.name); });

}  // namespace
}  // namespace veskar
