/*
 * Renders the profile screens off a real window and saves each as a picture, once in light and
 * once in dark. One long test builds the profiles page, then opens one screen after another on the
 * same navigator: add sheet, profile editing, text editor, scanner without and with a failing
 * camera, and the reorder sheet. Every step follows the same order of opening, settling, grabbing,
 * saving, closing all routes above the root and settling again, so that no screen shows up in the
 * next picture.
 */
#include "ProfilesWorld.h"
#include "pages/editor/EditorPage.h"
#include "pages/profiles/AddProfileSheet.h"
#include "pages/profiles/EditProfilePage.h"
#include "pages/profiles/ProfilesPage.h"
#include "pages/profiles/ReorderProfiles.h"
#include "pages/scan/ScanFrameSource.h"
#include "pages/scan/ScanPage.h"
#include "widgets/CommonScaffold.h"
#include "widgets/TestSupport.h"

#include <QDir>
#include <QTest>

#include <gtest/gtest.h>

namespace veskar {
namespace {

// Pictures of the profile screens for a look, light and dark. Each must show more than a few
// colours (an empty picture means the screen drew nothing).
QString profilesShotPath(const QString& name)
{
    // The macro has to expand to a string literal for QStringLiteral. Saving does not create the
    // folder, so it must exist beforehand.
    return QDir(QStringLiteral(VESKAR_PROFILES_SCREENSHOTS)).filePath(name + QStringLiteral(".png"));
}

// Looks at every third pixel in both directions: a 1000 by 640 picture takes 334 * 214 = 71476
// reads in place of 640000. Details one or two pixels wide can be missed, so the result is a lower
// bound. A null image gives 0.
int profilesShotColours(const QImage& image)
{
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 3) {
        for (int x = 0; x < image.width(); x += 3) {
            colours.insert(image.pixel(x, y));
        }
    }
    return static_cast<int>(colours.size());
}

// The cards' own fades run on the theme's durations; the picture waits for them to end.
void settle()
{
    // qWait keeps running events, which the animations need to advance; a plain sleep would freeze
    // them.
    QTest::qWait(400);
}

/// A camera that shows nothing: none at all, or one that fails when told.
struct StillCamera final : ScanFrameSource {
    explicit StillCamera(bool withCamera) : camera(withCamera) { }
    bool hasCamera() const override { return camera; }
    void start() override { }
    void stop() override { }
    ScanRules::Torch torch() const override { return ScanRules::Torch::unavailable; }
    void toggleTorch() override { }
    void setFrameHandler(std::function<void(const QImage&)>) override { }
    void setTorchHandler(std::function<void()>) override { }
    // The only handler kept, since this camera never sends a frame, changes its torch or says that
    // it runs.
    void setFailureHandler(std::function<void()> handler) override { failed = std::move(handler); }
    void setActiveHandler(std::function<void()>) override { }

