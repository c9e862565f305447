/*
 * Reads, writes and copies the geo-data addresses through one field table, with a tolerant reader
 * built on the strict one.
 */
#include "model/GeoXUrl.h"

#include "model/FieldTable.h"

namespace veskar {

namespace {

using GeoXUrlChanges = GeoXUrl::Changes;

constexpr auto kGeoXUrlFields = json::fieldTable<GeoXUrl>("GeoXUrl",
    json::field("mmdb", &GeoXUrl::mmdb, &GeoXUrlChanges::mmdb), json::field("asn", &GeoXUrl::asn, &GeoXUrlChanges::asn),
    json::field("geoip", &GeoXUrl::geoip, &GeoXUrlChanges::geoip),
    json::field("geosite", &GeoXUrl::geosite, &GeoXUrlChanges::geosite));

}  // namespace

GeoXUrl GeoXUrl::copyWith(const Changes& c) const
{
    return kGeoXUrlFields.copy(*this, c);
}

template<class J> GeoXUrl GeoXUrl::fromJson(const J& object)
{
    return kGeoXUrlFields.read(object);
}
VESKAR_JSON_READERS(GeoXUrl)

GeoXUrl GeoXUrl::safeFormJson(const OrderedJson* object)
{
    // All or nothing: with a good "mmdb" but a number under "asn", the good address is dropped too
    // and the built-in record is returned.
    return json::tolerantRecord<GeoXUrl>(object);
}

OrderedJson GeoXUrl::toJson() const
{
    return kGeoXUrlFields.write(*this);
}

}  // namespace veskar
