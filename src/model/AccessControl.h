/*
 * Holds the filter as a plain value that starts switched off and compares member by member.
 */
#pragma once

#include "model/Enums.h"
#include "model/Json.h"

#include <QStringList>

namespace veskar {

/// Per-application filter of the VPN.
struct AccessControl {
    bool enable = false;
    // The two lists are separate members, so changing the mode leaves both as they were.
    AccessControlMode mode = AccessControlMode::rejectSelected;
    QStringList acceptList;
    QStringList rejectList;
    AccessSortType sort = AccessSortType::none;
    bool isFilterSystemApp = true;

    static AccessControl fromJson(const OrderedJson& object);
    OrderedJson toJson() const;

    bool operator==(const AccessControl&) const = default;
};

}  // namespace veskar
