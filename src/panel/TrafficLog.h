#pragma once

#include "panel/PanelJson.h"

namespace veskar {

/// One day of the account's traffic (bytes, Unix seconds). Strict reading.
struct TrafficLog {
    qint64 u = 0;
    qint64 d = 0;
    qint64 recordAt = 0;
    QString serverRate;

    static TrafficLog fromJson(const Json& object);
};

}  // namespace veskar
