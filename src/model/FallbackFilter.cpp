#include "model/FallbackFilter.h"

#include "model/Nullable.h"

namespace veskar {

FallbackFilter FallbackFilter::copyWith(const Changes& c) const
{
    FallbackFilter out;
    out.geoip = changed(c.geoip, geoip);
    out.geoipCode = changed(c.geoipCode, geoipCode);
    out.geosite = changed(c.geosite, geosite);
    out.ipcidr = changed(c.ipcidr, ipcidr);
    out.domain = changed(c.domain, domain);
    return out;
}

template<class J> FallbackFilter FallbackFilter::fromJson(const J& object)
{
    return json::inRecord("FallbackFilter", [&] {
        json::requireObject(object, "FallbackFilter");
        const FallbackFilter d;
        FallbackFilter out;
        out.geoip = json::boolOr(object, "geoip", d.geoip);
        out.geoipCode = json::stringOr(object, "geoip-code", d.geoipCode);
        out.geosite = json::stringListOr(object, "geosite", d.geosite);
        out.ipcidr = json::stringListOr(object, "ipcidr", d.ipcidr);
        out.domain = json::stringListOr(object, "domain", d.domain);
        return out;
    });
}
VESKAR_JSON_READERS(FallbackFilter)

OrderedJson FallbackFilter::toJson() const
{
    OrderedJson out = OrderedJson::object();
    out["geoip"] = geoip;
    out["geoip-code"] = json::toJson(geoipCode);
    out["geosite"] = json::toJson(geosite);
    out["ipcidr"] = json::toJson(ipcidr);
    out["domain"] = json::toJson(domain);
    return out;
}

}  // namespace veskar
