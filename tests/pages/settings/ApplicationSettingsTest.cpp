/*
 * Covers the password that guards the log access, from the hash check through the dialog to the
 * settings page. The password and dialog tests use small checkers of their own, while the page
 * tests take the answer from the world and read the result in the appSetting provider. Page and
 * provider are checked in both directions: a click changes the stored settings, and a change to
 * the stored settings moves the switch.
 */
#include "SettingsWorld.h"
#include "pages/settings/ApplicationSettingsPage.h"
#include "pages/settings/LogAccessPassword.h"
#include "pages/settings/LogPasswordDialog.h"
#include "widgets/PlainLabel.h"
#include "widgets/SwitchRow.h"
#include "widgets/TestSupport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace veskar {
namespace {

// Makes the stored form of a password: the SHA-256 of the salt followed by the password, as hex.
// The salt has to come first, as in the hash that matches() computes.
LogAccessPassword passwordOf(const QByteArray& salt, const QByteArray& password)
{
    const QByteArray salted = salt + password;
    return LogAccessPassword(salt, QCryptographicHash::hash(salted, QCryptographicHash::Sha256).toHex());
}

TEST(LogAccessPasswordTest, OnlyTheExactTextMatches)
{
    const LogAccessPassword password = passwordOf("salt-1", "Ab3De6Gh9K");
    struct Case {
        const char* name;
        QString typed;
        bool matches;
    };
    // The typed text is neither trimmed nor folded in case. In the last case the salt is put in
    // front once more before hashing, so typing it along with the password gives another hash.
    const QList<Case> cases{
        {"exact", QStringLiteral("Ab3De6Gh9K"), true},
        {"trailing space", QStringLiteral("Ab3De6Gh9K "), false},
        {"leading space", QStringLiteral(" Ab3De6Gh9K"), false},
        {"other case", QStringLiteral("ab3de6gh9k"), false},
        {"one short", QStringLiteral("Ab3De6Gh9"), false},
        {"empty", QString(), false},
        {"the salt and the password", QStringLiteral("salt-1Ab3De6Gh9K"), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(password.matches(c.typed), c.matches) << c.name;
    }
    // Another salt gives another hash: the same text does not match it.
    EXPECT_FALSE(
        LogAccessPassword("salt-2", QCryptographicHash::hash("salt-1Ab3De6Gh9K", QCryptographicHash::Sha256).toHex())
            .matches(QStringLiteral("Ab3De6Gh9K")));
    // A stored hash that is not hex must not match, not even an empty text.
    EXPECT_FALSE(LogAccessPassword("salt", "not hex").matches(QString()));
}

TEST(LogAccessPasswordTest, TheBuildCarriesTheHashOfItsDefault)
{
    // Compares with a fixed text, so a build that carries the hash of another password fails here.
    EXPECT_TRUE(LogAccessPassword::built().matches(QStringLiteral("Vk7LogView")));
    EXPECT_FALSE(LogAccessPassword::built().matches(QStringLiteral("vk7logview")));
}

TEST(LogPasswordDialogTest, ConfirmNeedsTextAndAWrongPasswordShowsTheErrorUntilEdited)
{
    SettingsWorld world;
    QStringList checked;
    // The checker records what it is given, so the test can tell a refused text from one that was
    // never checked.
    LogPasswordDialog dialog(
        [&checked](const QString& typed) {
            checked.append(typed);
            return typed == QStringLiteral("right");
        },
        true);
    QSignalSpy answers(&dialog, &LogPasswordDialog::answered);
    dialog.show();
    EXPECT_FALSE(dialog.confirmButton()->isEnabled());
    EXPECT_EQ(dialog.field()->echoMode(), QLineEdit::Password);
    // Return must obey the same rule as the disabled button: with an empty field the checker is
    // not called.
    QTest::keyClick(dialog.field(), Qt::Key_Return);
    EXPECT_TRUE(checked.isEmpty());

    QTest::keyClicks(dialog.field(), QStringLiteral("wrong"));
    EXPECT_TRUE(dialog.confirmButton()->isEnabled());
    QTest::mouseClick(dialog.confirmButton(), Qt::LeftButton);
    // A wrong password keeps the dialog open with the text still in place, and answered is not
    // emitted.
    EXPECT_TRUE(dialog.showsError());
    EXPECT_EQ(dialog.field()->text(), QStringLiteral("wrong"));
    EXPECT_EQ(answers.size(), 0);
    // One more character is enough to take the error away, without another check.
    QTest::keyClicks(dialog.field(), QStringLiteral("x"));
    EXPECT_FALSE(dialog.showsError());

    // The field still holds "wrongx", so it is emptied before the right password is typed.
    dialog.field()->clear();
    QTest::keyClicks(dialog.field(), QStringLiteral("right"));
    QTest::keyClick(dialog.field(), Qt::Key_Return);
    ASSERT_EQ(answers.size(), 1);
    EXPECT_TRUE(answers.first().first().toBool());
}

TEST(LogPasswordDialogTest, CancelAnswersNo)
{
    SettingsWorld world;
    // This checker accepts everything, so the false answer below can come only from the cancel
    // button.
    LogPasswordDialog dialog([](const QString&) { return true; }, false);
    QSignalSpy answers(&dialog, &LogPasswordDialog::answered);
    QTest::keyClicks(dialog.field(), QStringLiteral("anything"));
    QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("logPasswordCancel")), Qt::LeftButton);
    ASSERT_EQ(answers.size(), 1);
    EXPECT_FALSE(answers.first().first().toBool());
}

