/*
 * Maps a proxy group to and from JSON and applies partial edits, all driven by one table. Each
 * entry ties a key to a member of the group and to the matching member of Changes, so a new field
 * needs an entry here to be read, written and copied.
 */
#include "model/ProxyGroup.h"

#include "model/FieldTable.h"

namespace veskar {

namespace {

using ProxyGroupChanges = ProxyGroup::Changes;

// "type" is stored in a profile's type texts ("select", "url-test", ...), which the core also
// takes.
constexpr auto kProxyGroupFields = json::fieldTable<ProxyGroup>("ProxyGroup",
    json::field("name", &ProxyGroup::name, &ProxyGroupChanges::name).isRequired(),
    json::field("type", &ProxyGroup::type, &ProxyGroupChanges::type)
        .isRequired()
        .readWith([](const auto& v, std::string_view key) {
            // The value is read as a string first and then parsed as a profile type text. The
            // writer below does the reverse, so the two must agree on the texts for a stored group
            // to load again.
            const QString type = json::toString(v, key);
            return json::inKey(key, [&] { return groupTypeParseProfileType(type.toStdString()); });
        })
        .writeWith(groupTypeProfileText),
    json::field("proxies", &ProxyGroup::proxies, &ProxyGroupChanges::proxies),
    json::field("use", &ProxyGroup::use, &ProxyGroupChanges::use),
    json::field("interval", &ProxyGroup::interval, &ProxyGroupChanges::interval),
    json::field("lazy", &ProxyGroup::lazy, &ProxyGroupChanges::lazy),
    json::field("url", &ProxyGroup::url, &ProxyGroupChanges::url),
    json::field("timeout", &ProxyGroup::timeout, &ProxyGroupChanges::timeout),
    json::field("max-failed-times", &ProxyGroup::maxFailedTimes, &ProxyGroupChanges::maxFailedTimes),
    json::field("filter", &ProxyGroup::filter, &ProxyGroupChanges::filter),
    json::field("expected-filter", &ProxyGroup::excludeFilter, &ProxyGroupChanges::excludeFilter),
    json::field("exclude-type", &ProxyGroup::excludeType, &ProxyGroupChanges::excludeType),
    json::field("expected-status", &ProxyGroup::expectedStatus, &ProxyGroupChanges::expectedStatus),
    json::field("hidden", &ProxyGroup::hidden, &ProxyGroupChanges::hidden),
    json::field("icon", &ProxyGroup::icon, &ProxyGroupChanges::icon));

}  // namespace

// This group stays as it is and the edited copy is returned. In Changes, name and type are plain
// optionals, so an edit can replace them but has no way to clear them.
ProxyGroup ProxyGroup::copyWith(const Changes& c) const
{
    return kProxyGroupFields.copy(*this, c);
}

template<class J> ProxyGroup ProxyGroup::fromJson(const J& object)
{
    return kProxyGroupFields.read(object);
}
VESKAR_JSON_READERS(ProxyGroup)

OrderedJson ProxyGroup::toJson() const
{
    return kProxyGroupFields.write(*this);
}

}  // namespace veskar
