#pragma once

#include "panel/PanelJson.h"

namespace veskar {

/// A coupon the panel has validated: type 1 takes `value` cents off, type 2 `value` percent.
struct Coupon {
    QString code;
    QString name;
    qint64 type = 0;
    qint64 value = 0;

    static Coupon fromJson(const Json& object);
    qint64 calculateDiscountedPrice(qint64 price) const;
    QString getDiscountDescription() const;
};

}  // namespace veskar