// The field's placeholder is one line: where the field is too narrow for it, in a narrow window
// or a long language, it shows whole in the field's tooltip; where it fits there is none.
TEST(LogPasswordDialogTest, ACutPlaceholderShowsWholeInTheTooltip)
{
    SettingsWorld world;
    const struct {
        const char* name;
        int width;
        bool cut;
    } cases[] = {{"wide", 900, false}, {"narrow", 220, true}};
    for (const auto& c : cases) {
        LogPasswordDialog dialog([](const QString&) { return true; }, false);
        dialog.resize(c.width, 400);
        dialog.show();
        // Lets the pending layout and resize events run, as the field's width is read next.
        QCoreApplication::processEvents();
        const QString placeholder = dialog.field()->placeholderText();
        ASSERT_FALSE(placeholder.isEmpty());
        const int needed = dialog.field()->fontMetrics().horizontalAdvance(placeholder);
        // Checks the premise first: with another font or a changed layout the widths 900 and 220
        // might no longer give one placeholder that fits and one that is cut, and the tooltip
        // check would then prove nothing.
        ASSERT_EQ(needed > dialog.field()->width(), c.cut) << c.name << ": the case is what it says";
        EXPECT_EQ(dialog.field()->toolTip(), c.cut ? plainToolTip(placeholder) : QString()) << c.name;
    }
}

// Finds a row by its object name and gives nullptr when there is none.
SwitchRow* rowNamed(ApplicationSettingsPage& page, const char* name)
{
    return page.findChild<SwitchRow*>(QLatin1String(name));
}

TEST(ApplicationSettingsTest, LogAccessTurnsOnOnlyAfterThePasswordAndOffWithoutIt)
{
    struct Case {
        const char* name;
        bool answer;
        bool stored;
    };
    // Each case gets a fresh world, so passwordAsks counts from zero. The password is asked for
    // once either way, and after a cancel both the stored flag and the switch must be off again.
    for (const Case& c : {Case{"cancelled", false, false}, Case{"right password", true, true}}) {
        SettingsWorld world;
        world.passwordAnswer = c.answer;
        ApplicationSettingsPage page(world.context);
        SwitchRow* logs = rowNamed(page, "logcatRow");
        ASSERT_NE(logs, nullptr);
        QTest::mouseClick(logs, Qt::LeftButton);
        EXPECT_EQ(world.passwordAsks, 1) << c.name;
        EXPECT_EQ(world.f.providers->appSetting.value().openLogs, c.stored) << c.name;
        EXPECT_EQ(logs->value(), c.stored) << c.name;
    }

    // The other direction: the flag is stored as on before the page is built, so the click turns
    // it off, and no password may be asked for.
    SettingsWorld world;
    AppSettingProps on = world.f.providers->appSetting.value();
    on.openLogs = true;
    world.f.providers->appSetting.set(on);
    ApplicationSettingsPage page(world.context);
    QTest::mouseClick(rowNamed(page, "logcatRow"), Qt::LeftButton);
    EXPECT_EQ(world.passwordAsks, 0);
    EXPECT_FALSE(world.f.providers->appSetting.value().openLogs);
}

TEST(ApplicationSettingsTest, EachSwitchWritesItsFlagAloneAndFollowsChangesFromElsewhere)
{
    SettingsWorld world;
    ApplicationSettingsPage page(world.context);
    // The count matches the eight rows that the rules list.
    ASSERT_EQ(page.rows().size(), 8);
    const AppSettingProps before = world.f.providers->appSetting.value();
    QTest::mouseClick(rowNamed(page, "autoLaunchRow"), Qt::LeftButton);
    // Expected is carried from click to click, so the second comparison also shows that the first
    // change was kept. The two clicks go opposite ways: autoLaunch is turned on, minimizeOnExit
    // off.
    AppSettingProps expected = before;
    expected.autoLaunch = true;
    EXPECT_EQ(world.f.providers->appSetting.value(), expected);
    QTest::mouseClick(rowNamed(page, "minimizeOnExitRow"), Qt::LeftButton);
    expected.minimizeOnExit = false;
    EXPECT_EQ(world.f.providers->appSetting.value(), expected);

    // The tray menu turns auto launch off: the switch follows.
    AppSettingProps fromTray = world.f.providers->appSetting.value();
    fromTray.autoLaunch = false;
    // No events are processed between this and the check, so the page has to follow the provider
    // within the call to set.
    world.f.providers->appSetting.set(fromTray);
    EXPECT_FALSE(rowNamed(page, "autoLaunchRow")->value());
}

}  // namespace
}  // namespace veskar
