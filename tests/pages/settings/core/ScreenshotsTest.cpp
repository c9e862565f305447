/*
 * Renders six core settings pages to PNG files, once in light and once in dark, so a run leaves
 * twelve pictures. A table pairs each picture with a function that prepares the stored settings of
 * a fresh world and returns the page. The loop then wraps that page in a scaffold, lets Qt lay it
 * out and paint it, ends the switch animations and saves the grab. The checks cover only the
 * saving: what a picture shows is not compared with anything.
 */
#include "CoreSettingsWorld.h"
#include "pages/settings/core/CoreGroupPage.h"
#include "pages/settings/core/CoreListEditor.h"
#include "pages/settings/core/CoreSettingsPage.h"
#include "widgets/CommonScaffold.h"
#include "widgets/Switch.h"
#include "widgets/TestSupport.h"
#include "widgets/ValueAnimation.h"

#include <QDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace veskar {
namespace {

// Pictures of the core settings pages in light and dark, each in the sheet's scaffold with its
// title bar, for a look.
struct CoreShot {
    // Stem of the file name. The brightness suffix and ".png" are added to it, so two shots with
    // the same name would overwrite each other.
    const char* name;
    const char* titleKey;
    int height;  // the whole page, without scrolling
    std::function<QWidget*(CoreSettingsWorld& world)> make;
};

TEST(CoreSettingsScreenshotsTest, EachPageLightAndDark)
{
    using CoreSettingsRules::Page;
    const QList<CoreShot> shots{
        {"core-settings", "override", 400,
            [](CoreSettingsWorld& w) -> QWidget* {
                return new CoreSettingsPage(w.context);
            }},
        {"core-general", "general", 1080,
            [](CoreSettingsWorld& w) -> QWidget* {
                // The change is stored before the page is made, so the page starts out with it.
                w.store([](CoreSettings& s) {
                    s.patch.externalController = ExternalControllerStatus::open;
                    s.patch.secret = QStringLiteral("3fff5fab0d1282a9555bfb4d09468c81");
                });
                return new CoreGroupPage(Page::general, w.context);
            }},
        {"core-network", "network", 600,
            [](CoreSettingsWorld& w) -> QWidget* {
                w.store([](CoreSettings& s) { s.network.routeMode = RouteMode::config; });
                return new CoreGroupPage(Page::network, w.context);
            }},
        {"core-dns", "dns", 1560,
            [](CoreSettingsWorld& w) -> QWidget* {
                return new CoreGroupPage(Page::dns, w.context);
            }},
        {"core-policy-editor", "nameserverPolicy", 600,
            [](CoreSettingsWorld& w) -> QWidget* {
                return new CoreListEditor(CoreSettingsRules::row(QStringLiteral("nameserverPolicy")), w.context);
            }},
        {"core-bypass-editor", "bypassDomain", 760,
            [](CoreSettingsWorld& w) -> QWidget* {
                return new CoreListEditor(CoreSettingsRules::row(QStringLiteral("bypassDomain")), w.context);
            }},
    };
    const QDir dir(QStringLiteral(VESKAR_CORE_SETTINGS_SCREENSHOTS));
    for (Brightness brightness : {Brightness::light, Brightness::dark}) {
        // Stays in force until the end of this brightness's pass, so every shot below is built and
        // painted under it.
        ScopedTheme theme(Theme::make(0xFF03A9F4, brightness));
        const QString suffix = brightness == Brightness::dark ? QStringLiteral("-dark") : QStringLiteral("-light");
        for (const CoreShot& shot : shots) {
            // A new world for each shot keeps the settings stored for one page out of the next. It
            // is declared before the scaffold and so outlives it, because the page was made with
            // this world's context. Its constructor also loads the English texts that the title
            // lookup needs.
            CoreSettingsWorld world;
            auto scaffold = std::make_unique<CommonScaffold>(shot.make(world),
                appLocalizations().lookupKey(QLatin1String(shot.titleKey)));
            scaffold->setImplyLeading(true);
            scaffold->resize(360, shot.height);
            scaffold->show();
            // One pass is not enough: handling an event can post further layout and paint events.
            for (int i = 0; i < 5; ++i) {
                QCoreApplication::processEvents();
            }
            // The switches as they stand, not on their way there.
            for (Switch* toggle : scaffold->findChildren<Switch*>()) {
                toggle->animation()->jumpToEnd();
            }
            const QString name = QLatin1String(shot.name) + suffix;
            // Saving does not create folders, so the directory must exist already. A failed save
            // is reported by name and the remaining shots still run.
            EXPECT_TRUE(scaffold->grab().save(dir.filePath(name + QStringLiteral(".png")))) << name.toStdString();
        }
    }
}

}  // namespace
}  // namespace veskar
