#include "model/Proxy.h"

#include "model/FieldTable.h"

namespace veskar {

namespace {

constexpr auto kFields = json::fieldTable<Proxy>("Proxy", json::field("name", &Proxy::name).isRequired(),
    json::field("type", &Proxy::type).isRequired(), json::field("now", &Proxy::now));

}  // namespace

template<class J> Proxy Proxy::fromJson(const J& object)
{
    return kFields.read(object);
}
VESKAR_JSON_READERS(Proxy)

OrderedJson Proxy::toJson() const
{
    return kFields.write(*this);
}

}  // namespace veskar
