#pragma once

#include "panel/PanelJson.h"

#include <QList>

namespace veskar {

/// A plan's prices in cents, one per period; a period is offered exactly when its price is
/// present. The panel writes them flat among the plan's other members.
struct PlanPrices {
    std::optional<qint64> monthPrice;
    std::optional<qint64> quarterPrice;
    std::optional<qint64> halfYearPrice;
    std::optional<qint64> yearPrice;
    std::optional<qint64> twoYearPrice;
    std::optional<qint64> threeYearPrice;
    std::optional<qint64> onetimePrice;
    std::optional<qint64> resetPrice;  ///< price of a traffic reset

    bool operator==(const PlanPrices&) const = default;
};

/// A sellable plan (prices in cents, traffic in gigabytes).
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
    PlanPrices prices;
    std::optional<qint64> resetTrafficMethod;
    std::optional<qint64> capacityLimit;
    qint64 createdAt = 0;
    qint64 updatedAt = 0;

    /// Strict reading of one plan ("group_id", "show" and "renew" as lenient integers); fails
    /// with RecordError.
    static Plan fromJson(const Json& object);
    /// Every member read as a lenient integer or a text form, none required; never fails.
    static Plan leniently(const Json& object);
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
    PlanPrices prices;

    static PlanDetail fromJson(const Json& object);
};

}  // namespace veskar
