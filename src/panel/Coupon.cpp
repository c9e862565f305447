#include "panel/Coupon.h"

#include "panel/PanelTexts.h"
#include "panel/RecordReading.h"

#include <cmath>
#include <limits>

namespace veskar {

Coupon Coupon::fromJson(const Json& o)
{
    reading::requireObject(o, "coupon");
    reading::listOrNull(o, "limit_plan_ids");
    Coupon c;
    c.code = reading::textForm(o, "code").value_or(QString());
    c.name = reading::textForm(o, "name").value_or(QString());
    c.type = reading::lenient(o, "type").value_or(0);
    c.value = reading::lenient(o, "value").value_or(0);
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
        return QStringLiteral("-¥") + QString::number(double(value) / 100.0, 'f', 2);
    }
    if (type == 2) {
        return texts::discountPercentOff(value);
    }
    return {};
}

}  // namespace veskar
