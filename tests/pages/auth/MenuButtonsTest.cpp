/*
 * Drives the language and theme menu buttons with mouse and key events, then checks the setting
 * they write and what they show afterwards. Each test works on a HeldSetting whose notifier is
 * given to the button, and reads setting.value back once an entry was chosen. Entries are looked
 * up by their visible text, parts inside the theme menu by object name. The theme tests share a
 * fixture that also holds a Navigator, whose transitions have to be finished before a colour
 * dialog is inspected.
 */
#include "AuthFakes.h"
#include "AuthTestSupport.h"
#include "pages/auth/LanguageMenuButton.h"
#include "pages/auth/ThemeColorDialog.h"
#include "pages/auth/ThemeMenuButton.h"
#include "widgets/Navigator.h"
#include "widgets/Switch.h"

#include <QAbstractButton>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include "support/QtWaits.h"
#include <QWidgetAction>

#include <gtest/gtest.h>

namespace veskar {
namespace {

// Matches the whole visible text, so callers pass the label exactly as the menu shows it, in the
// language's own script. The first match wins, and null means no entry has that text.
QAction* actionNamed(QMenu& menu, const QString& text)
{
    for (QAction* action : menu.actions()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

TEST(LanguageMenuButtonTest, ChoosingAnEntrySetsTheLanguage)
{
    HeldSetting<AppSettingProps> setting;
    LanguageMenuButton button(setting.notifier);
    button.show();
    // With no locale stored the button shows no text at all, although the menu entry for that
    // state reads "Default".
    EXPECT_EQ(button.label(), QString());
    QTest::mouseClick(&button, Qt::LeftButton);
    ASSERT_NE(button.openMenu(), nullptr);
    QMenu& menu = *button.openMenu();
    // Eight languages plus the "Default" entry, which comes first and is ticked while nothing is
    // stored.
    ASSERT_EQ(menu.actions().size(), 9);
    EXPECT_TRUE(menu.actions().first()->isChecked());
    actionNamed(menu, QStringLiteral("中文繁體"))->trigger();
    EXPECT_EQ(setting.value.locale, QStringLiteral("zh_TW"));
    EXPECT_EQ(button.label(), QStringLiteral("中文繁體"));
    // The first menu was used up by its choice, so the button is pressed again and openMenu() is
    // read afresh.
    QTest::mouseClick(&button, Qt::LeftButton);
    actionNamed(*button.openMenu(), QStringLiteral("Default"))->trigger();
    // "Default" clears the locale to nullopt; it doesn't store a text of its own.
    EXPECT_EQ(setting.value.locale, std::nullopt);
    EXPECT_EQ(button.label(), QString());
}

TEST(LanguageMenuButtonTest, TheMenuOpensAgainAfterAChoiceClosedIt)
{
    HeldSetting<AppSettingProps> setting;
    LanguageMenuButton button(setting.notifier);
    button.show();
    for (const QString& choice : {QStringLiteral("日本語"), QStringLiteral("Default"), QStringLiteral("English")}) {
        QTest::mouseClick(&button, Qt::LeftButton);
        ASSERT_NE(button.openMenu(), nullptr);
        QMenu& menu = *button.openMenu();
        // Making the entry active and pressing Return goes through the menu's own key handling,
        // which also closes it. A bare trigger() would leave the closing out.
        menu.setActiveAction(actionNamed(menu, choice));
        QTest::keyClick(&menu, Qt::Key_Return);
        // Delivers pending deleteLater() requests at once, as no event loop runs between the key
        // press and the check that openMenu() is null again.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(button.openMenu(), nullptr) << choice.toStdString();
    }
    // Three rounds on the same button: Japanese, then cleared, then English, so only the last
    // choice is left in the setting.
    EXPECT_EQ(setting.value.locale, QStringLiteral("en"));
}

// By keyboard alone: Space opens the menu with the current language marked active, Down moves
// to the next one, Enter picks it and Esc closes with the setting kept.
TEST(LanguageMenuButtonTest, TheMenuOpensOnTheCurrentLanguageAndIsChosenFromByKeys)
{
    struct Case {
        const char* name;
        std::optional<QString> locale;
        QString current;
        QString below;
    };
    // "below" is the entry that follows "current" in the menu's order: English comes after
    // Default, and Japanese after Persian.
    const Case cases[] = {
        {"no language set", std::nullopt, QStringLiteral("Default"), QStringLiteral("English")},
        {"Persian set", QStringLiteral("fa"), QStringLiteral("فارسی"), QStringLiteral("日本語")},
    };
    for (const Case& c : cases) {
        HeldSetting<AppSettingProps> setting;
        // Stored before the button is built, so the button starts out with this language.
        setting.value.locale = c.locale;
        LanguageMenuButton button(setting.notifier);
        button.show();
        // Keyboard focus needs an active window, so the test waits for that before it sets the
        // focus.
        button.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&button)) << c.name;
        button.setFocus(Qt::TabFocusReason);

        QTest::keyClick(&button, Qt::Key_Space);
        ASSERT_NE(button.openMenu(), nullptr) << c.name;
        // A QPointer turns null if closing deletes the menu, which lets the check after Esc look
        // at it without touching a dead object.
        QPointer<QMenu> menu = button.openMenu();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(menu)) << c.name;
        ASSERT_NE(menu->activeAction(), nullptr) << c.name;
        EXPECT_EQ(menu->activeAction()->text(), c.current) << c.name;
        QTest::keyClick(menu, Qt::Key_Escape);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Deleted and merely hidden both count as closed.
        EXPECT_TRUE(!menu || !menu->isVisible()) << c.name;
        EXPECT_EQ(setting.value.locale, c.locale) << c.name;

        // Return opens the menu as Space did. The pointer is then taken again, since the earlier
        // menu may be gone.
        QTest::keyClick(&button, Qt::Key_Return);
        ASSERT_NE(button.openMenu(), nullptr) << c.name;
        menu = button.openMenu();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(menu)) << c.name;
        // One step down from the current language, which was active on opening; with Persian set
        // this lands on Japanese.
        QTest::keyClick(menu, Qt::Key_Down);
        ASSERT_NE(menu->activeAction(), nullptr) << c.name;
        EXPECT_EQ(menu->activeAction()->text(), c.below) << c.name;
        QTest::keyClick(menu, Qt::Key_Return);
        EXPECT_EQ(button.label(), c.below) << c.name;
    }
}

