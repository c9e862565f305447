#pragma once

#include "panel/PanelJson.h"

#include <QList>

namespace veskar {

/// A sellable plan (prices in cents, traffic in gigabytes). A period is offered exactly when
/// its price is present.
struct Plan {
    qint64 id = 0;
    qint64 groupId = 0;
    std::optional<qint64> transferEnable;
    std::optional<qint64> deviceLimit;
    QString name;
    std::optional<qint64> speedLimit;
    qint64 show = 0;
    std::optional<qint64> sort;
    qint64 renew = 0;
    std::optional<QString> content;
    std::optional<qint64> monthPrice;
    std::optional<qint64> quarterPrice;
    std::optional<qint64> halfYearPrice;
    std::optional<qint64> yearPrice;
    std::optional<qint64> twoYearPrice;
    std::optional<qint64> threeYearPrice;
    std::optional<qint64> onetimePrice;
    std::optional<qint64> resetPrice;
    std::optional<qint64> resetTrafficMethod;
    std::optional<qint64> capacityLimit;
    qint64 createdAt = 0;
    qint64 updatedAt = 0;

    /// Strict reading of one plan; fails with RecordError.
    static Plan fromJson(const Json& object);
    Json toJson() const;
};

/// The plan list; any failure fails the whole list with the "Parse failed" text.
struct PlanResponse {
    QList<Plan> data;

    static PlanResponse fromJson(const Json& object);
    Json toJson() const;
};

/// The plan as the detail page shows it; never fails.
struct PlanDetail {
    qint64 id = 0;
    qint64 transferEnable = 0;
    std::optional<qint64> deviceLimit;
    QString name;
    qint64 renew = 0;
    std::optional<qint64> monthPrice;
    std::optional<qint64> quarterPrice;
    std::optional<qint64> halfYearPrice;
    std::optional<qint64> yearPrice;
    std::optional<qint64> twoYearPrice;
    std::optional<qint64> threeYearPrice;
    std::optional<qint64> onetimePrice;
    std::optional<qint64> resetPrice;

    static PlanDetail fromJson(const Json& object);
};

}  // namespace veskar
