/*
 * Renders each settings page and dialog to a PNG file, once in light and once in dark. A table
 * pairs a file name with a function that builds the widget in a given SettingsWorld, and the test
 * shows, grabs and saves each one. Only the saving is checked; how a picture looks is left to
 * whoever opens it.
 */
#include "SettingsWorld.h"
#include "control/StateProviders.h"
#include "pages/settings/AboutPage.h"
#include "pages/settings/ApplicationSettingsPage.h"
#include "pages/settings/HotKeyPage.h"
#include "pages/settings/HotKeyRecorder.h"
#include "pages/settings/LogPasswordDialog.h"
#include "pages/settings/ThemePage.h"
#include "widgets/TestSupport.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace veskar {
namespace {

// Pictures of the settings pages in light and dark, for a look.
struct SettingsShot {
    const char* name;
    // Returns a new widget that the caller owns. Whatever it should display has to be put into the
    // world or the widget before returning.
    std::function<QWidget*(SettingsWorld& world)> make;
};

// The check rejects every input, so the picture shows the dialog after a refused attempt.
QWidget* wrongPasswordDialog(SettingsWorld&)
{
    auto* dialog = new LogPasswordDialog([](const QString&) { return false; }, true);
    dialog->show();
    QTest::keyClicks(dialog->field(), QStringLiteral("guess"));
    QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
    return dialog;
}

// One ordinary combination and one with Caps Lock, which the system cannot register, so both kinds
// of row are in the picture.
QWidget* hotKeyPage(SettingsWorld& world)
{
    HotKeyAction start;
    start.action = HotAction::start;
    start.key = 0x7000E;
    start.modifiers = {KeyboardModifier::control, KeyboardModifier::shift};
    HotKeyAction tun;
    tun.action = HotAction::tun;
    tun.key = 0x70017;
    tun.modifiers = {KeyboardModifier::capsLock};
    world.f.providers->hotKeyActions.set({start, tun});
    return new HotKeyPage(world.context);
}

QWidget* hotKeyRecorder(SettingsWorld&)
{
    HotKeyAction mode;
    mode.action = HotAction::mode;
    mode.key = 0x70010;
    mode.modifiers = {KeyboardModifier::alt, KeyboardModifier::control};
    return new HotKeyRecorder(mode);
}

TEST(SettingsScreenshotsTest, EachPageLightAndDark)
{
    const QList<SettingsShot> shots{
        {"theme",
            [](SettingsWorld& w) -> QWidget* {
                return new ThemePage(w.context);
            }},
        {"application",
            [](SettingsWorld& w) -> QWidget* {
                return new ApplicationSettingsPage(w.context);
            }},
        {"about",
            [](SettingsWorld& w) -> QWidget* {
                return new AboutPage(w.context);
            }},
        {"log-password", wrongPasswordDialog},
        {"hotkeys", hotKeyPage},
        {"hotkey-recorder", hotKeyRecorder},
    };
    // Saving does not create directories, so this one must exist before the test runs.
    const QDir dir(QStringLiteral(VESKAR_SETTINGS_SCREENSHOTS));
    for (Brightness brightness : {Brightness::light, Brightness::dark}) {
        ScopedTheme theme(Theme::make(0xFF03A9F4, brightness));
        const QString suffix = brightness == Brightness::dark ? QStringLiteral("-dark") : QStringLiteral("-light");
        for (const SettingsShot& shot : shots) {
            // Declared before the page, so that the widget is destroyed first and does not outlive
            // the context it was given.
            SettingsWorld world;
            world.setTheme(ThemeProps::defaultThemeProps());
            std::unique_ptr<QWidget> page(shot.make(world));
            // Dialogs keep their own size; other widgets get a fixed one, so their pictures are
            // comparable.
            if (!qobject_cast<CommonDialog*>(page.get())) {
                page->resize(360, 680);
            }
            page->show();
            // Handling one round of events can post more, such as layout requests, so several
            // rounds run before the grab.
            for (int i = 0; i < 5; ++i) {
                QCoreApplication::processEvents();
            }
            // The theme page, for example, ends up in theme-light.png and theme-dark.png.
            const QString name = QLatin1String(shot.name) + suffix;
            EXPECT_TRUE(page->grab().save(dir.filePath(name + QStringLiteral(".png")))) << name.toStdString();
        }
    }
}

}  // namespace
}  // namespace veskar