TEST(LanguageMenuButtonTest, AnUnofferedLocaleShowsAsItsTextWithNoTick)
{
    HeldSetting<AppSettingProps> setting;
    // A locale that no entry stands for: the button falls back to showing the code itself, and no
    // entry may claim the tick, "Default" included.
    setting.value.locale = QStringLiteral("de_DE");
    LanguageMenuButton button(setting.notifier);
    button.show();
    EXPECT_EQ(button.label(), QStringLiteral("de_DE"));
    QTest::mouseClick(&button, Qt::LeftButton);
    for (QAction* action : button.openMenu()->actions())
        EXPECT_FALSE(action->isChecked()) << action->text().toStdString();
}

// Members are destroyed in reverse order, so the navigator goes before the setting and the theme
// scope declared above it. Keep that order when adding members.
class ThemeMenuButtonTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        navigator.resize(1000, 700);
        button = new ThemeMenuButton(setting.notifier, &navigator);
        navigator.show();
    }
    // Presses the button on each call and returns the menu that press opened. After a choice, call
    // it again instead of keeping the earlier reference.
    QMenu& openMenu()
    {
        QTest::mouseClick(button, Qt::LeftButton);
        return *button->openMenu();
    }

    // Declared first so that the instant routes are in force before the navigator is built and
    // until it is gone.
    ScopedTheme instant{instantRoutes()};
    HeldSetting<ThemeProps> setting;
    Navigator navigator;
    ThemeMenuButton* button = nullptr;
};

TEST_F(ThemeMenuButtonTest, ModeEntriesSetTheModeAndTheDotFollows)
{
    // The mode starts as system, which has no dot; only light and dark have a colour.
    EXPECT_EQ(button->dot(), std::nullopt);
    actionNamed(openMenu(), QStringLiteral("Dark"))->trigger();
    EXPECT_EQ(setting.value.themeMode, ThemeMode::dark);
    EXPECT_EQ(button->dot(), QColor(0xFF3F51B5));
    QMenu& menu = openMenu();
    EXPECT_TRUE(actionNamed(menu, QStringLiteral("Dark"))->isChecked());
    actionNamed(menu, QStringLiteral("Light"))->trigger();
    EXPECT_EQ(button->dot(), QColor(0xFFFFC107));
}

