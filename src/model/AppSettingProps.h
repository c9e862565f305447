#pragma once

#include "model/Enums.h"
#include "model/Json.h"

#include <QList>
#include <QString>

#include <optional>

namespace veskar {

/// Behaviour of the application.
struct AppSettingProps {
    static QString defaultTestUrl() { return QStringLiteral("https://www.gstatic.com/generate_204"); }

    std::optional<QString> locale;
    QList<DashboardWidget> dashboardWidgets = defaultDashboardWidgets();
    bool onlyStatisticsProxy = false;
    bool autoLaunch = false;
    bool silentLaunch = false;
    bool autoRun = false;
    bool openLogs = false;
    bool closeConnections = true;
    QString testUrl = defaultTestUrl();
    bool isAnimateToPage = true;
    bool autoCheckUpdate = true;
    bool showLabel = false;
    bool disclaimerAccepted = true;
    bool minimizeOnExit = true;
    bool hidden = false;

    static AppSettingProps fromJson(const OrderedJson& object);
    /// Null yields the defaults; otherwise the strict reader.
    static AppSettingProps safeFromJson(const OrderedJson* object);
    OrderedJson toJson() const;

    bool operator==(const AppSettingProps&) const = default;
};

/// Reads the dashboard card list: it must be a list (anything else fails); when any item is not
/// a card name (a misspelt name, a number, null) the whole list becomes the default list. A
/// clean list is used as it is, an empty one included. Null yields the default list.
QList<DashboardWidget> dashboardWidgetsSafeFormJson(const OrderedJson* list);

}  // namespace veskar
