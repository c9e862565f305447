#include "model/AppState.h"

#include "model/FieldTable.h"

#include <QStringList>

namespace veskar {

namespace {

using C = AppState::Changes;

// Never stored: the table serves the copy with changes.
constexpr auto kFields = json::fieldTable<AppState>("AppState", json::inMemory(&AppState::isInit, &C::isInit),
    json::inMemory(&AppState::pageLabel, &C::pageLabel), json::inMemory(&AppState::packages, &C::packages),
    json::inMemory(&AppState::colorSchemes, &C::colorSchemes), json::inMemory(&AppState::sortNum, &C::sortNum),
    json::inMemory(&AppState::viewWidth, &C::viewWidth), json::inMemory(&AppState::delayMap, &C::delayMap),
    json::inMemory(&AppState::groups, &C::groups), json::inMemory(&AppState::checkIpNum, &C::checkIpNum),
    json::inMemory(&AppState::brightness, &C::brightness), json::inMemory(&AppState::runTime, &C::runTime),
    json::inMemory(&AppState::providers, &C::providers), json::inMemory(&AppState::localIp, &C::localIp),
    json::inMemory(&AppState::requests, &C::requests), json::inMemory(&AppState::version, &C::version),
    json::inMemory(&AppState::logs, &C::logs), json::inMemory(&AppState::traffics, &C::traffics),
    json::inMemory(&AppState::totalTraffic, &C::totalTraffic));

}  // namespace

AppState AppState::initial(double viewWidth, qint64 version)
{
    AppState out;
    out.viewWidth = viewWidth;
    out.version = version;
    return out;
}

AppState AppState::copyWith(const Changes& c) const
{
    return kFields.copy(*this, c);
}

namespace {

QString boolText(bool b)
{
    return b ? QStringLiteral("true") : QStringLiteral("false");
}

QString colorText(const std::optional<QColor>& c)
{
    return c ? c->name(QColor::HexArgb) : QStringLiteral("null");
}

}  // namespace

QString AppState::toString() const
{
    QStringList groupNames;
    for (const Group& g : groups) {
        groupNames.append(g.name);
    }
    QStringList providerNames;
    for (const ExternalProvider& p : providers) {
        providerNames.append(p.name);
    }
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
