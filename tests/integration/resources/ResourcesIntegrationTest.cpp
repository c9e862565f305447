#include "app/Application.h"
#include "base/AppPath.h"
#include "control/AppController.h"
#include "control/GlobalState.h"
#include "control/StateProviders.h"
#include "control/StateSelectors.h"
#include "fakes/FakeSecretStore.h"
#include "fakes/StubHttpServer.h"
#include "pages/resources/GeoDataListItem.h"
#include "pages/resources/ResourcesPage.h"
#include "pages/resources/UpdateGeoUrlFormDialog.h"
#include "support/AwaitTask.h"
#include "support/DevPanelProcess.h"
#include "support/SignedInApplication.h"
#include "widgets/CommonChip.h"
#include "widgets/CommonScaffold.h"
#include "widgets/GrowingTextField.h"
#include "widgets/MessageDialog.h"
#include "widgets/Navigator.h"
#include "widgets/PlainLabel.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace veskar {
namespace {

using namespace Qt::StringLiterals;

// A file that cannot be opened reads as empty. Both reference texts are therefore asserted
// non-empty, or two failed reads would compare as equal.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

TEST(ResourcesIntegration, TheCoreReplacesAFileFromASoundDownloadAndKeepsItAfterABadOne)
{
    test::DevPanelProcess panel(QStringLiteral(VESKAR_DEV_PANEL_PROGRAM), QStringLiteral(VESKAR_DEV_PANEL_SEED), {});
    ASSERT_TRUE(panel.isReady()) << "the development panel gave no ready line";
    // A sound domain list (the one the application ships) and an error page in place of a
    // country database.
    const QByteArray sound = readFile(u":/assets/data/GeoSite.dat"_s);
    ASSERT_FALSE(sound.isEmpty());
    StubHttpServer files([&sound](const StubRequest& request) {
        if (request.path == "/geosite.dat") {
            return StubReply{200, {}, sound};
        }
        // Every other path, the country database's included, gets status 200 with HTML, so the
        // status alone does not give the bad file away.
        return StubReply{200, {{"Content-Type", "text/html"}}, "<html><body>over quota</body></html>"};
    });

    QTemporaryDir dir;
    FakeSecretStore secrets;
    Application app(test::panelAppOptions(panel, dir.path(), QStringLiteral(VESKAR_STANDIN_CORE_EXECUTABLE), secrets));
    std::optional<QCoro::Task<void>> starting;
    ASSERT_TRUE(test::startsAndSignsInInEnglish(app, panel, starting));
    const QDir home(app.paths().homeDirPath());
    // The MMDB row's file is geoip.metadb on disk, whatever name its address ends in.
    const QByteArray shippedCountries = readFile(home.filePath(u"geoip.metadb"_s));
    ASSERT_FALSE(shippedCountries.isEmpty());
    // A stale domain list, so the download shows.
    {
        QFile stale(home.filePath(u"GeoSite.dat"_s));
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Five bytes, which the row would show as a size starting with "5 B"; the check after the
        // update looks for that.
        stale.write("stale");
    }

    // The page as the tools page's "More" section opens it.
    NavigationItem entry;
    for (const NavigationItem& item : app.selectors().moreToolsSelectorState.value().navigationItems) {
        if (item.label == PageLabel::resources) {
            entry = item;
        }
    }
    ASSERT_EQ(entry.label, PageLabel::resources) << "the tools page lists the geo-data page";
    // The first half covers an absent fragment, the second an empty function; either would break
    // the call below.
    ASSERT_TRUE(entry.fragment && *entry.fragment);
    auto* page = qobject_cast<ResourcesPage*>((*entry.fragment)(nullptr));
    ASSERT_TRUE(page);
    Navigator navigator;
    auto* scaffold = new CommonScaffold(page, u"Resources"_s);
    navigator.resize(420, 720);
    navigator.setRootPage(scaffold);
    navigator.show();
    const auto row = [page](const QString& type) -> GeoDataListItem* {
        for (GeoDataListItem* r : page->rows()) {
            if (r->item().label == type) {
                return r;
            }
        }
        return nullptr;
    };
    // A closed dialog may still await its deferred deletion and be found as a child, so pending
    // deletions are carried out before each search.
    const auto dialogOf = [&navigator]() {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return navigator.findChild<UpdateGeoUrlFormDialog*>();
    };

    // Both addresses are changed on the page and reach the core with the settings.
    for (const auto& [type, path] : {std::pair{u"GeoSite"_s, u"/geosite.dat"_s}, {u"MMDB"_s, u"/country.mmdb"_s}}) {
        QTest::mouseClick(row(type)->editChip(), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return dialogOf(); })) << type.toStdString();
        dialogOf()->field()->setText(files.origin() + path);
        QTest::mouseClick(dialogOf()->submitButton(), Qt::LeftButton);
        // The first dialog must be gone before the second round, or dialogOf() could return it for
        // the other row.
        ASSERT_TRUE(waitUntil([&] { return !dialogOf(); })) << type.toStdString();
        ASSERT_TRUE(waitUntil([&] { return row(type)->addressLine()->text() == files.origin() + path; }));
    }
    // Awaited before any sync chip is pressed, so the core already has the new addresses.
    awaitTask(app.controller().updateClashConfig());

    QTest::mouseClick(row(u"GeoSite"_s)->syncChip(), Qt::LeftButton);
    // The mark is expected as soon as the click returns; without it the wait below would pass
    // before any download.
    EXPECT_TRUE(row(u"GeoSite"_s)->isUpdating());
    ASSERT_TRUE(waitUntil([&] { return !row(u"GeoSite"_s)->isUpdating(); }, 30000));
    EXPECT_EQ(readFile(home.filePath(u"GeoSite.dat"_s)), sound);
    EXPECT_FALSE(row(u"GeoSite"_s)->fileLine()->text().startsWith(u"5 B"_s)) << "the new size shows";
    // Also shows that the dialog found later belongs to the country database.
    EXPECT_FALSE(navigator.findChild<MessageDialog*>()) << "a sound file is no failure";

    QTest::mouseClick(row(u"MMDB"_s)->syncChip(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !row(u"MMDB"_s)->isUpdating(); }, 30000));
    EXPECT_EQ(readFile(home.filePath(u"geoip.metadb"_s)), shippedCountries) << "a bad file replaces nothing";
    // Over the window around the page, here the test's navigator.
    auto* failure = test::shownChild<MessageDialog>(&navigator);
    ASSERT_TRUE(failure) << "a bad file is a failure the user sees";
    EXPECT_EQ(failure->title(), u"tip"_s);
    EXPECT_EQ(failure->messageLabel()->text(), u"geoip.metadb was not updated: it is no MaxMind DB file"_s);
}

}  // namespace
}  // namespace veskar