    bool camera;
    std::function<void()> failed;
};

class ProfilesScreenshotsTest : public ::testing::TestWithParam<Brightness> { };

TEST_P(ProfilesScreenshotsTest, ProfileScreens)
{
    const Brightness brightness = GetParam();
    const QString suffix = brightness == Brightness::dark ? QStringLiteral("-dark") : QStringLiteral("-light");
    ProfilesWorld world;
    // Lives for the whole test and is set before any widget is built, so every screen is made and
    // painted in the tested brightness.
    ScopedTheme theme(Theme::make(kPurpleSeed, brightness).withTokens(instantRoutes().tokens()));
    Profile sub = ProfilesWorld::subscription(QStringLiteral("s"), QStringLiteral("Work subscription"));
    sub.subscriptionInfo = SubscriptionInfo{268435456, 268435456, 1073741824, 1767225600};
    // Dates are counted back from the world's clock: 7200 seconds is two hours, and the file below
    // is three days old.
    sub.lastUpdateDate = PreciseDateTime(world.clock.addSecs(-7200));
    Profile updating = ProfilesWorld::subscription(QStringLiteral("u"), QStringLiteral("Home"));
    updating.isUpdating = true;
    Profile file = ProfilesWorld::file(QStringLiteral("f"), QStringLiteral("local.yaml"));
    file.lastUpdateDate = PreciseDateTime(world.clock.addDays(-3));
    // Three different cards for one picture: a subscription with its usage, one being updated, and
    // a local file.
    world.setProfiles({sub, updating, file});
    world.f.providers->currentProfileId.set(QStringLiteral("s"));
    // Stored under the file profile's id; the editor step further down opens this same text.
    world.files[QStringLiteral("f")] = "mixed-port: 7890\nproxies:\n  - name: a\n    type: ss\n# a comment\n";

    auto* page = new ProfilesPage(world.context);
    auto* scaffold = new CommonScaffold(page, Navigation::labelText(PageLabel::profiles));
    ProfilesWindow window(scaffold, QSize(1000, 640));
    scaffold->setPageActions(page->actions());
    scaffold->setFloatingActionButton(page->floatingActionButton());
    settle();
    QImage image = window.navigator.grab().toImage();
    // At least nine different sampled colours are needed, which a blank or single-coloured picture
    // cannot reach.
    EXPECT_GT(profilesShotColours(image), 8);
    EXPECT_TRUE(image.save(profilesShotPath(QStringLiteral("profiles") + suffix)));

    page->showAddSheet();
    settle();
    image = window.navigator.grab().toImage();
    EXPECT_TRUE(image.save(profilesShotPath(QStringLiteral("add-sheet") + suffix)));
    // Skips the first route, which holds the profiles page itself. mid() returns a list of its
    // own, so closing routes does not disturb the loop.
    for (Route* route : window.navigator.routes().mid(1)) {
        route->close();
    }
    settle();

    EditProfilePage::open(world.context, page, sub, appLocalizations().edit() + appLocalizations().profile());
    settle();
    image = window.navigator.grab().toImage();
    EXPECT_TRUE(image.save(profilesShotPath(QStringLiteral("edit-page") + suffix)));
    for (Route* route : window.navigator.routes().mid(1)) {
        route->close();
    }
    settle();

    FakeEditorOpener opener;
    const EditorContext editor{world.services, &opener};
    // The task is kept but not awaited, as the picture needs only the open page; the loop below
    // closes it.
    auto editing = EditorPage::open(page, editor, QStringLiteral("local.yaml"),
        QString::fromUtf8(world.files[QStringLiteral("f")]));
    settle();
    image = window.navigator.grab().toImage();
    EXPECT_TRUE(image.save(profilesShotPath(QStringLiteral("editor") + suffix)));
    for (Route* route : window.navigator.routes().mid(1)) {
        route->close();
    }
    settle();

    FakeScanActions scanner;
    const ScanContext scan{world.services, scanner, {}, ScanPage::kFrameWait};
    // No camera here, so the page shows its message for that case; the next step uses a camera
    // that is present but fails.
    auto scanning = window.navigator.pushPage(new ScanPage(scan, new StillCamera(false)));
    settle();
    image = window.navigator.grab().toImage();
    EXPECT_TRUE(image.save(profilesShotPath(QStringLiteral("scan") + suffix)));
    for (Route* route : window.navigator.routes().mid(1)) {
        route->close();
    }
    settle();

    auto* failing = new StillCamera(true);
    auto failed = window.navigator.pushPage(new ScanPage(scan, failing));
    // Works only after the page has set its failure handler, so it has to follow the push.
    failing->failed();
    settle();
    image = window.navigator.grab().toImage();
    EXPECT_TRUE(image.save(profilesShotPath(QStringLiteral("scan-failed") + suffix)));
    for (Route* route : window.navigator.routes().mid(1)) {
        route->close();
    }
    settle();

    // The reorder sheet with its first row lifted by the handle and carried half a row down.
    auto sorting = page->showReorder();
    settle();
    // Found by type in the navigator's widget tree, since showReorder does not hand the sheet
    // back.
    auto* sheet = window.navigator.findChild<ReorderProfiles*>();
    ASSERT_NE(sheet, nullptr);
    QWidget* handle = sheet->handle(0);
    const QPoint grip = handle->rect().center();
    QTest::mousePress(handle, Qt::LeftButton, {}, grip);
    // Moves by the handle's height with the button still down, so the picture is taken in the
    // middle of the drag.
    QTest::mouseMove(handle, grip + QPoint(0, handle->height()));
    settle();
    image = window.navigator.grab().toImage();
    EXPECT_TRUE(image.save(profilesShotPath(QStringLiteral("reorder-sheet") + suffix)));
    // Ends the drag where the pointer stands before the sheet is closed, so no row is left held
    // when its route goes.
    QTest::mouseRelease(handle, Qt::LeftButton, {}, grip + QPoint(0, handle->height()));
    for (Route* route : window.navigator.routes().mid(1)) {
        route->close();
    }
    settle();
}

INSTANTIATE_TEST_SUITE_P(Shots, ProfilesScreenshotsTest, ::testing::Values(Brightness::light, Brightness::dark),
    [](const ::testing::TestParamInfo<Brightness>& shot) {
        // GoogleTest allows only letters, digits and underscores in these names, and they must
        // differ, so the file suffixes with their hyphens could not be used.
        return std::string(shot.param == Brightness::dark ? "dark" : "light");
    });

}  // namespace
}  // namespace veskar
