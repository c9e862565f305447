#pragma once

#include "model/ColorSchemes.h"
#include "model/Connection.h"
#include "model/Enums.h"
#include "model/ExternalProvider.h"
#include "model/FixedList.h"
#include "model/Group.h"
#include "model/Log.h"
#include "model/Nullable.h"
#include "model/Package.h"
#include "model/Traffic.h"

#include <QList>
#include <QMap>
#include <QString>

#include <optional>

namespace veskar {

/// Everything the running application knows that is not stored. Equality is by value, except
/// for the three bounded lists, which compare by identity: appending to such a list in place
/// leaves the record equal, publishing a changed copy of the list makes it unequal.
struct AppState {
    static constexpr int kRequestsCapacity = 1000;
    static constexpr int kLogsCapacity = 1000;
    static constexpr int kTrafficsCapacity = 30;

    /// Delay results: test address, then proxy name, then milliseconds (absent: no result).
    using DelayMap = QMap<QString, QMap<QString, std::optional<int>>>;

    bool isInit = false;
    PageLabel pageLabel = PageLabel::dashboard;
    QList<Package> packages;
    ColorSchemes colorSchemes;
    qint64 sortNum = 0;
    double viewWidth = 0;
    DelayMap delayMap;
    QList<Group> groups;
    qint64 checkIpNum = 0;
    std::optional<Brightness> brightness;
    std::optional<qint64> runTime;  ///< milliseconds since the run started; absent while stopped
    QList<ExternalProvider> providers;
    std::optional<QString> localIp;
    FixedList<Connection> requests{kRequestsCapacity};
    qint64 version = 0;  ///< operating-system major version
    FixedList<Log> logs{kLogsCapacity};
    FixedList<Traffic> traffics{kTrafficsCapacity};
    Traffic totalTraffic;

    /// The state at start-up: the first view's width and the operating-system version.
    static AppState initial(double viewWidth, qint64 version);

    struct Changes {
        std::optional<bool> isInit{};
        std::optional<PageLabel> pageLabel{};
        std::optional<QList<Package>> packages{};
        std::optional<ColorSchemes> colorSchemes{};
        std::optional<qint64> sortNum{};
        std::optional<double> viewWidth{};
        std::optional<DelayMap> delayMap{};
        std::optional<QList<Group>> groups{};
        std::optional<qint64> checkIpNum{};
        NullableChange<Brightness> brightness{};
        NullableChange<qint64> runTime{};
        std::optional<QList<ExternalProvider>> providers{};
        NullableChange<QString> localIp{};
        std::optional<FixedList<Connection>> requests{};
        std::optional<qint64> version{};
        std::optional<FixedList<Log>> logs{};
        std::optional<FixedList<Traffic>> traffics{};
        std::optional<Traffic> totalTraffic{};
    };
    AppState copyWith(const Changes& c) const;

    /// The layout class of the view width.
    ViewMode viewMode() const { return viewModeForWidth(viewWidth); }

    /// "AppState(" and every field as "name: value", separated by ", ", and ")".
    QString toString() const;

    bool operator==(const AppState&) const = default;
};

}  // namespace veskar
