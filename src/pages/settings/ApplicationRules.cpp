#include "pages/settings/ApplicationRules.h"

namespace veskar {
namespace ApplicationRules {

const QList<SwitchRow>& rows()
{
    using A = AppSettingProps;
    static const QList<SwitchRow> table{
        {QStringLiteral("minimizeOnExit"), QStringLiteral("minimizeOnExitDesc"), &A::minimizeOnExit},
        {QStringLiteral("autoLaunch"), QStringLiteral("autoLaunchDesc"), &A::autoLaunch},
        {QStringLiteral("silentLaunch"), QStringLiteral("silentLaunchDesc"), &A::silentLaunch},
        {QStringLiteral("autoRun"), QStringLiteral("autoRunDesc"), &A::autoRun},
        {QStringLiteral("logcat"), QStringLiteral("logcatDesc"), &A::openLogs},
        {QStringLiteral("autoCloseConnections"), QStringLiteral("autoCloseConnectionsDesc"), &A::closeConnections},
        {QStringLiteral("onlyStatisticsProxy"), QStringLiteral("onlyStatisticsProxyDesc"), &A::onlyStatisticsProxy},
        {QStringLiteral("autoCheckUpdate"), QStringLiteral("autoCheckUpdateDesc"), &A::autoCheckUpdate},
    };
    return table;
}

Toggle toggle(const SwitchRow& row, bool on)
{
    return row.field == &AppSettingProps::openLogs && on ? Toggle::askPassword : Toggle::write;
}

AppSettingProps with(const AppSettingProps& setting, const SwitchRow& row, bool on)
{
    AppSettingProps next = setting;
    next.*row.field = on;
    return next;
}

}  // namespace ApplicationRules
}  // namespace veskar
