#include "panel/PaymentMethod.h"

#include "panel/RecordReading.h"

namespace veskar {

PaymentMethod PaymentMethod::fromJson(const Json& o)
{
    PaymentMethod m;
    m.id = reading::plain(o, "id").value_or(0);
    m.name = reading::textForm(o, "name").value_or(QString());
    m.icon = reading::textForm(o, "icon");
    m.handlingFeeFixed = reading::textForm(o, "handling_fee_fixed");
    m.handlingFeePercent = reading::textForm(o, "handling_fee_percent");
    return m;
}

}  // namespace veskar
