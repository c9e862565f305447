#include "model/AppState.h"

#include <QStringList>

namespace veskar {

AppState AppState::initial(double viewWidth, qint64 version)
{
    AppState out;
    out.viewWidth = viewWidth;
    out.version = version;
    return out;
}

AppState AppState::copyWith(const Changes& c) const
{
    AppState out = *this;
    out.isInit = changed(c.isInit, isInit);
    out.pageLabel = changed(c.pageLabel, pageLabel);
    out.packages = changed(c.packages, packages);
    out.colorSchemes = changed(c.colorSchemes, colorSchemes);
    out.sortNum = changed(c.sortNum, sortNum);
    out.viewWidth = changed(c.viewWidth, viewWidth);
    out.delayMap = changed(c.delayMap, delayMap);
    out.groups = changed(c.groups, groups);
    out.checkIpNum = changed(c.checkIpNum, checkIpNum);
    out.brightness = c.brightness.applyTo(brightness);
    out.runTime = c.runTime.applyTo(runTime);
    out.providers = changed(c.providers, providers);
    out.localIp = c.localIp.applyTo(localIp);
    out.requests = changed(c.requests, requests);
    out.version = changed(c.version, version);
    out.logs = changed(c.logs, logs);
    out.traffics = changed(c.traffics, traffics);
    out.totalTraffic = changed(c.totalTraffic, totalTraffic);
    return out;
}

namespace {

QString boolText(bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); }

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
        QStringLiteral("colorSchemes: ColorSchemes(lightColorScheme: ") + colorText(colorSchemes.lightColorScheme)
            + QStringLiteral(", darkColorScheme: ") + colorText(colorSchemes.darkColorScheme) + QLatin1Char(')'),
        QStringLiteral("sortNum: ") + QString::number(sortNum),
        QStringLiteral("viewWidth: ") + QString::number(viewWidth),
        QStringLiteral("delayMap: {%1 test addresses}").arg(delayMap.size()),
        QStringLiteral("groups: [") + groupNames.join(QStringLiteral(", ")) + QLatin1Char(']'),
        QStringLiteral("checkIpNum: ") + QString::number(checkIpNum),
        QStringLiteral("brightness: ")
            + (brightness ? enumTextForm(*brightness) : QStringLiteral("null")),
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
