#include "model/FallbackFilter.h"

#include "model/FieldTable.h"

namespace veskar {

namespace {

using C = FallbackFilter::Changes;

constexpr auto kFields =
    json::fieldTable<FallbackFilter>("FallbackFilter", json::field("geoip", &FallbackFilter::geoip, &C::geoip),
        json::field("geoip-code", &FallbackFilter::geoipCode, &C::geoipCode),
        json::field("geosite", &FallbackFilter::geosite, &C::geosite),
        json::field("ipcidr", &FallbackFilter::ipcidr, &C::ipcidr),
        json::field("domain", &FallbackFilter::domain, &C::domain));

}  // namespace

FallbackFilter FallbackFilter::copyWith(const Changes& c) const
{
    return kFields.copy(*this, c);
}

template<class J> FallbackFilter FallbackFilter::fromJson(const J& object)
{
    return kFields.read(object);
}
VESKAR_JSON_READERS(FallbackFilter)

OrderedJson FallbackFilter::toJson() const
{
    return kFields.write(*this);
}

}  // namespace veskar
