#include "model/GeoXUrl.h"

#include "model/Nullable.h"

namespace veskar {

GeoXUrl GeoXUrl::copyWith(const Changes& c) const
{
    GeoXUrl out;
    out.mmdb = changed(c.mmdb, mmdb);
    out.asn = changed(c.asn, asn);
    out.geoip = changed(c.geoip, geoip);
    out.geosite = changed(c.geosite, geosite);
    return out;
}

template<class J> GeoXUrl GeoXUrl::fromJson(const J& object)
{
    return json::inRecord("GeoXUrl", [&] {
        json::requireObject(object, "GeoXUrl");
        const GeoXUrl d;
        GeoXUrl out;
        out.mmdb = json::stringOr(object, "mmdb", d.mmdb);
        out.asn = json::stringOr(object, "asn", d.asn);
        out.geoip = json::stringOr(object, "geoip", d.geoip);
        out.geosite = json::stringOr(object, "geosite", d.geosite);
        return out;
    });
}
VESKAR_JSON_READERS(GeoXUrl)

GeoXUrl GeoXUrl::safeFormJson(const OrderedJson* object)
{
    if (!object || object->is_null()) {
        return {};
    }
    return json::orFallback([&] { return fromJson(*object); }, GeoXUrl{});
}

OrderedJson GeoXUrl::toJson() const
{
    OrderedJson out = OrderedJson::object();
    out["mmdb"] = json::toJson(mmdb);
    out["asn"] = json::toJson(asn);
    out["geoip"] = json::toJson(geoip);
    out["geosite"] = json::toJson(geosite);
    return out;
}

}  // namespace veskar
