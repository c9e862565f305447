/*
 * Reads, writes and copies the DNS fallback filter through one constant field table, so JSON and
 * copy-with work from the same list of fields.
 */
#include "model/FallbackFilter.h"

#include "model/FieldTable.h"

namespace veskar {

namespace {

using FallbackFilterChanges = FallbackFilter::Changes;

// No field is required: reading {"geoip": false} changes that one member and leaves "CN" and the
// lists at their defaults, while a value of the wrong type fails the whole read.
constexpr auto kFallbackFilterFields = json::fieldTable<FallbackFilter>("FallbackFilter",
    json::field("geoip", &FallbackFilter::geoip, &FallbackFilterChanges::geoip),
    json::field("geoip-code", &FallbackFilter::geoipCode, &FallbackFilterChanges::geoipCode),
    json::field("geosite", &FallbackFilter::geosite, &FallbackFilterChanges::geosite),
    json::field("ipcidr", &FallbackFilter::ipcidr, &FallbackFilterChanges::ipcidr),
    json::field("domain", &FallbackFilter::domain, &FallbackFilterChanges::domain));

}  // namespace

FallbackFilter FallbackFilter::copyWith(const Changes& c) const
{
    return kFallbackFilterFields.copy(*this, c);
}

template<class J> FallbackFilter FallbackFilter::fromJson(const J& object)
{
    return kFallbackFilterFields.read(object);
}
VESKAR_JSON_READERS(FallbackFilter)

OrderedJson FallbackFilter::toJson() const
{
    return kFallbackFilterFields.write(*this);
}

}  // namespace veskar
