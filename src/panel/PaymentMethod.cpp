/*
 * Reads a payment method from the panel's JSON through a table that pairs each key with a field,
 * filling a record that starts from its defaults.
 */
#include "panel/PaymentMethod.h"

#include "model/FieldTable.h"

namespace veskar {

namespace {

constexpr auto kFields = json::fieldTable<PaymentMethod>("PaymentMethod", json::field("id", &PaymentMethod::id),
    json::field("name", &PaymentMethod::name), json::field("icon", &PaymentMethod::icon),
    json::field("handling_fee_fixed", &PaymentMethod::handlingFeeFixed),
    json::field("handling_fee_percent", &PaymentMethod::handlingFeePercent));

}  // namespace

PaymentMethod PaymentMethod::fromJson(const Json& o)
{
    PaymentMethod m;
    kFields.readInto<json::Plain>(o, m);
    return m;
}

}  // namespace veskar
