#include "app/Application.h"
#include "app/HomePages.h"
#include "fakes/FakeSecretStore.h"
#include "pages/home/HomePage.h"
#include "pages/settings/AboutPage.h"
#include "pages/settings/ApplicationSettingsPage.h"
#include "pages/settings/HotKeyPage.h"
#include "pages/settings/HotKeyRecorder.h"
#include "pages/settings/ThemePage.h"
#include "pages/tools/ToolsPage.h"
#include "state/GlobalState.h"
#include "state/StateProviders.h"
#include "support/AwaitTask.h"
#include "support/DevPanelProcess.h"
#include "support/SignedInApplication.h"
#include "widgets/ColorSchemeBox.h"
#include "widgets/CommonCard.h"
#include "widgets/ListItem.h"
#include "widgets/OptionsRow.h"
#include "widgets/PlainLabel.h"
#include "widgets/ThemeHost.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <tuple>

namespace veskar {
namespace {

#if defined(VESKAR_STANDIN_CORE_EXECUTABLE) && defined(VESKAR_DEV_PANEL_PROGRAM)

// Chooses an option of the language dialog by its place in the list.
bool chooseLanguageOption(QWidget* window, ToolsPage* tools, int index)
{
    QTest::mouseClick(tools->languageRow(), Qt::LeftButton);
    auto* dialog = test::shownChild<QWidget>(window, QStringLiteral("optionsDialog"));
    if (!dialog) {
        return false;
    }
    const QList<ListItem*> options = dialog->findChildren<ListItem*>(QStringLiteral("optionRow"));
    if (options.size() != 9) {
        return false;
    }
    QTest::mouseClick(options[index], Qt::LeftButton);
    return waitUntil([dialog] { return !dialog->isVisible(); }, 10000);
}

TEST(ToolsReachTest, FromTheAccountPageToTheToolsLanguageAndTheme)
{
    QTemporaryDir dir;
    FakeSecretStore secrets;
    test::DevPanelProcess panel(QStringLiteral(VESKAR_DEV_PANEL_PROGRAM), QStringLiteral(VESKAR_DEV_PANEL_SEED), {});
    ASSERT_TRUE(panel.isReady()) << "the development panel gave no ready line";
    Application app(test::panelAppOptions(panel, dir.path(), QStringLiteral(VESKAR_STANDIN_CORE_EXECUTABLE), secrets));
    std::optional<QCoro::Task<void>> starting;
    ASSERT_TRUE(test::startsAndSignsInInEnglish(app, panel, starting));
    QWidget* window = app.window();

    auto* account = test::shownChild<QWidget>(window, QStringLiteral("navDestination_profile"));
    ASSERT_NE(account, nullptr);
    QTest::mouseClick(account, Qt::LeftButton);
    auto* entry = test::shownChild<ListItem>(window, QStringLiteral("toolsEntry"));
    ASSERT_NE(entry, nullptr);
    QTest::mouseClick(entry, Qt::LeftButton);
    QPointer<ToolsPage> tools = test::shownChild<ToolsPage>(window);
    ASSERT_NE(tools, nullptr);
    EXPECT_EQ(tools->width(), 360);

    // Persian: the window turns right to left around the same open page, then back.
    ASSERT_TRUE(chooseLanguageOption(window, tools, 2));
    EXPECT_EQ(app.providers().appSetting.value().locale, QStringLiteral("fa"));
    ASSERT_TRUE(tools);
    EXPECT_TRUE(tools->isVisible());
    EXPECT_EQ(app.homePage()->layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(tools->languageRow()->title(), QStringLiteral("زبان"));
    // The picture once the page has slid into place and the sheet is open.
    waitUntil([&] { return entry->mapTo(window, QPoint()).y() < 150 && tools->isVisible(); }, 5000);
    QCoreApplication::processEvents();
    EXPECT_TRUE(window->grab().save(QStringLiteral(VESKAR_APP_SCREENSHOTS "/tools-persian.png")));
    ASSERT_TRUE(chooseLanguageOption(window, tools, 1));
    EXPECT_EQ(app.providers().appSetting.value().locale, QStringLiteral("en"));
    EXPECT_EQ(app.homePage()->layoutDirection(), Qt::LeftToRight);
    EXPECT_EQ(tools->languageRow()->title(), QStringLiteral("Language"));

    // Dark mode and a colour: the open pages repaint in place.
    auto* themeRow = tools->findChild<ListItem*>(QStringLiteral("themeRow"));
    ASSERT_NE(themeRow, nullptr);
    QTest::mouseClick(themeRow, Qt::LeftButton);
    QPointer<ThemePage> theme = test::shownChild<ThemePage>(window);
    ASSERT_NE(theme, nullptr);
    QTest::mouseClick(theme->findChild<CommonCard*>(QStringLiteral("modeCard_dark")), Qt::LeftButton);
    EXPECT_EQ(app.providers().themeSetting.value().themeMode, ThemeMode::dark);
    EXPECT_EQ(ThemeHost::application().theme().brightness(), Brightness::dark);
    QTest::mouseClick(theme->colorBoxes()[3], Qt::LeftButton, {}, QPoint(8, 8));
    EXPECT_EQ(app.providers().themeSetting.value().primaryColor, 0xFFE91E63u);
    EXPECT_TRUE(theme->colorBoxes()[3]->isSelected());
    ASSERT_TRUE(tools);
    waitUntil([&] { return theme->mapTo(window, QPoint(theme->width(), 0)).x() <= window->width(); }, 5000);
    QCoreApplication::processEvents();
    EXPECT_TRUE(window->grab().save(QStringLiteral(VESKAR_APP_SCREENSHOTS "/tools-theme-dark.png")));

    // The about page shows the package's version.
    auto* aboutRow = tools->findChild<ListItem*>(QStringLiteral("aboutRow"));
    ASSERT_NE(aboutRow, nullptr);
    aboutRow->activate();
    auto* about = test::shownChild<AboutPage>(window);
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(about->findChild<PlainLabel*>(QStringLiteral("versionText"))->text(),
        QStringLiteral("v") + app.state().packageVersion());

    // A hotkey recorded from the keyboard (Control and K, as X key codes) is stored.
    auto* hotKeyRow = tools->findChild<ListItem*>(QStringLiteral("hotkeyRow"));
    ASSERT_NE(hotKeyRow, nullptr);
    hotKeyRow->activate();
    auto* hotKeys = test::shownChild<HotKeyPage>(window);
    ASSERT_NE(hotKeys, nullptr);
    hotKeys->rows().at(0)->activate();
    auto* recorder = test::shownChild<HotKeyRecorder>(window);
    ASSERT_NE(recorder, nullptr);
    for (const auto& [type, keycode, modifiers] :
        {std::tuple{QEvent::KeyPress, 37u, Qt::NoModifier}, std::tuple{QEvent::KeyPress, 45u, Qt::ControlModifier},
            std::tuple{QEvent::KeyRelease, 45u, Qt::ControlModifier}}) {
        QKeyEvent event(type, Qt::Key_unknown, modifiers, keycode, 0, 0);
        QApplication::sendEvent(QApplication::focusWidget() ? QApplication::focusWidget() : window, &event);
    }
    QTest::mouseClick(recorder->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !app.providers().hotKeyActions.value().isEmpty(); }, 5000));
    const HotKeyAction stored = app.providers().hotKeyActions.value().constFirst();
    EXPECT_EQ(stored.action, HotAction::start);
    EXPECT_EQ(stored.key, 0x7000E);
    EXPECT_EQ(stored.modifiers, std::set<KeyboardModifier>{KeyboardModifier::control});
    EXPECT_EQ(hotKeys->subtitleText(0), QStringLiteral("CTRL+K"));
}

#endif

}  // namespace
}  // namespace veskar
