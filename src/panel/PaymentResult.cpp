/*
 * Reduces the reply to a payment to a type and a text and derives the next step from them.
 */
#include "panel/PaymentResult.h"

namespace veskar {

PaymentResult PaymentResult::fromReply(const Json& reply)
{
    PaymentResult result;
    if (!reply.is_object()) {
        return result;
    }
    if (const Json* type = json::field(reply, "type")) {
        const auto kind =
            type->is_number_integer() ? json::lenientInteger(type, false) : json::parseInteger(json::textForm(*type));
        result.type = kind.value_or(1);
    }
    if (const Json* data = json::field(reply, "data")) {
        result.data = json::textForm(*data);
    }
    return result;
}

PaymentResult::Next PaymentResult::next() const
{
    // Tested before the type, so a reply with type 0 and data "success" is paid and not a QR code.
    if (data == QLatin1String("true") || data == QLatin1String("1") || data == QLatin1String("success")) {
        return Next::paid;
    }
    return type == 0 ? Next::qrCode : Next::address;
}

}  // namespace veskar
