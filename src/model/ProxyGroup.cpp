#include "model/ProxyGroup.h"

#include "model/FieldTable.h"

namespace veskar {

namespace {

using C = ProxyGroup::Changes;

// "type" is stored in a profile's type texts ("select", "url-test", ...), which the core also
// takes.
constexpr auto kFields =
    json::fieldTable<ProxyGroup>("ProxyGroup", json::field("name", &ProxyGroup::name, &C::name).isRequired(),
        json::field("type", &ProxyGroup::type, &C::type)
            .isRequired()
            .readWith([](const auto& v, std::string_view key) {
                const QString type = json::toString(v, key);
                return json::inKey(key, [&] { return groupTypeParseProfileType(type.toStdString()); });
            })
            .writeWith(groupTypeProfileText),
        json::field("proxies", &ProxyGroup::proxies, &C::proxies), json::field("use", &ProxyGroup::use, &C::use),
        json::field("interval", &ProxyGroup::interval, &C::interval), json::field("lazy", &ProxyGroup::lazy, &C::lazy),
        json::field("url", &ProxyGroup::url, &C::url), json::field("timeout", &ProxyGroup::timeout, &C::timeout),
        json::field("max-failed-times", &ProxyGroup::maxFailedTimes, &C::maxFailedTimes),
        json::field("filter", &ProxyGroup::filter, &C::filter),
        json::field("expected-filter", &ProxyGroup::excludeFilter, &C::excludeFilter),
        json::field("exclude-type", &ProxyGroup::excludeType, &C::excludeType),
        json::field("expected-status", &ProxyGroup::expectedStatus, &C::expectedStatus),
        json::field("hidden", &ProxyGroup::hidden, &C::hidden), json::field("icon", &ProxyGroup::icon, &C::icon));

}  // namespace

ProxyGroup ProxyGroup::copyWith(const Changes& c) const
{
    return kFields.copy(*this, c);
}

template<class J> ProxyGroup ProxyGroup::fromJson(const J& object)
{
    return kFields.read(object);
}
VESKAR_JSON_READERS(ProxyGroup)

OrderedJson ProxyGroup::toJson() const
{
    return kFields.write(*this);
}

}  // namespace veskar
