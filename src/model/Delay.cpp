/*
 * Reads and writes the record of one delay test through a single field table, so both directions
 * share the same keys; only the value may be missing.
 */
#include "model/Delay.h"

#include "model/FieldTable.h"

namespace veskar {

namespace {

constexpr auto kDelayFields = json::fieldTable<Delay>("Delay", json::field("name", &Delay::name).isRequired(),
    json::field("url", &Delay::url).isRequired(), json::field("value", &Delay::value));

}  // namespace

template<class J> Delay Delay::fromJson(const J& object)
{
    return kDelayFields.read(object);
}
VESKAR_JSON_READERS(Delay)

OrderedJson Delay::toJson() const
{
    return kDelayFields.write(*this);
}

}  // namespace veskar
