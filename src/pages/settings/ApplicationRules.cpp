/*
 * Builds one static table that binds each switch's name and text keys to a flag of the settings,
 * and decides which toggle must wait for a password. The log-access row is recognised by name; the
 * table, logAccessRow and toggle take that name from the same helper, so they cannot drift apart.
 */
#include "pages/settings/ApplicationRules.h"

namespace veskar {
namespace ApplicationRules {
namespace {

// The name of the log-access switch.
QString logAccessName()
{
    return QStringLiteral("logcat");
}

}  // namespace

const QList<Row>& rows()
{
    using A = AppSettingProps;
    using SettingRows::flag;
    // Built on the first call and kept until the program ends, so references and pointers to its
    // rows stay valid. The page's connections rely on that.
    static const QList<Row> table{
        flag(QStringLiteral("minimizeOnExit"), QStringLiteral("minimizeOnExitDesc"), &A::minimizeOnExit),
        flag(QStringLiteral("autoLaunch"), QStringLiteral("autoLaunchDesc"), &A::autoLaunch),
        flag(QStringLiteral("silentLaunch"), QStringLiteral("silentLaunchDesc"), &A::silentLaunch),
        flag(QStringLiteral("autoRun"), QStringLiteral("autoRunDesc"), &A::autoRun),
        flag(logAccessName(), QStringLiteral("logcatDesc"), &A::openLogs),
        flag(QStringLiteral("autoCloseConnections"), QStringLiteral("autoCloseConnectionsDesc"), &A::closeConnections),
        flag(QStringLiteral("onlyStatisticsProxy"), QStringLiteral("onlyStatisticsProxyDesc"), &A::onlyStatisticsProxy),
        flag(QStringLiteral("autoCheckUpdate"), QStringLiteral("autoCheckUpdateDesc"), &A::autoCheckUpdate),
    };
    return table;
}

const Row& logAccessRow()
{
    for (const Row& row : rows()) {
        if (row.name == logAccessName()) {
            return row;
        }
    }
    return rows().first();
}

Toggle toggle(const Row& row, bool on)
{
    return row.name == logAccessName() && on ? Toggle::askPassword : Toggle::write;
}

}  // namespace ApplicationRules
}  // namespace veskar
