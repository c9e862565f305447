/*
 * Reads and writes one proxy record through a single field table, with a templated reader over the
 * JSON type.
 */
#include "model/Proxy.h"

#include "model/FieldTable.h"

namespace veskar {

namespace {

// Only "now" lacks the required mark, matching its optional member.
constexpr auto kProxyFields = json::fieldTable<Proxy>("Proxy", json::field("name", &Proxy::name).isRequired(),
    json::field("type", &Proxy::type).isRequired(), json::field("now", &Proxy::now));

}  // namespace

template<class J> Proxy Proxy::fromJson(const J& object)
{
    return kProxyFields.read(object);
}
VESKAR_JSON_READERS(Proxy)

OrderedJson Proxy::toJson() const
{
    return kProxyFields.write(*this);
}

}  // namespace veskar
