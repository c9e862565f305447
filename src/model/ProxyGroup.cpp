#include "model/ProxyGroup.h"

namespace veskar {

ProxyGroup ProxyGroup::copyWith(const Changes& c) const
{
    ProxyGroup out;
    out.name = changed(c.name, name);
    out.type = changed(c.type, type);
    out.proxies = c.proxies.applyTo(proxies);
    out.use = c.use.applyTo(use);
    out.interval = c.interval.applyTo(interval);
    out.lazy = c.lazy.applyTo(lazy);
    out.url = c.url.applyTo(url);
    out.timeout = c.timeout.applyTo(timeout);
    out.maxFailedTimes = c.maxFailedTimes.applyTo(maxFailedTimes);
    out.filter = c.filter.applyTo(filter);
    out.excludeFilter = c.excludeFilter.applyTo(excludeFilter);
    out.excludeType = c.excludeType.applyTo(excludeType);
    out.expectedStatus = c.expectedStatus.applyTo(expectedStatus);
    out.hidden = c.hidden.applyTo(hidden);
    out.icon = c.icon.applyTo(icon);
    return out;
}

template<class J> ProxyGroup ProxyGroup::fromJson(const J& object)
{
    return json::inRecord("ProxyGroup", [&] {
        json::requireObject(object, "ProxyGroup");
        ProxyGroup out;
        out.name = json::requiredString(object, "name");
        const QString type = json::requiredString(object, "type");
        out.type = json::inKey("type", [&] { return groupTypeParseProfileType(type.toStdString()); });
        out.proxies = json::optStringList(object, "proxies");
        out.use = json::optStringList(object, "use");
        out.interval = json::optInt(object, "interval");
        out.lazy = json::optBool(object, "lazy");
        out.url = json::optString(object, "url");
        out.timeout = json::optInt(object, "timeout");
        out.maxFailedTimes = json::optInt(object, "max-failed-times");
        out.filter = json::optString(object, "filter");
        out.excludeFilter = json::optString(object, "expected-filter");
        out.excludeType = json::optString(object, "exclude-type");
        out.expectedStatus = json::optInt(object, "expected-status");
        out.hidden = json::optBool(object, "hidden");
        out.icon = json::optString(object, "icon");
        return out;
    });
}
VESKAR_JSON_READERS(ProxyGroup)

OrderedJson ProxyGroup::toJson() const
{
    OrderedJson out = OrderedJson::object();
    out["name"] = json::toJson(name);
    out["type"] = groupTypeProfileText(type);
    out["proxies"] = json::toJson(proxies);
    out["use"] = json::toJson(use);
    out["interval"] = json::toJson(interval);
    out["lazy"] = json::toJson(lazy);
    out["url"] = json::toJson(url);
    out["timeout"] = json::toJson(timeout);
    out["max-failed-times"] = json::toJson(maxFailedTimes);
    out["filter"] = json::toJson(filter);
    out["expected-filter"] = json::toJson(excludeFilter);
    out["exclude-type"] = json::toJson(excludeType);
    out["expected-status"] = json::toJson(expectedStatus);
    out["hidden"] = json::toJson(hidden);
    out["icon"] = json::toJson(icon);
    return out;
}

}  // namespace veskar
