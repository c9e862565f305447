// The panel record readers: every record of the panel's answers read from one JSON value, and
// the answers derived from them. Tolerant records must always give a record, strict ones a
// record or a read error; no value may overflow, wrap or crash.
#include "model/BoundedJson.h"
#include "panel/AuthAnswer.h"
#include "panel/Coupon.h"
#include "panel/GuestConfig.h"
#include "panel/InviteCode.h"
#include "panel/Notice.h"
#include "panel/Order.h"
#include "panel/PaymentMethod.h"
#include "panel/PaymentResult.h"
#include "panel/Plan.h"
#include "panel/RemoteConfig.h"
#include "panel/SubscribeInfo.h"
#include "panel/SubscriptionStatus.h"
#include "panel/Ticket.h"
#include "panel/TrafficLog.h"
#include "panel/UserInfo.h"
#include "panel/WithdrawConfig.h"
#include "platform/Clock.h"

#include "FuzzQt.h"

#include <cstdlib>
#include <limits>

// Parses the input once and feeds the same value to one record reader after another, so a single
// input exercises them all. Some readers get the whole answer, others only the part under "data".
// Readers called inside ignoringFailures may refuse the value by throwing; those called bare must
// accept any JSON, because an exception from them would leave this function and end the run. Where
// a record was read, its derived texts, checks or written JSON are exercised too.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace veskar;
    fuzz::ensureApplication();
    const Json value = json::parseBoundedOrDiscarded<Json>(fuzz::view(data, size));
    if (value.is_discarded()) {
        return 0;
    }
    // A value that is not an object is wrapped, so [1,2] becomes {"data":[1,2]} and the readers of
    // whole answers still get an object.
    const Json object = value.is_object() ? value : Json{{"data", value}};
    // Without a "data" key the object itself serves as the inner record. The key is checked first
    // because operator[] on a const object must not be given a missing key.
    const Json& inner = object.contains("data") ? object["data"] : object;

    const SubscribeResponse subscription = SubscribeResponse::fromJson(object);
    const SubscribeInfo& info = subscription.data;
    (void)info.isExpired(SystemClock::instance());
    (void)info.isTrafficExhausted();
    (void)info.planIdOrZero();
    (void)subscription.toJson().dump();
    (void)SubscriptionRules::denialReason(info);

    // Each reader has its own wrapper, so a refusal by one does not keep the next from running.
    fuzz::ignoringFailures([&] { UserInfoResponse::fromJson(object); });
    fuzz::ignoringFailures([&] { TrafficLog::fromJson(inner); });
    fuzz::ignoringFailures([&] { InviteCodeResponse::fromJson(inner); });
    (void)InviteCode::fromJson(inner);
    fuzz::ignoringFailures([&] { (void)PlanResponse::fromJson(object).toJson().dump(); });
    (void)PlanDetail::fromJson(inner);
    fuzz::ignoringFailures([&] { (void)OrderResponse::fromJson(object).toJson().dump(); });
    fuzz::ignoringFailures([&] { (void)Order::fromJson(inner).toJson().dump(); });
    fuzz::ignoringFailures([&] { (void)OrderDetail::fromJson(inner).getStatusText(); });
    (void)PaymentMethod::fromJson(inner);
    fuzz::ignoringFailures([&] {
        const Coupon coupon = Coupon::fromJson(inner);
        // The extremes show up overflow in the discount arithmetic. For types 1 and 2 even the
        // lowest qint64, itself negative, must not give a result below zero; abort is no
        // exception, so ignoringFailures cannot swallow it.
        for (const qint64 price :
            {qint64(0), qint64(999), std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::min()}) {
            if (coupon.calculateDiscountedPrice(price) < 0 && (coupon.type == 1 || coupon.type == 2)) {
                std::abort();  // a discounted price is never negative
            }
        }
        (void)coupon.getDiscountDescription();
    });
    fuzz::ignoringFailures([&] {
        const Ticket ticket = Ticket::fromJson(inner);
        (void)ticket.levelText();
        (void)ticket.statusText();
    });
    fuzz::ignoringFailures([&] { RemoteConfig::fromJson(inner); });
    // The same value is tried as a list here and as a single notice next, whatever its shape.
    fuzz::ignoringFailures([&] { (void)Notice::listFromJson(inner); });
    fuzz::ignoringFailures([&] { (void)Notice::fromJson(inner); });
    fuzz::ignoringFailures([&] { (void)WithdrawConfig::fromJson(inner); });
    (void)PaymentResult::fromReply(object).next();
    (void)AuthAnswer::fromJson(inner);
    (void)GuestConfig::fromJson(inner);
    return 0;
}