TEST_F(ThemeMenuButtonTest, TheChosenModeCarriesATickAndAPressOnItsRowChoosesIt)
{
    // Written after SetUp built the button, so the ticks must reflect the mode at the time the
    // menu opens, not the one at construction.
    setting.value.themeMode = ThemeMode::dark;
    QMenu& menu = openMenu();
    const struct {
        const char* tick;
        bool shown;
    } ticks[] = {{"brightness-autoTick", false}, {"sunTick", false}, {"moonTick", true}};
    // The three tick labels exist in any mode; what tells the chosen one apart is that its pixmap
    // isn't null.
    for (const auto& t : ticks) {
        auto* tick = menu.findChild<QLabel*>(QString::fromLatin1(t.tick));
        ASSERT_NE(tick, nullptr) << t.tick;
        EXPECT_EQ(!tick->pixmap().isNull(), t.shown) << t.tick;
    }
    auto* light = menu.findChild<QWidget*>(QStringLiteral("sunRow"));
    ASSERT_NE(light, nullptr);
    // Hits the row 8 pixels from its left edge at half its height, to show that the row takes the
    // press and not just its text.
    QTest::mouseClick(light, Qt::LeftButton, {}, QPoint(8, light->height() / 2));
    EXPECT_EQ(setting.value.themeMode, ThemeMode::light);
}

TEST_F(ThemeMenuButtonTest, PureBlackFlipsFromTheRowOrTheSwitch)
{
    // The same flag is flipped by two routes: the row turns it on, then the switch in a newly
    // opened menu turns it off. The mode must stay at system throughout.
    QMenu& first = openMenu();
    auto* row = first.findChild<QWidget*>(QStringLiteral("pureBlackRow"));
    ASSERT_NE(row, nullptr);
    QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(8, row->height() / 2));
    EXPECT_TRUE(setting.value.pureBlack);
    QMenu& second = openMenu();
    second.findChild<Switch*>(QStringLiteral("pureBlackSwitch"))->click();
    EXPECT_FALSE(setting.value.pureBlack);
    EXPECT_EQ(setting.value.themeMode, ThemeMode::system);
}

TEST_F(ThemeMenuButtonTest, TheColourDialogMarksAndStoresTheColour)
{
    QWidget* opened = nullptr;
    // The signal hands over each dialog as it opens, and the lambda overwrites "opened", so the
    // pointer must be cast again after each choose().
    QObject::connect(button, &ThemeMenuButton::colorDialogOpened, [&](QWidget* d) { opened = d; });
    button->choose(ThemeMenu::Choice::color);
    navigator.finishTransitions();
    auto* dialog = qobject_cast<ThemeColorDialog*>(opened);
    ASSERT_NE(dialog, nullptr);
    // Index 0 is marked while no colour is stored.
    EXPECT_EQ(dialog->markedIndex(), 0);
    ASSERT_EQ(dialog->circles().size(), 20);
    dialog->circles().at(1)->click();
    // The colour may reach the setting only after the event loop has turned, so the check is
    // retried instead of made once.
    QTRY_COMPARE(setting.value.primaryColor, std::optional<quint32>(0xFF03A9F4u));

    button->choose(ThemeMenu::Choice::color);
    navigator.finishTransitions();
    dialog = qobject_cast<ThemeColorDialog*>(opened);
    EXPECT_EQ(dialog->markedIndex(), 1);
    dialog->findChild<QPushButton*>(QStringLiteral("cancelButton"))->click();
    navigator.finishTransitions();
    // Gives events still queued a chance to run, so a late write by the cancelled dialog would
    // show up in the next check.
    QTest::qWait(0);
    EXPECT_EQ(setting.value.primaryColor, std::optional<quint32>(0xFF03A9F4u));

    button->choose(ThemeMenu::Choice::color);
    navigator.finishTransitions();
    // The first circle takes the stored colour away, giving nullopt and not a colour value.
    qobject_cast<ThemeColorDialog*>(opened)->circles().at(0)->click();
    QTRY_COMPARE(setting.value.primaryColor, std::nullopt);
}

}  // namespace
}  // namespace veskar
