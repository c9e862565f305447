/*
 * Creates, copies and prints the state that lives only in memory. Copies go through a table
 * pairing each field with its counterpart in the record of changes, so one call can replace
 * several fields and carry the others over. The printed form names or counts the contents of the
 * collections instead of writing them out.
 */
#include "model/AppState.h"

#include "model/FieldTable.h"

#include <QStringList>

namespace veskar {

namespace {

using AppStateChanges = AppState::Changes;

// Never stored: the table serves the copy with changes.
constexpr auto kAppStateFields =
    json::fieldTable<AppState>("AppState", json::inMemory(&AppState::isInit, &AppStateChanges::isInit),
        json::inMemory(&AppState::pageLabel, &AppStateChanges::pageLabel),
        json::inMemory(&AppState::packages, &AppStateChanges::packages),
        json::inMemory(&AppState::colorSchemes, &AppStateChanges::colorSchemes),
        json::inMemory(&AppState::sortNum, &AppStateChanges::sortNum),
        json::inMemory(&AppState::viewWidth, &AppStateChanges::viewWidth),
        json::inMemory(&AppState::delayMap, &AppStateChanges::delayMap),
        json::inMemory(&AppState::groups, &AppStateChanges::groups),
        json::inMemory(&AppState::checkIpNum, &AppStateChanges::checkIpNum),
        json::inMemory(&AppState::brightness, &AppStateChanges::brightness),
        json::inMemory(&AppState::runTime, &AppStateChanges::runTime),
        json::inMemory(&AppState::providers, &AppStateChanges::providers),
        json::inMemory(&AppState::localIp, &AppStateChanges::localIp),
        json::inMemory(&AppState::requests, &AppStateChanges::requests),
        json::inMemory(&AppState::version, &AppStateChanges::version),
        json::inMemory(&AppState::logs, &AppStateChanges::logs),
        json::inMemory(&AppState::traffics, &AppStateChanges::traffics),
        json::inMemory(&AppState::totalTraffic, &AppStateChanges::totalTraffic));

}  // namespace

// The width has to be set here because viewMode is computed from it and would otherwise start from
// 0. Fields other than these two keep their member defaults.
AppState AppState::initial(double viewWidth, qint64 version)
{
    AppState out;
    out.viewWidth = viewWidth;
    out.version = version;
    return out;
}

// The state it is called on stays unchanged. Fields that may be absent, such as runTime, use a
// different change type, since a plain optional could not tell leaving a value from clearing it. A
// new field must be added to Changes and to the table as well, or it cannot be changed through
// this call.
AppState AppState::copyWith(const Changes& c) const
{
    return kAppStateFields.copy(*this, c);
}

namespace {

QString boolText(bool b)
{
    return b ? QStringLiteral("true") : QStringLiteral("false");
}

// Alpha comes first in this form, so opaque red reads #ffff0000.
QString colorText(const std::optional<QColor>& c)
{
    return c ? c->name(QColor::HexArgb) : QStringLiteral("null");
}

}  // namespace

QString AppState::toString() const
{
    // Groups and providers are reduced to their names, in list order, so their contents do not
    // appear in the text.
    QStringList groupNames;
    for (const Group& g : groups) {
        groupNames.append(g.name);
    }
    QStringList providerNames;
    for (const ExternalProvider& p : providers) {
        providerNames.append(p.name);
    }
    // The entries follow the order in which the members are declared. Lists that can grow long
    // show only their size, so a full log reads [1000 items]. delayMap counts its outer keys, the
    // test addresses, not the results under them. Widths are written with six significant digits:
    // 1234.5678 reads 1234.57.
    const QStringList fields = {
        QStringLiteral("isInit: ") + boolText(isInit),
        QStringLiteral("pageLabel: ") + enumTextForm(pageLabel),
        QStringLiteral("packages: [%1 items]").arg(packages.size()),
        QStringLiteral("colorSchemes: ColorSchemes(lightColorScheme: ") + colorText(colorSchemes.lightColorScheme) +
            QStringLiteral(", darkColorScheme: ") + colorText(colorSchemes.darkColorScheme) + QLatin1Char(')'),
        QStringLiteral("sortNum: ") + QString::number(sortNum),
        QStringLiteral("viewWidth: ") + QString::number(viewWidth),
        QStringLiteral("delayMap: {%1 test addresses}").arg(delayMap.size()),
        QStringLiteral("groups: [") + groupNames.join(QStringLiteral(", ")) + QLatin1Char(']'),
        QStringLiteral("checkIpNum: ") + QString::number(checkIpNum),
        QStringLiteral("brightness: ") + (brightness ? enumTextForm(*brightness) : QStringLiteral("null")),
        QStringLiteral("runTime: ") + (runTime ? QString::number(*runTime) : QStringLiteral("null")),
        QStringLiteral("providers: [") + providerNames.join(QStringLiteral(", ")) + QLatin1Char(']'),
        QStringLiteral("localIp: ") + localIp.value_or(QStringLiteral("null")),
        QStringLiteral("requests: [%1 items]").arg(requests.size()),
        QStringLiteral("version: ") + QString::number(version),
        QStringLiteral("logs: [%1 items]").arg(logs.size()),
        QStringLiteral("traffics: [%1 items]").arg(traffics.size()),
        QStringLiteral("totalTraffic: ") + totalTraffic.toString(),
    };
    return QStringLiteral("AppState(") + fields.join(QStringLiteral(", ")) + QLatin1Char(')');
}

}  // namespace veskar
