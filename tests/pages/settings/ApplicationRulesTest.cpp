/*
 * Checks the table of switches on the application settings page against a second table written out
 * here. For each row and each direction it compares the stored settings after the toggle, and
 * whether the switch may write at once or must ask for the password first.
 */
#include "pages/settings/ApplicationRules.h"

#include "support/QtPrinting.h"

#include <gtest/gtest.h>

namespace veskar {
namespace {

// Each switch, in the order shown, writes its own flag and nothing else, and only turning the
// log access on asks for the password.
TEST(ApplicationRulesTest, EachSwitchWritesItsOwnFlagAlone)
{
    using A = AppSettingProps;
    // The pointer to member ties a row to the flag it must write. The names do not settle this:
    // logcat writes openLogs, and autoCloseConnections writes closeConnections.
    const struct {
        const char* name;
        const char* description;
        bool A::*field;
    } cases[] = {
        {"minimizeOnExit", "minimizeOnExitDesc", &A::minimizeOnExit},
        {"autoLaunch", "autoLaunchDesc", &A::autoLaunch},
        {"silentLaunch", "silentLaunchDesc", &A::silentLaunch},
        {"autoRun", "autoRunDesc", &A::autoRun},
        {"logcat", "logcatDesc", &A::openLogs},
        {"autoCloseConnections", "autoCloseConnectionsDesc", &A::closeConnections},
        {"onlyStatisticsProxy", "onlyStatisticsProxyDesc", &A::onlyStatisticsProxy},
        {"autoCheckUpdate", "autoCheckUpdateDesc", &A::autoCheckUpdate},
    };
    const QList<ApplicationRules::Row>& rows = ApplicationRules::rows();
    // Guards the loop below, which reads cases by the index of the row.
    ASSERT_EQ(rows.size(), static_cast<qsizetype>(std::size(cases)));
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const auto& c = cases[i];
        const ApplicationRules::Row& row = rows[i];
        EXPECT_EQ(row.name, QString::fromLatin1(c.name));
        EXPECT_EQ(row.titleKey, QString::fromLatin1(c.name));
        EXPECT_EQ(row.descriptionKey, QString::fromLatin1(c.description)) << c.name;
        for (const bool on : {true, false}) {
            A stored;
            // Starts from the opposite value, so a toggle that writes nothing fails in both
            // directions.
            stored.*c.field = !on;
            EXPECT_EQ(row.isOn(stored), !on) << c.name;
            // Copies all the settings and changes one flag, so the comparison also catches a row
            // that touches a neighbouring flag.
            A expected = stored;
            expected.*c.field = on;
            EXPECT_EQ(SettingRows::toggled(row, stored, on), expected) << c.name << " " << on;
            // True for one combination out of sixteen: openLogs being turned on. Turning it off
            // writes straight away.
            const bool asks = c.field == &A::openLogs && on;
            EXPECT_EQ(ApplicationRules::toggle(row, on),
                asks ? ApplicationRules::Toggle::askPassword : ApplicationRules::Toggle::write)
                << c.name << " " << on;
        }
    }
    EXPECT_EQ(ApplicationRules::logAccessRow().name, QStringLiteral("logcat"));
}

}  // namespace
}  // namespace veskar
