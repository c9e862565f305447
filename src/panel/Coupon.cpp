#include "panel/Coupon.h"

#include "model/DisplayFormat.h"
#include "model/FieldTable.h"
#include "panel/PanelTexts.h"

#include <cmath>
#include <limits>

namespace veskar {

namespace {

constexpr auto kFields = json::fieldTable<Coupon>("coupon", json::field("code", &Coupon::code),
    json::field("name", &Coupon::name), json::field("type", &Coupon::type), json::field("value", &Coupon::value));

}  // namespace

Coupon Coupon::fromJson(const Json& o)
{
    Coupon c = kFields.read<json::Lenient>(o);
    json::checkField(o, "limit_plan_ids", json::memberList<Json>);
    return c;
}

qint64 Coupon::calculateDiscountedPrice(qint64 price) const
{
    // `value` comes from the panel: work in floating point and clamp, so no amount overflows.
    double result = 0;
    if (type == 1) {
        result = double(price) - double(value);
    } else if (type == 2) {
        result = std::round(double(price) * (100.0 - double(value)) / 100.0);
    } else {
        return price;
    }
    if (!(result > 0)) {
        return 0;
    }
    return result >= 9.2e18 ? std::numeric_limits<qint64>::max() : static_cast<qint64>(result);
}

QString Coupon::getDiscountDescription() const
{
    if (type == 1) {
        return QLatin1Char('-') + DisplayFormat::formatCnyFromCents(value);
    }
    if (type == 2) {
        return texts::discountPercentOff(value);
    }
    return {};
}

}  // namespace veskar
