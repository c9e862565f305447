#include "panel/Coupon.h"

#include "model/DisplayFormat.h"
#include "model/FieldTable.h"
#include "panel/PanelTexts.h"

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
    // Whole cents throughout: a double would lose cents on large prices. `value` comes from the
    // panel, so the arithmetic is wide enough for any pair of 64-bit numbers and then clamped.
    __extension__ typedef __int128 Wide;
    Wide result = 0;
    if (type == 1) {
        result = Wide(price) - Wide(value);
    } else if (type == 2) {
        const Wide scaled = Wide(price) * (Wide(100) - Wide(value));
        // Halves round away from zero.
        result = scaled >= 0 ? (scaled + 50) / 100 : -((-scaled + 50) / 100);
    } else {
        return price;
    }
    if (result <= 0) {
        return 0;
    }
    constexpr qint64 largest = std::numeric_limits<qint64>::max();
    return result >= Wide(largest) ? largest : static_cast<qint64>(result);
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
