/*
 * Renders the resources page and its address dialog to PNG files, once per look: light, dark and
 * Persian. The world's fakes are filled first, then the page is built, one update is started and
 * held open, and the window is grabbed before and after the dialog opens. The held update has to
 * be let through before the test ends.
 */
#include "ResourcesWorld.h"
#include "control/StateProviders.h"
#include "l10n/AppLocalizations.h"
#include "pages/resources/GeoDataListItem.h"
#include "pages/resources/ResourcesPage.h"
#include "pages/resources/UpdateGeoUrlFormDialog.h"
#include "support/AwaitTask.h"
#include "widgets/CommonChip.h"

#include "widgets/TestSupport.h"

#include <QDir>
#include <QTest>

#include <gtest/gtest.h>

namespace veskar {
namespace {

using namespace Qt::StringLiterals;

struct Shot {
    // Ends the file name, and without its dash names the test instance.
    const char* suffix;
    Brightness brightness;
    /// Persian, laid out right to left.
    bool persian = false;
};

class ResourcesScreenshotsTest : public testing::TestWithParam<Shot> {
protected:
    // Builds names such as resources-dark.png in the directory that the build passes in as a
    // macro.
    QString path(const QString& name) const
    {
        return QDir(QStringLiteral(VESKAR_RESOURCES_SCREENSHOTS))
            .filePath(name + QLatin1String(GetParam().suffix) + u".png"_s);
    }
};

TEST_P(ResourcesScreenshotsTest, PageWithOneUpdatingAndOneMissingFileAndTheAddressDialog)
{
    const Shot shot = GetParam();
    ScopedTheme scoped(Theme::make(kPurpleSeed, shot.brightness).withTokens(instantRoutes().tokens()));
    const ScopedPersian language(shot.persian);
    ResourcesWorld w;
    // ASN.mmdb is left out of the map, so fileInfo answers nullopt for it: this is the missing
    // file of the picture.
    w.files[u"GeoIP.dat"_s] = FileInfo{3 * 1024 * 1024 + 300 * 1024, w.clock.now().addDays(-2)};
    w.files[u"GeoSite.dat"_s] = FileInfo{1536, w.clock.now().addSecs(-5 * 3600)};
    w.files[u"geoip.metadb"_s] = FileInfo{8 * 1024 * 1024, w.clock.now()};
    // Must be set before the click below, because updateGeoData looks at held once, when it is
    // called.
    w.held = {u"GeoSite"_s};
    ClashConfig patch = w.f.providers->patchClashConfig.value();
    patch.geoXUrl.mmdb = u"https://mirror.example/geo/country.mmdb"_s;
    w.f.providers->patchClashConfig.set(patch);
    auto* page = new ResourcesPage(w.context);
    ResourcesWindow window(page, {420, 760});
    QTest::mouseClick(page->rows().at(1)->syncChip(), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_TRUE(window.navigator.grab().save(path(u"resources"_s)));

    // The GeoSite update is still waiting here, so the second picture has the dialog over a page
    // in mid-update.
    QTest::mouseClick(page->rows().at(2)->editChip(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return window.navigator.findChild<UpdateGeoUrlFormDialog*>(); }));
    QCoreApplication::processEvents();
    EXPECT_TRUE(window.navigator.grab().save(path(u"resources-address-dialog"_s)));
    window.navigator.maybePop();
    w.release(u"GeoSite"_s);
    // The held update resumes from the event loop: it ends here, while the world it reads lives.
    ASSERT_TRUE(waitUntil([&] { return !page->rows().at(1)->isUpdating(); }));
}

// Skips the leading dash of the suffix, as GoogleTest allows only letters, digits and underscores
// in the names of instances.
INSTANTIATE_TEST_SUITE_P(Looks, ResourcesScreenshotsTest,
    testing::Values(Shot{"-light", Brightness::light}, Shot{"-dark", Brightness::dark},
        Shot{"-persian", Brightness::light, true}),
    [](const auto& shot) { return std::string(shot.param.suffix + 1); });

}  // namespace
}  // namespace veskar
