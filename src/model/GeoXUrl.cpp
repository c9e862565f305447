#include "model/GeoXUrl.h"

#include "model/FieldTable.h"

namespace veskar {

namespace {

using C = GeoXUrl::Changes;

constexpr auto kFields = json::fieldTable<GeoXUrl>("GeoXUrl", json::field("mmdb", &GeoXUrl::mmdb, &C::mmdb),
    json::field("asn", &GeoXUrl::asn, &C::asn), json::field("geoip", &GeoXUrl::geoip, &C::geoip),
    json::field("geosite", &GeoXUrl::geosite, &C::geosite));

}  // namespace

GeoXUrl GeoXUrl::copyWith(const Changes& c) const
{
    return kFields.copy(*this, c);
}

template<class J> GeoXUrl GeoXUrl::fromJson(const J& object)
{
    return kFields.read(object);
}
VESKAR_JSON_READERS(GeoXUrl)

GeoXUrl GeoXUrl::safeFormJson(const OrderedJson* object)
{
    return json::tolerantRecord<GeoXUrl>(object);
}

OrderedJson GeoXUrl::toJson() const
{
    return kFields.write(*this);
}

}  // namespace veskar
